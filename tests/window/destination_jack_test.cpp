// The destination control against a real JACK server with two receiving clients, shaped as
// synthesizers: the user chooses with the mouse, and "Test" reaches the chosen client only; the
// choice is remembered, and a client that quits shows as gone.
#include "jack/jack_port_key.h"
#include "window/zembrita.h"

#include "mapper/midi_mapper.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "modal_watcher.h"
#include "window_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

using namespace velbrin::test;
using namespace std::chrono_literals;

class DestinationJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sitsInTheBlankSpaceUnderTest();
    void portsAreOpenedOnlyOnceTheWindowIsOnScreen();
    void windowNeverShownOpensItsPortsAfterThreeSeconds();
    void chosenWithTheMouseTestReachesThatClientOnly();
    void rememberedChoiceIsTakenAtTheNextStart();
    void clientThatQuitsShowsAsGone();
    void nothingAtAllToOpenIsReportedOnce();
    void choiceThatCannotBeRememberedSaysSoOnce();
    void choiceFromAListOlderThanItsPortIsTakenWhenThePortReturns();
    void rememberedChoiceMissingAtStartIsTakenWhenItAppears();

private:
    // The control's entry whose stable name is `name`; -1 when it has none.
    static int entryOf(const ZEMBRITA &window, const std::string &name);
    // Waits until the control lists `name`.
    static bool waitForEntry(const ZEMBRITA &window, const std::string &name);
    // Opens the control's list with the mouse and clicks the entry named `name`.
    static void chooseWithTheMouse(ZEMBRITA &window, const std::string &name);
    // The two halves of it: the click that opens the list, and the click on an entry.
    static void openTheList(ZEMBRITA &window);
    static void pickEntry(ZEMBRITA &window, const std::string &name);

    JackTestServer m_server;
    JackMidiReceiver m_first;
    JackMidiReceiver m_second;
    const std::string m_firstName = "first-" + std::to_string(getpid());
    const std::string m_secondName = "second-" + std::to_string(getpid());
    const std::string m_secondPort = velbrin::jackPortKey(m_secondName + ":in");
};

void DestinationJackTest::initTestCase()
{
    // The remembered choice goes to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
}

void DestinationJackTest::init()
{
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).clear();
    QVERIFY2(m_server.start(), m_server.error().c_str());
    // Both shaped as synthesizers, which start-up takes unasked.
    QVERIFY(m_first.open(m_firstName, true));
    QVERIFY(m_second.open(m_secondName, true));
}

void DestinationJackTest::cleanup()
{
    m_first.close();
    m_second.close();
    m_server.stop();
}

int DestinationJackTest::entryOf(const ZEMBRITA &window, const std::string &name)
{
    return window.destinationBox->findData(QString::fromStdString(name));
}

bool DestinationJackTest::waitForEntry(const ZEMBRITA &window, const std::string &name)
{
    return QTest::qWaitFor([&] { return entryOf(window, name) >= 0; }, 5000);
}

void DestinationJackTest::chooseWithTheMouse(ZEMBRITA &window, const std::string &name)
{
    openTheList(window);
    pickEntry(window, name);
}

void DestinationJackTest::openTheList(ZEMBRITA &window)
{
    QVERIFY(openDropDown(window.destinationBox));
}

void DestinationJackTest::pickEntry(ZEMBRITA &window, const std::string &name)
{
    QVERIFY(pickInDropDown(window.destinationBox, entryOf(window, name)));
}

void DestinationJackTest::sitsInTheBlankSpaceUnderTest()
{
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    const QRect box = window.destinationBox->geometry();
    QVERIFY(box.top() > window.TestButton->geometry().bottom());
    QVERIFY(box.bottom() < window.Label4->geometry().top());
    QVERIFY(box.bottom() < window.Controller->geometry().top());
    QVERIFY(box.left() >= window.TestButton->geometry().left());
    QVERIFY(box.right() <= window.Command5->geometry().right());
    QCOMPARE(window.size(), QSize(756, 527));
}

void DestinationJackTest::portsAreOpenedOnlyOnceTheWindowIsOnScreen()
{
    ZEMBRITA window;
    window.Form_Load();
    const auto connections = [this] {
        return m_first.connectionCount() + m_second.connectionCount();
    };
    QTest::qWait(300);
    QCOMPARE(connections(), 0);
    QCOMPARE(window.destinationBox->currentText(), QStringLiteral("nowhere"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Well before the three seconds after which a window never drawn opens them anyway.
    QTRY_COMPARE_WITH_TIMEOUT(connections(), 1, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(window.destinationBox->currentText().endsWith(QStringLiteral(":in")),
                             5000);
}

void DestinationJackTest::windowNeverShownOpensItsPortsAfterThreeSeconds()
{
    ZEMBRITA window;
    // Started before the window's own three seconds, so it can only read more than they took.
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    window.Form_Load();
    QTRY_COMPARE_WITH_TIMEOUT(m_first.connectionCount() + m_second.connectionCount(), 1, 10000);
    // However loaded the machine, the ports are not opened before the three seconds are out,
    // less the 5 % early that Qt allows a coarse single-shot timer.
    QVERIFY2(sinceLoad.elapsed() >= 2850, qPrintable(QString::number(sinceLoad.elapsed())));
    QVERIFY(!window.isVisible());
}

void DestinationJackTest::chosenWithTheMouseTestReachesThatClientOnly()
{
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    QVERIFY(waitForEntry(window, m_secondPort));
    chooseWithTheMouse(window, m_secondPort);
    QCOMPARE(window.destinationBox->currentData().toString(), QString::fromStdString(m_secondPort));
    QCOMPARE(window.destinationBox->currentText(), QString::fromStdString(m_secondName + ":in"));

    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(m_second.waitForMessages(1, 5s), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
    QVERIFY(velbrin::test::besidesNotesOff(m_first.waitForMessages(17, 200ms)).empty());
}

void DestinationJackTest::rememberedChoiceIsTakenAtTheNextStart()
{
    {
        ZEMBRITA window;
        QVERIFY(showStarted(window));
        QVERIFY(waitForEntry(window, m_secondPort));
        chooseWithTheMouse(window, m_secondPort);
        QCOMPARE(window.destinationBox->currentData().toString(),
                 QString::fromStdString(m_secondPort));
    }
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    // The control's tooltip says why, should the remembered choice not be taken.
    QTRY_VERIFY2_WITH_TIMEOUT(window.destinationBox->currentData().toString() ==
                                  QString::fromStdString(m_secondPort),
                              qPrintable(window.destinationBox->currentData().toString() + ": " +
                                         window.destinationBox->toolTip()),
                              10000);
    QVERIFY(m_second.waitForConnections(1, 5s));
    QCOMPARE(m_first.connectionCount(), 0);
}

// The settings cannot be written (here a file stands where their folder belongs, which stops
// even root): the destination's tooltip says once that the choice will not be remembered,
// and the choice holds for this run.
void DestinationJackTest::choiceThatCannotBeRememberedSaysSoOnce()
{
    const QString folder =
        QFileInfo(QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).fileName())
            .absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto unblock = qScopeGuard([&] { QFile::remove(folder); });

    ZEMBRITA window;
    QVERIFY(showStarted(window));
    const QString tip = window.destinationBox->toolTip();
    QVERIFY(waitForEntry(window, m_secondPort));
    chooseWithTheMouse(window, m_secondPort);
    QVERIFY(m_second.waitForConnections(1, 5s));
    const QString said = QStringLiteral("This choice cannot be remembered for the next start");
    QVERIFY2(window.destinationBox->toolTip().startsWith(tip),
             qPrintable(window.destinationBox->toolTip()));
    QCOMPARE(window.destinationBox->toolTip().count(said), 1);

    QVERIFY(waitForEntry(window, velbrin::jackPortKey(m_firstName + ":in")));
    chooseWithTheMouse(window, velbrin::jackPortKey(m_firstName + ":in"));
    QVERIFY(m_first.waitForConnections(1, 5s));
    QCOMPARE(window.destinationBox->toolTip().count(said), 1);
}

void DestinationJackTest::clientThatQuitsShowsAsGone()
{
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    QVERIFY(waitForEntry(window, m_secondPort));
    chooseWithTheMouse(window, m_secondPort);
    m_second.close();
    QVERIFY(QTest::qWaitFor(
        [&] { return window.destinationBox->currentText().endsWith(QStringLiteral(" — gone")); },
        5000));
    // The closed control shows the state whole.
    QVERIFY2(window.destinationBox->shownText().endsWith(QStringLiteral(" — gone")),
             qPrintable(window.destinationBox->shownText()));
    // The window goes on working: Test still logs.
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(window.List1->count(), 1);

    QVERIFY(m_second.open(m_secondName, true));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return window.destinationBox->currentText() ==
                   QString::fromStdString(m_secondName + ":in");
        },
        5000));
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(m_second.waitForMessages(1, 5s), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
}

void DestinationJackTest::nothingAtAllToOpenIsReportedOnce()
{
    if (std::filesystem::exists("/dev/snd")) {
        QSKIP("this machine has sound devices, so the built-in synthesizer may well open");
    }
    m_first.close();
    m_second.close();
    m_server.stop();
    const QByteArray unusedServer = "velbrin-none-" + QByteArray::number(getpid());
    qputenv("JACK_DEFAULT_SERVER", unusedServer);
    {
        ZEMBRITA window;
        // The drop-down under the box, read while the box is up: it already tells why.
        ModalWatcher watcher([&window] {
            return window.destinationBox->shownText() + QLatin1Char('|') +
                   window.destinationBox->toolTip();
        });
        QVERIFY(showStarted(window));
        QVERIFY(QTest::qWaitFor([&] { return !watcher.seen().isEmpty(); }, 5000));
        QCOMPARE(watcher.seen().front().text, QStringLiteral("Couldn't open midi out, rc = 4"));
        const QString reason = QStringLiteral(
            "no sound output: no PipeWire, PulseAudio, JACK or ALSA device answered");
        QVERIFY2(watcher.seen().front().behind.startsWith(
                     QStringLiteral("Built-in synth — no audio|") + reason + QLatin1Char('\n')),
                 qPrintable(watcher.seen().front().behind));
        QCOMPARE(window.destinationBox->currentText(), QStringLiteral("Built-in synth — no audio"));
        QCOMPARE(window.destinationBox->shownText(), QStringLiteral("Built-in synth — no audio"));
        QVERIFY(window.destinationBox->toolTip().startsWith(reason));
        // Once only, though the control keeps watching.
        QTest::qWait(300);
        QCOMPARE(watcher.seen().size(), 1);
    }
    qunsetenv("JACK_DEFAULT_SERVER");
}

void DestinationJackTest::choiceFromAListOlderThanItsPortIsTakenWhenThePortReturns()
{
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    QVERIFY(waitForEntry(window, m_secondPort));
    openTheList(window);
    // The port goes while the list is open, and the user picks it all the same.
    m_second.close();
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    QVERIFY(mapper != nullptr);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const std::vector<velbrin::Destination> listed = mapper->destinations();
            return std::none_of(listed.begin(), listed.end(),
                                [&](const auto &entry) { return entry.name == m_secondPort; });
        },
        5000));
    pickEntry(window, m_secondPort);
    QTRY_VERIFY_WITH_TIMEOUT(
        window.destinationBox->currentText().endsWith(QStringLiteral(" — gone")), 5000);
    QCOMPARE(window.destinationBox->currentData().toString(), QString::fromStdString(m_secondPort));

    QVERIFY(m_second.open(m_secondName, true));
    QTRY_COMPARE_WITH_TIMEOUT(window.destinationBox->currentText(),
                              QString::fromStdString(m_secondName + ":in"), 5000);
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(m_second.waitForMessages(1, 5s), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
}

void DestinationJackTest::rememberedChoiceMissingAtStartIsTakenWhenItAppears()
{
    const std::string thirdName = "third-" + std::to_string(getpid());
    const std::string thirdPort = velbrin::jackPortKey(thirdName + ":in");
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"))
        .setValue(QStringLiteral("destination"), QString::fromStdString(thirdPort));
    ZEMBRITA window;
    QVERIFY(showStarted(window));
    // Start-up takes another client meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(m_first.connectionCount() + m_second.connectionCount() == 1, 5000);

    JackMidiReceiver third;
    QVERIFY(third.open(thirdName));
    QVERIFY(third.waitForConnections(1, 5s));
    QTRY_COMPARE_WITH_TIMEOUT(window.destinationBox->currentData().toString(),
                              QString::fromStdString(thirdPort), 5000);
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(third.waitForMessages(1, 5s), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
    QVERIFY(velbrin::test::besidesNotesOff(m_first.waitForMessages(17, 200ms)).empty());
}

QTEST_MAIN(DestinationJackTest)
#include "destination_jack_test.moc"
