// import_bench FILE.mid [--cancel] [--source] [--save]: one import through the real "Import
// SMF" button and open dialog, as a user makes it, in the program's window; meant for a real
// X server (Xvfb). With --source, a JACK source client (on a server of the bench's own) sends
// 200 channel messages a second to the program's input throughout, which the window logs.
// With --save, the log the import gave is then saved as text through the log's menu and the
// save dialog, into a temporary folder, and --cancel applies to the save instead.
// Prints, in milliseconds (the save's figures the same, beginning with save_):
//   closed_ms      from the Return that chooses the file to the open dialog's hiding, and
//                  gone_ms to its end (the window's thread free again)
//   shown_ms       from the Return to the progress dialog's showing
//   dialog_ms      from the Return to the progress dialog's first paint
//   longest_gap_ms the longest time the window went without repainting during the import,
//                  while asked to repaint once a frame (every 16 ms) as an animation would,
//                  and when that gap ended
//   import_ms      from the Return to the import's end (the log replaced, or the refusal shown)
//   cancel_ms      with --cancel: from the press on Cancel, once the bar is at half, to the
//                  import's end; cancel_hidden_ms to the progress dialog's hiding
// and the log's line count at the end (and the saved file's size).
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "source_window.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

velbrin::MidiResult noOutput(velbrin::MidiOutPort &)
{
    return velbrin::kMidiOk;
}

// Notes the window's paints and the progress dialog's first one, on the clock of the run.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *window, const QElapsedTimer &clock) : m_window(window), m_clock(clock) {}

    void startImport()
    {
        m_importing = true;
        m_lastPaint = m_clock.nsecsElapsed();
        m_longestGap = 0;
        m_longestGapEnd = 0;
        openHidden = progressShown = progressHidden = dialogPainted = -1;
    }
    void endImport()
    {
        m_importing = false;
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_lastPaint > m_longestGap) {
            m_longestGap = now - m_lastPaint;
            m_longestGapEnd = now;
        }
    }

    qint64 openHidden = -1;
    qint64 progressShown = -1;
    qint64 progressHidden = -1;
    qint64 dialogPainted = -1;
    double longestGapMs() const { return static_cast<double>(m_longestGap) / 1e6; }
    // When the longest gap ended, on the run's clock.
    qint64 longestGapEnd() const { return m_longestGapEnd; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (event->type() == QEvent::Hide || event->type() == QEvent::Show) {
            const bool shown = event->type() == QEvent::Show;
            if (qobject_cast<QProgressDialog *>(watched) != nullptr) {
                (shown ? progressShown : progressHidden) = now;
            } else if (!shown && openHidden < 0 && qobject_cast<QFileDialog *>(watched)) {
                openHidden = now;
            }
            return false;
        }
        if (event->type() != QEvent::Paint) {
            return false;
        }
        if (watched == m_window && m_importing) {
            if (now - m_lastPaint > m_longestGap) {
                m_longestGap = now - m_lastPaint;
                m_longestGapEnd = now;
            }
            m_lastPaint = now;
        } else if (dialogPainted < 0 && qobject_cast<QProgressDialog *>(watched) != nullptr) {
            dialogPainted = now;
        }
        return false;
    }

private:
    QWidget *m_window;
    const QElapsedTimer &m_clock;
    bool m_importing = false;
    qint64 m_lastPaint = 0;
    qint64 m_longestGap = 0;
    qint64 m_longestGapEnd = 0;
};

double millis(qint64 nanos)
{
    return static_cast<double>(nanos) / 1e6;
}

// A keyboard on its own JACK server, playing 200 notes on and off a second into the window's
// input from its own thread while it lives.
class Keyboard
{
public:
    bool start(ZEMBRITA &window)
    {
        if (!m_server.start()) {
            std::fprintf(stderr, "no JACK server: %s\n", m_server.error().c_str());
            return false;
        }
        if (!showWindowWithSource(window, m_sender)) {
            return false;
        }
        m_pacer = std::thread([this] {
            using namespace std::chrono_literals;
            auto next = std::chrono::steady_clock::now();
            for (std::uint8_t n = 0; !m_stop; n = static_cast<std::uint8_t>((n + 1) & 0x7F)) {
                m_sender.send({static_cast<std::uint8_t>(n % 2 == 0 ? 0x90 : 0x80), 60, n});
                next += 5ms;
                std::this_thread::sleep_until(next);
            }
        });
        return true;
    }
    ~Keyboard()
    {
        m_stop = true;
        if (m_pacer.joinable()) {
            m_pacer.join();
        }
    }

private:
    velbrin::test::JackTestServer m_server;
    velbrin::test::JackMidiSender m_sender;
    std::atomic<bool> m_stop = false;
    std::thread m_pacer;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: import_bench FILE.mid [--cancel] [--source] [--save]\n", stderr);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    bool cancel = false;
    bool source = false;
    bool save = false;
    for (int i = 2; i < argc; ++i) {
        cancel = cancel || std::strcmp(argv[i], "--cancel") == 0;
        source = source || std::strcmp(argv[i], "--source") == 0;
        save = save || std::strcmp(argv[i], "--save") == 0;
    }

    // The keyboard outlives the window, whose input it feeds.
    Keyboard keyboard;
    std::optional<ZEMBRITA> shown;
    if (source) {
        ZEMBRITA &window = shown.emplace();
        if (!keyboard.start(window)) {
            return 1;
        }
    } else {
        ZEMBRITA &window = shown.emplace(noOutput);
        window.Form_Load();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fputs("import_bench: the window never showed\n", stderr);
            return 1;
        }
    }
    ZEMBRITA &window = *shown;

    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(&window, clock);
    app.installEventFilter(&watch);
    QTimer frames;
    frames.setInterval(16);
    QObject::connect(&frames, &QTimer::timeout, &window, [&window] { window.update(); });

    // One piece of work as a user starts it with `start`: the file dialog it opens answered
    // with `answer`, and with `cancelIt` Cancel pressed once the bar is at half. Prints its
    // figures under `prefix`; false when no file dialog showed.
    const auto runPhase = [&](const char *prefix, const QString &answer, bool cancelIt,
                              const std::function<void()> &start) {
        qint64 chosen = -1;
        qint64 openGone = -1;
        qint64 cancelPressed = -1;
        QString notice;
        QTimer user;
        user.setInterval(2);
        QObject::connect(&user, &QTimer::timeout, &window, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (auto *dialog = qobject_cast<QFileDialog *>(modal);
                dialog != nullptr && chosen < 0) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name->setText(answer);
                QObject::connect(dialog, &QObject::destroyed, &window,
                                 [&] { openGone = clock.nsecsElapsed(); });
                watch.startImport();
                frames.start();
                chosen = clock.nsecsElapsed();
                // From a timer of its own, so that this one goes on while the work runs.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            } else if (box != nullptr && qobject_cast<QFileDialog *>(box->parent()) != nullptr) {
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            } else if (box != nullptr) {
                notice = box->text();
                box->accept();
            } else if (auto *progress = qobject_cast<QProgressDialog *>(modal);
                       progress != nullptr && cancelIt && cancelPressed < 0 &&
                       progress->value() >= progress->maximum() / 2) {
                cancelPressed = clock.nsecsElapsed();
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            }
        });
        user.start();
        start();
        const qint64 ended = clock.nsecsElapsed();
        watch.endImport();
        frames.stop();
        user.stop();

        if (chosen < 0) {
            std::fprintf(stderr, "import_bench: no file dialog showed (%s)\n", prefix);
            return false;
        }
        std::printf("%sclosed_ms %.1f %sgone_ms %.1f\n", prefix, millis(watch.openHidden - chosen),
                    prefix, millis(openGone - chosen));
        if (watch.progressShown >= 0) {
            std::printf("%sshown_ms %.1f\n", prefix, millis(watch.progressShown - chosen));
        }
        if (watch.dialogPainted >= 0) {
            std::printf("%sdialog_ms %.1f\n", prefix, millis(watch.dialogPainted - chosen));
        } else {
            std::printf("%sdialog_ms none (the work ended first)\n", prefix);
        }
        std::printf("%slongest_gap_ms %.1f (ending %.1f ms after the Return)\n", prefix,
                    watch.longestGapMs(), millis(watch.longestGapEnd() - chosen));
        std::printf("%s%s_ms %.1f\n", prefix, *prefix != '\0' ? "whole" : "import",
                    millis(ended - chosen));
        if (cancelPressed >= 0) {
            std::printf("%scancel_ms %.1f %scancel_hidden_ms %.1f\n", prefix,
                        millis(ended - cancelPressed), prefix,
                        millis(watch.progressHidden - cancelPressed));
        }
        if (!notice.isEmpty()) {
            std::printf("%snotice: %s\n", prefix, qPrintable(notice));
        }
        return true;
    };

    if (!runPhase("", path, cancel && !save,
                  [&] { QTest::mouseClick(window.OpenSMF, Qt::LeftButton); })) {
        return 1;
    }
    std::printf("lines %d\n", window.List1->count());
    if (save) {
        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("log.txt"));
        const bool ran = runPhase("save_", saved, cancel, [&] {
            // The log's menu, as a right click opens it, and its entry.
            QTimer::singleShot(50, &window, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                for (QAction *action : menu != nullptr ? menu->actions() : QList<QAction *>{}) {
                    if (action->text() == QStringLiteral("Save log as text…")) {
                        QTest::mouseClick(menu, Qt::LeftButton, {},
                                          menu->actionGeometry(action).center());
                    }
                }
            });
            QWidget *viewport = window.List1->viewport();
            const QPoint at(30, 5);
            QTest::mouseClick(viewport, Qt::RightButton, {}, at);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &menuEvent);
        });
        if (!ran) {
            return 1;
        }
        std::printf("save_bytes %lld\n", static_cast<long long>(QFileInfo(saved).size()));
    }
    return 0;
}
