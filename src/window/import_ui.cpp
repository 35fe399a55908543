// "Import SMF": choose a Standard MIDI File and list its channel and System Exclusive events
// in the log.
#include "window/zembrita.h"

#include "smf/background_import.h"
#include "smf/smf_text.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/widgets/text_fit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <variant>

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

// Steps of the progress bar: one for each thousandth of the import.
constexpr int kProgressSteps = 1000;
// Work shorter than this shows no dialog at all. Longer work shows it soon enough that it is
// on screen within 0.3 s of the file being chosen, even on a busy machine: closing the open
// dialog and showing this one take up to a tenth of a second of their own.
constexpr int kProgressDelayMs = 150;
// How often the bar follows the import: well within the tenth of a second it may stand still.
constexpr int kProgressTickMs = 40;

// Runs the import of `path` on a thread of its own while the window's events go on: it
// repaints, takes in received messages and blinks the LED. Once the import has taken
// kProgressDelayMs, Qt's modal progress dialog shows how far it has come and offers Cancel,
// so nothing can act on the log before the import has ended.
velbrin::SmfReadResult importWithProgress(QWidget *owner, const QString &path)
{
    WaitPointer wait;
    QEventLoop loop;
    // After the loop it tells of its end, before the dialog and the timer that read it.
    velbrin::BackgroundImport import(pathBytes(path), [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QProgressDialog dialog(QObject::tr("Importing %1").arg(QFileInfo(path).fileName()),
                           QObject::tr("Cancel"), 0, kProgressSteps, owner);
    dialog.setWindowTitle(owner->windowTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(kProgressDelayMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Starts the dialog's own timer, which shows it after kProgressDelayMs; the bar is moved
    // only once it shows, so that Qt's estimate never shows it earlier.
    dialog.setValue(0);

    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&import] { import.cancel(); });
    QTimer tick;
    tick.setInterval(kProgressTickMs);
    bool shown = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!dialog.isVisible() || dialog.wasCanceled()) {
            return;
        }
        if (!shown) {
            // The user may now press Cancel: a pointer that can click.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
            shown = true;
        }
        dialog.setValue(std::min(import.permille(), kProgressSteps - 1));
    });
    tick.start();
    if (!import.finished()) {
        loop.exec();
    }
    return import.take();
}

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
    m_receivedDuringImport.clear();
    m_importing = true;
    const QString path = ShowOpenDialog(this, filter, QStringLiteral("Open SMF"), QString());
    if (path.isEmpty()) {
        m_importing = false;
        m_receivedDuringImport.clear();
        return;
    }
    importFile(path);
}

void ZEMBRITA::importFile(const QString &path)
{
    // Lines received while the file is read are shown at once, and kept to follow the
    // imported lines should the import replace the log.
    if (!m_importing) {
        m_receivedDuringImport.clear();
        m_importing = true;
    }
    velbrin::SmfReadResult result = importWithProgress(this, path);
    m_importing = false;
    QStringList received = std::exchange(m_receivedDuringImport, {});
    // The log and the captions stay as they were when the file gives no import at all; a
    // cancel needs no word, the user asked for it.
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        if (failure->kind != velbrin::SmfFailureKind::Cancelled) {
            showNotice(this, QString::fromStdString(velbrin::failureMessage(*failure)));
        }
        return;
    }
    velbrin::SmfImport &import = std::get<velbrin::SmfImport>(result);
    setFittedCaption(SmfFormat, velbrin::formatCaption(import.header));
    setFittedCaption(TraxLab, velbrin::trackCountCaption(import.header));
    setFittedCaption(TPQNLab, velbrin::divisionCaption(import.header));
    TPQNLab->setToolTip(QString::fromStdString(velbrin::divisionToolTip(import.header)));
    std::vector<ReceivedExtra> receivedExtras = extrasOfLastLines(received.size());
    replaceLog(std::move(import.lines), std::move(import.sysEx));
    List1->addItems(received);
    restoreExtrasOfLastLines(std::move(receivedExtras));
    if (const std::string message = velbrin::importMessage(import); !message.empty()) {
        showNotice(this, QString::fromStdString(message));
    }
}
