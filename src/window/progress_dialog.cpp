#include "window/progress_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <utility>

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

// Steps of the progress bar: one for each thousandth of the work.
constexpr int kProgressSteps = 1000;
// Work shorter than this shows no dialog at all. Longer work shows it soon enough that it is
// on screen within 0.3 s of the choice that started it, even on a busy machine: mapping and
// painting the dialog take up to a tenth of a second of their own, and a window manager's
// part in it as much again.
constexpr int kProgressDelayMs = 100;
// How often the bar follows the work: well within the tenth of a second it may stand still,
// and often enough to show the last tenth of a quick import.
constexpr int kProgressTickMs = 20;

// Holds work on its thread and tells the window's thread of its changes. Released after a
// Cancel, it lets the work end on its own and goes once it has.
class HeldWork : public QObject
{
public:
    explicit HeldWork(velbrin::BackgroundWork::Work work)
        : QObject(qApp), m_work(std::move(work), [this] {
              const auto tellTheWindow = [this] { changed(); };
              QMetaObject::invokeMethod(this, tellTheWindow, Qt::QueuedConnection);
          })
    {
    }

    velbrin::BackgroundWork &work() { return m_work; }
    // Runs on the window's thread at each change, until release().
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    void release()
    {
        m_onChange = nullptr;
        m_released = true;
        s_lettingGo = this;
        changed();
    }

    // New work waits for work still letting go of its own, so that no two hold their
    // memory (and their threads' heaps) at once.
    static void waitForWorkLettingGo()
    {
        if (s_lettingGo != nullptr) {
            s_lettingGo->m_work.wait();
        }
    }

private:
    void changed()
    {
        if (m_released) {
            if (m_work.ended()) {
                deleteLater();
            }
        } else if (m_onChange) {
            m_onChange();
        }
    }

    static inline QPointer<HeldWork> s_lettingGo;
    std::function<void()> m_onChange;
    bool m_released = false;
    velbrin::BackgroundWork m_work; // last: its thread ends before the rest goes
};

// Sets `dialog` up before the work starts, while the machine is free for it.
void prepareDialog(QProgressDialog &dialog, const QWidget &owner)
{
    dialog.setWindowTitle(owner.windowTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(kProgressDelayMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Styled and laid out now. (Its native window is left to its showing: made at once, it waits on
    // a display server still busy with the closing open dialog, for up to a tenth of a second.)
    dialog.ensurePolished();
    dialog.adjustSize();
}

// Moves the bar of `dialog` with the progress of `background` on `tick`, once the dialog
// shows; `shown` tells that it did.
void followProgress(QTimer &tick, QProgressDialog &dialog,
                    const velbrin::BackgroundWork &background, bool &shown)
{
    tick.setInterval(kProgressTickMs);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&dialog, &background, &shown] {
        if (!dialog.isVisible() || dialog.wasCanceled()) {
            return;
        }
        if (!shown) {
            // The user may now press Cancel: a pointer that can click.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
            shown = true;
        }
        dialog.setValue(std::min(background.permille(), kProgressSteps - 1));
    });
    tick.start();
}

} // namespace

WorkOutcome runWorkWithProgress(QWidget *owner, const QString &label,
                                velbrin::BackgroundWork::Work work)
{
    WaitPointer wait;
    HeldWork::waitForWorkLettingGo();
    QEventLoop loop;
    QProgressDialog dialog(label, QObject::tr("Cancel"), 0, kProgressSteps, owner);
    prepareDialog(dialog, *owner);
    // Ends with the work, or, released, after it.
    std::unique_ptr<HeldWork> held = std::make_unique<HeldWork>(std::move(work));
    velbrin::BackgroundWork &background = held->work();
    held->setOnChange([&loop, &background] {
        if (background.ended() || background.stopped()) {
            loop.quit();
        }
    });
    // Starts the dialog's own timer, which shows it after kProgressDelayMs; the bar is moved
    // only once it shows, so that Qt's estimate never shows it earlier.
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop,
                     [&background] { background.cancel(); });
    QTimer tick;
    bool shown = false;
    followProgress(tick, dialog, background, shown);
    if (!background.ended() && !background.stopped()) {
        loop.exec();
    }
    shown = shown || dialog.isVisible();
    const bool cancelPressed = dialog.wasCanceled();
    if (!background.stopped()) {
        // It ended; or the loop was ended from outside, by the application quitting, and the
        // work is stopped and waited for.
        background.cancel();
        background.wait();
        return {true, shown, cancelPressed};
    }
    // What the work still lets go of is its own: the window need not wait for it.
    held.release()->release();
    return {false, shown, cancelPressed};
}
