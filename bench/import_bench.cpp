// import_bench FILE.mid [--cancel]: one import through the real "Import SMF" button and open
// dialog, as a user makes it, in the program's window; meant for a real X server (Xvfb).
// Prints, in milliseconds:
//   dialog_ms      from the Return that chooses the file to the progress dialog's first paint
//   longest_gap_ms the longest time the window went without repainting during the import,
//                  while asked to repaint once a frame (every 16 ms) as an animation would,
//                  and when that gap ended
//   import_ms      from the Return to the import's end (the log replaced, or the refusal shown)
//   cancel_ms      with --cancel: from the press on Cancel, once the bar is at half, to the
//                  import's end
// and the log's line count at the end.
#include "window/zembrita.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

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

    qint64 dialogPainted = -1;
    double longestGapMs() const { return static_cast<double>(m_longestGap) / 1e6; }
    // When the longest gap ended, on the run's clock.
    qint64 longestGapEnd() const { return m_longestGapEnd; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        const qint64 now = m_clock.nsecsElapsed();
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: import_bench FILE.mid [--cancel]\n", stderr);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    const bool cancel = argc > 2 && std::strcmp(argv[2], "--cancel") == 0;

    ZEMBRITA window(noOutput);
    window.Form_Load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("import_bench: the window never showed\n", stderr);
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(&window, clock);
    app.installEventFilter(&watch);
    QTimer frames;
    frames.setInterval(16);
    QObject::connect(&frames, &QTimer::timeout, &window, [&window] { window.update(); });

    qint64 chosen = -1;
    qint64 cancelPressed = -1;
    QString refusal;
    QTimer user;
    user.setInterval(2);
    QObject::connect(&user, &QTimer::timeout, &window, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog != nullptr && chosen < 0) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            watch.startImport();
            frames.start();
            chosen = clock.nsecsElapsed();
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            refusal = box->text();
            box->accept();
        } else if (auto *progress = qobject_cast<QProgressDialog *>(modal);
                   progress != nullptr && cancel && cancelPressed < 0 &&
                   progress->value() >= progress->maximum() / 2) {
            cancelPressed = clock.nsecsElapsed();
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        }
    });
    user.start();
    QTest::mouseClick(window.OpenSMF, Qt::LeftButton);
    const qint64 ended = clock.nsecsElapsed();
    watch.endImport();
    frames.stop();
    user.stop();

    if (chosen < 0) {
        std::fputs("import_bench: the open dialog never showed\n", stderr);
        return 1;
    }
    if (watch.dialogPainted >= 0) {
        std::printf("dialog_ms %.1f\n", millis(watch.dialogPainted - chosen));
    } else {
        std::printf("dialog_ms none (the import ended first)\n");
    }
    std::printf("longest_gap_ms %.1f (ending %.1f ms after the Return)\n", watch.longestGapMs(),
                millis(watch.longestGapEnd() - chosen));
    std::printf("import_ms %.1f\n", millis(ended - chosen));
    if (cancelPressed >= 0) {
        std::printf("cancel_ms %.1f\n", millis(ended - cancelPressed));
    }
    std::printf("lines %d\n", window.List1->count());
    if (!refusal.isEmpty()) {
        std::printf("refused: %s\n", qPrintable(refusal));
    }
    return 0;
}
