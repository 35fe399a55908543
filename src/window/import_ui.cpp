// "Import SMF": choose a Standard MIDI File and list its channel events in the log, and its
// System Exclusive events when the log's menu asks for them.
#include "window/zembrita.h"

#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/progress_dialog.h"
#include "window/widgets/log_list_model.h"
#include "window/widgets/text_fit.h"

#include <QFileInfo>

#include <optional>
#include <utility>
#include <variant>

namespace {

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
    // An import replaces the log as it was when asked for: what arrives from the click on,
    // while the file is chosen and in the moment between Enter and the file's opening too,
    // follows the imported lines.
    m_fileWork.receivedDuringImport.clear();
    m_fileWork.importing = true;
    const QString path = ShowOpenDialog(this, filter, QStringLiteral("Open SMF"), QString());
    if (path.isEmpty()) {
        m_fileWork.importing = false;
        m_fileWork.receivedDuringImport.clear();
        return;
    }
    importFile(path);
}

void ZEMBRITA::importFile(const QString &path)
{
    // Lines received while the file is read are shown at once, and kept to follow the
    // imported lines should the import replace the log.
    if (!m_fileWork.importing) {
        m_fileWork.receivedDuringImport.clear();
        m_fileWork.importing = true;
    }
    const velbrin::SysExListing sysEx =
        m_importSysEx->isChecked() ? velbrin::SysExListing::Listed : velbrin::SysExListing::Skipped;
    std::optional<velbrin::SmfReadResult> read = runWithProgress<velbrin::SmfReadResult>(
        this, QObject::tr("Importing %1").arg(QFileInfo(path).fileName()), LateCancel::Drops,
        [file = pathBytes(path), sysEx](const velbrin::WorkProgress &progress) {
            return velbrin::importSmfFile(file, progress, sysEx);
        });
    m_fileWork.importing = false;
    QStringList received = std::exchange(m_fileWork.receivedDuringImport, {});
    // A cancel needs no word, the user asked for it.
    if (!read) {
        return;
    }
    velbrin::SmfReadResult &result = *read;
    // The log and the captions stay as they were when the file gives no import at all.
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        if (failure->kind != velbrin::SmfFailureKind::Cancelled) {
            showNotice(this, QString::fromStdString(velbrin::failureMessage(*failure)));
        }
        return;
    }
    showImport(std::get<velbrin::SmfImport>(result), std::move(received));
}

void ZEMBRITA::showImport(velbrin::SmfImport &import, QStringList received)
{
    setFittedCaption(SmfFormat, velbrin::formatCaption(import.header));
    setFittedCaption(TraxLab, velbrin::trackCountCaption(import.header));
    setFittedCaption(TPQNLab, velbrin::divisionCaption(import.header));
    TPQNLab->setToolTip(QString::fromStdString(velbrin::divisionToolTip(import.header)));
    std::vector<ReceivedExtra> receivedExtras = extrasOfLastLines(received.size());
    replaceLog(std::move(import.lines), std::move(import.sysEx));
    m_logModel->extras().setFileTimes(std::move(import.times));
    List1->addItems(received);
    restoreExtrasOfLastLines(std::move(receivedExtras));
    if (const std::string message = velbrin::importMessage(import); !message.empty()) {
        showNotice(this, QString::fromStdString(message));
    }
}
