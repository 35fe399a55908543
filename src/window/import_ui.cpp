// "Import SMF": choose a Standard MIDI File and list its channel events in the log.
#include "window/zembrita.h"

#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/widgets/text_fit.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <cstdint>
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

// Steps of the progress bar.
constexpr int kProgressSteps = 1000;
// Work shorter than this shows no dialog at all.
constexpr int kProgressDelayMs = 250;

// Qt's progress dialog over a running import: it appears once the import has taken a
// quarter of a second, shows how far it has come, and offers Cancel. It is modal, and the
// window's events are handled at every step, so the window repaints while nothing can act
// on it; the log itself changes only after the import has ended.
class ImportProgressDialog
{
public:
    ImportProgressDialog(QWidget *owner, const QString &path)
        : m_dialog(QObject::tr("Importing %1").arg(QFileInfo(path).fileName()),
                   QObject::tr("Cancel"), 0, kProgressSteps, owner)
    {
        m_dialog.setWindowTitle(owner->windowTitle());
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(kProgressDelayMs);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    // Moves the bar on; false once the user has pressed Cancel.
    bool proceed(std::uint64_t done, std::uint64_t total)
    {
        const auto step = total == 0 ? 0 : static_cast<int>(done * kProgressSteps / total);
        m_dialog.setValue(std::min(step, kProgressSteps - 1));
        if (m_dialog.isVisible()) {
            if (!m_shown) {
                // The user may now press Cancel: a pointer that can click.
                QApplication::changeOverrideCursor(Qt::BusyCursor);
                m_shown = true;
            }
            QApplication::processEvents();
        }
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    bool m_shown = false;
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
    velbrin::SmfReadResult result = [&] {
        WaitPointer wait;
        ImportProgressDialog progress(this, path);
        return velbrin::importSmfFile(path.toStdString(),
                                      [&progress](std::uint64_t done, std::uint64_t total) {
                                          return progress.proceed(done, total);
                                      });
    }();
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
    ReplaceLog(std::move(import.lines));
    if (const std::string message = velbrin::importMessage(import); !message.empty()) {
        showNotice(this, QString::fromStdString(message));
    }
}
