// The round trip window against a real JACK server, driven as a user drives it: the Test
// button's menu, the drop-downs, Start, Cancel and Save with the mouse, the figures read back
// by their accessible names and the histogram by its pixels. The loop is a client of the
// test's own that sends back what it receives a set number of frames later.
#include "window/round_trip/latency_histogram_view.h"
#include "window/round_trip/round_trip_window.h"
#include "window/zembrita.h"

#include "jack_midi_loop.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "modal_watcher.h"
#include "ports/client_names.h"
#include "ports/destination.h"
#include "round_trip/test_message.h"
#include "window_support.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velbrin::test;

namespace {

// The test server runs 48000 frames a second in periods of 256 (tests/support). What the loop
// sends back in one cycle the program's input reads in the next: a loop of 100 frames comes
// back after 356, 7.417 ms.
constexpr std::uint32_t kLoopDelayFrames = 100;
constexpr double kLoopMillis = (256 + kLoopDelayFrames) * 1000.0 / 48000.0;
constexpr double kFrameMillis = 1000.0 / 48000.0;

} // namespace

class RoundTripJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void measuresTheLoopAndSavesItsRows();
    void countsTheTenthThatALossyLoopDrops();
    void saysNoLoopAfterASecond();
    void cancelStopsAtOnce();
    void endsWhenTheSourceGoesAway();
    void saysAtOnceThatTheSynthesizerSendsNothingBack();
    void sendsNothingElseWhileItRuns();

private:
    // Chooses `key` in the destination drop-down and the port `source` in the source one.
    void chooseEnds(const std::string &destinationKey, const std::string &source);
    // Opens the window with the Test button's menu, as a user does.
    RoundTripWindow *openRoundTrip();
    // The figure of that accessible name.
    static QString figure(RoundTripWindow *window, const char *name);
    static QString status(RoundTripWindow *window);
    static void click(RoundTripWindow *window, const QString &button);
    // Types `seconds` into the duration.
    static void setSeconds(RoundTripWindow *window, int seconds);

    JackTestServer m_server;
    JackMidiLoop m_loop;
    std::unique_ptr<ZEMBRITA> m_window;
};

void RoundTripJackTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void RoundTripJackTest::init()
{
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).clear();
    QVERIFY2(m_server.start(), m_server.error().c_str());
    QVERIFY(m_loop.open({kLoopDelayFrames, 0, false}));
    m_window = std::make_unique<ZEMBRITA>();
    QVERIFY(showStarted(*m_window));
}

void RoundTripJackTest::cleanup()
{
    m_window.reset();
    m_loop.close();
    m_server.stop();
}

void RoundTripJackTest::chooseEnds(const std::string &destinationKey, const std::string &source)
{
    ZEMBRITA &w = *m_window;
    const QString key = QString::fromStdString(destinationKey);
    QTRY_VERIFY_WITH_TIMEOUT(w.destinationBox->findData(key) >= 0, 5000);
    QVERIFY(openDropDown(w.destinationBox));
    QVERIFY(pickInDropDown(w.destinationBox, w.destinationBox->findData(key)));
    const QString port = QString::fromStdString(source);
    QTRY_VERIFY_WITH_TIMEOUT(w.sourceBox->findText(port) >= 0, 5000);
    QVERIFY(openDropDown(w.sourceBox));
    QVERIFY(pickInDropDown(w.sourceBox, w.sourceBox->findText(port)));
}

RoundTripWindow *RoundTripJackTest::openRoundTrip()
{
    ZEMBRITA &w = *m_window;
    if (!chooseInButtonMenu(w, w.TestButton, QStringLiteral("Round trip…"))) {
        return nullptr;
    }
    RoundTripWindow *window = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            window = w.findChild<RoundTripWindow *>();
            return window != nullptr && window->isVisible();
        },
        2000);
    return shown ? window : nullptr;
}

QString RoundTripJackTest::figure(RoundTripWindow *window, const char *name)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->accessibleName() == QString::fromUtf8(name)) {
            return label->text();
        }
    }
    return QStringLiteral("(no figure %1)").arg(QString::fromUtf8(name));
}

QString RoundTripJackTest::status(RoundTripWindow *window)
{
    return figure(window, "Status");
}

void RoundTripJackTest::click(RoundTripWindow *window, const QString &name)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->accessibleName() == name || button->text() == name) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + name));
}

void RoundTripJackTest::setSeconds(RoundTripWindow *window, int seconds)
{
    for (QSpinBox *box : window->findChildren<QSpinBox *>()) {
        if (box->accessibleName() == QStringLiteral("Seconds")) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(seconds));
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(box->value(), seconds);
        }
    }
}

// 100 messages in one second through a loop of 100 frames: each comes back after 356 frames,
// the histogram holds one bar, and the saved rows say so message by message.
void RoundTripJackTest::measuresTheLoopAndSavesItsRows()
{
    chooseEnds("jack:" + m_loop.inputName(), m_loop.outputName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QCOMPARE(window->accessibleName(), QStringLiteral("Round trip"));
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    setSeconds(window, 1);
    const int logLines = m_window->List1->count();
    click(window, QStringLiteral("Start"));
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Done."), 10000);
    // The test messages that came back are the run's: the log takes none of them.
    QTest::qWait(300);
    QCOMPARE(m_window->List1->count(), logLines);
    QCOMPARE(figure(window, "Sent"), QStringLiteral("100"));
    QCOMPARE(figure(window, "Returned"), QStringLiteral("100"));
    QCOMPARE(figure(window, "Lost"), QStringLiteral("0 (0.0 %)"));
    QCOMPARE(figure(window, "Out of order"), QStringLiteral("0"));
    const QString expected = QStringLiteral("%1 ms").arg(kLoopMillis, 0, 'f', 3);
    QCOMPARE(figure(window, "Median"), expected);
    QCOMPARE(figure(window, "Best"), expected);
    QCOMPARE(figure(window, "Worst"), expected);
    QCOMPARE(figure(window, "Jitter (p99 - p1)"), QStringLiteral("0.000 ms"));

    // Every latency in one bin: one bar, the full height, in the left tenth; the rest
    // background.
    auto *histogram = window->findChild<LatencyHistogramView *>();
    QVERIFY(histogram != nullptr);
    QCOMPARE(histogram->accessibleName(), QStringLiteral("Latency histogram"));
    const QImage image = histogram->grab().toImage();
    QCOMPARE(QColor(image.pixel(0, 0)), LatencyHistogramView::kBar);
    QCOMPARE(QColor(image.pixel(0, image.height() - 1)), LatencyHistogramView::kBar);
    QCOMPARE(QColor(image.pixel(image.width() / 20, image.height() / 2)),
             LatencyHistogramView::kBar);
    for (const int x : {image.width() / 5, image.width() / 2, image.width() - 1}) {
        QCOMPARE(QColor(image.pixel(x, image.height() - 1)), LatencyHistogramView::kBackground);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.csv"));
    ModalWatcher watcher;
    watcher.chooseInNextFileDialog(path);
    click(window, QStringLiteral("Save CSV"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
    QTRY_VERIFY(status(window).startsWith(QStringLiteral("Saved")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.front(), QStringLiteral("number,sent_ms,returned_ms,latency_ms"));
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList fields = lines[row].split(',');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0].toInt(), row - 1);
        QVERIFY2(qAbs(fields[3].toDouble() - kLoopMillis) < kFrameMillis, qPrintable(lines[row]));
    }
}

// A loop that drops every tenth message: 10 of 100 lost, said as 10 %.
void RoundTripJackTest::countsTheTenthThatALossyLoopDrops()
{
    m_loop.close();
    QVERIFY(m_loop.open({kLoopDelayFrames, 10, false}));
    chooseEnds("jack:" + m_loop.inputName(), m_loop.outputName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    setSeconds(window, 1);
    click(window, QStringLiteral("Start"));
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Done."), 10000);
    QCOMPARE(figure(window, "Sent"), QStringLiteral("100"));
    QCOMPARE(figure(window, "Returned"), QStringLiteral("90"));
    QCOMPARE(figure(window, "Lost"), QStringLiteral("10 (10.0 %)"));
}

// A source that never sends: the run ends a second in, long before its ten seconds.
void RoundTripJackTest::saysNoLoopAfterASecond()
{
    JackMidiSender silent;
    QVERIFY(silent.open());
    chooseEnds("jack:" + m_loop.inputName(), silent.portName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    QElapsedTimer clock;
    clock.start();
    click(window, QStringLiteral("Start"));
    QTRY_VERIFY_WITH_TIMEOUT(status(window).startsWith(QStringLiteral("No loop")), 5000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(figure(window, "Returned"), QStringLiteral("0"));
}

// Cancel ends a ten-second run at once: nothing more is sent, and the figures stay those of
// the messages sent so far.
void RoundTripJackTest::cancelStopsAtOnce()
{
    chooseEnds("jack:" + m_loop.inputName(), m_loop.outputName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    click(window, QStringLiteral("Start"));
    QTest::qWait(500);
    click(window, QStringLiteral("Cancel"));
    QVERIFY(status(window).startsWith(QStringLiteral("Cancelled")));
    const int sent = figure(window, "Sent").toInt();
    QVERIFY2(sent > 0 && sent < 1000, qPrintable(figure(window, "Sent")));
    QTest::qWait(300);
    QCOMPARE(figure(window, "Sent").toInt(), sent);
    QCOMPARE(static_cast<int>(window->session()->run().sentCount()), sent);

    // Closing the window during a run cancels it too.
    click(window, QStringLiteral("Start"));
    QTest::qWait(300);
    window->close();
    QVERIFY(status(window).startsWith(QStringLiteral("Cancelled")));
}

// The loop goes away mid-run: the run ends with what it had and says why.
void RoundTripJackTest::endsWhenTheSourceGoesAway()
{
    chooseEnds("jack:" + m_loop.inputName(), m_loop.outputName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    click(window, QStringLiteral("Start"));
    QTest::qWait(500);
    m_loop.close();
    QTRY_VERIFY_WITH_TIMEOUT(status(window).startsWith(QStringLiteral("Ended")), 5000);
    QVERIFY(figure(window, "Returned").toInt() > 0);
    QVERIFY(figure(window, "Sent").toInt() < 1000);
}

void RoundTripJackTest::saysAtOnceThatTheSynthesizerSendsNothingBack()
{
    chooseEnds(velbrin::kSynthesizerName, m_loop.outputName());
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QVERIFY2(status(window).contains(QStringLiteral("sends nothing back")),
             qPrintable(status(window)));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Start")) {
            QVERIFY(!button->isEnabled());
        }
    }
}

// Test clicked while a run goes sends nothing and says why: a listener on the program's output
// hears the run's test messages alone, each once and in order, and the log gets no line. Once
// the run is over, Test sends again.
void RoundTripJackTest::sendsNothingElseWhileItRuns()
{
    JackMidiReceiver listener;
    QVERIFY(listener.open());
    chooseEnds("jack:" + m_loop.inputName(), m_loop.outputName());
    // A routing tool's connection: the program's output is heard wherever it goes.
    QVERIFY(
        listener.connectFrom(std::string(velbrin::kClientName) + ":" + velbrin::kOutputPortName));
    RoundTripWindow *window = openRoundTrip();
    QVERIFY(window != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Ready."), 5000);
    setSeconds(window, 3);
    const int logLines = m_window->List1->count();
    ModalWatcher watcher;
    click(window, QStringLiteral("Start"));
    QTRY_VERIFY_WITH_TIMEOUT(figure(window, "Returned").toInt() > 0, 5000);
    QTest::mouseClick(m_window->TestButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen().size(), 1, 5000);
    QCOMPARE(watcher.seen().front().text,
             QStringLiteral("A round trip is running: nothing else is sent until it ends."));
    QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Done."), 15000);
    QCOMPARE(figure(window, "Returned"), QStringLiteral("300"));
    QCOMPARE(m_window->List1->count(), logLines);
    const std::vector<std::vector<std::uint8_t>> heard = listener.waitForMessages(300, kArrival);
    QCOMPARE(heard.size(), std::size_t(300));
    for (std::uint32_t number = 0; number < heard.size(); ++number) {
        QCOMPARE(velbrin::carriedNumber(window->session()->run().form(), heard[number]),
                 std::optional(number));
    }

    QTest::mouseClick(m_window->TestButton, Qt::LeftButton);
    const std::vector<std::vector<std::uint8_t>> after = listener.waitForMessages(301, kArrival);
    QCOMPARE(after.size(), std::size_t(301));
    QVERIFY(velbrin::isChannelStatus(after.back().front()));
    QCOMPARE(watcher.seen().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->List1->count() > logLines, 5000);
}

QTEST_MAIN(RoundTripJackTest)
#include "round_trip_jack_test.moc"
