// "Import SMF": choose a Standard MIDI File and list its channel events in the log.
#include "window/zembrita.h"

#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/widgets/text_fit.h"

#include <QApplication>

namespace {

// Shows the wait pointer for as long as it lives, so every way out restores the default.
class WaitPointer
{
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

// A caption from the file can be wider than the designed ones ("128/255").
void setFittedCaption(QLabel *label, const std::string &caption)
{
    label->setText(QString::fromStdString(caption));
    fitCaption(label);
}

} // namespace

void ZEMBRITA::OpenSMF_Click()
{
    std::string filter = std::string("MIDI File (*.mid)") + '\0' + "*.mid";
    const QString path = ShowOpenDialog(this, filter, QStringLiteral("Open SMF"), QString());
    if (path.isEmpty()) {
        return;
    }
    ImportFile(path);
}

void ZEMBRITA::ImportFile(const QString &path)
{
    std::optional<velbrin::SmfReadResult> result;
    {
        WaitPointer wait;
        result = velbrin::importSmfFile(path.toStdString());
        if (result->import) {
            const velbrin::SmfImport &import = *result->import;
            setFittedCaption(SmfFormat, velbrin::formatCaption(import.header));
            setFittedCaption(TraxLab, velbrin::trackCountCaption(import.header));
            setFittedCaption(TPQNLab, velbrin::divisionCaption(import.header));
            TPQNLab->setToolTip(QString::fromStdString(velbrin::divisionToolTip(import.header)));
            ReplaceLog(std::move(result->import->lines));
        }
    }
    // The log and the captions stay as they were when the file gives no import at all.
    if (!result->import) {
        showNotice(this, QString::fromStdString(velbrin::failureMessage(result->failure)));
    } else if (result->import->lostData) {
        showNotice(this, QString::fromStdString(velbrin::lostDataMessage(*result->import)));
    }
}
