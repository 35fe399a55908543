// "Import SMF": choose a Standard MIDI File and list its channel events in the log.
#include "window/zembrita.h"

#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"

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
            SmfFormat->setText(QString::fromStdString(velbrin::formatCaption(import.header)));
            TraxLab->setText(QString::fromStdString(velbrin::trackCountCaption(import.header)));
            TPQNLab->setText(QString::fromStdString(velbrin::divisionCaption(import.header)));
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
