// Receiving against a real JACK server: a source client sends known bytes to the program's
// input, and the log, the composer and the panels show them; nothing goes out on the way, and
// the program's own output connected to its input makes no loop.
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "log_text.h"
#include "mapper/midi_mapper.h"
#include "midi_out/midi_out.h"
#include "ports/client_names.h"
#include "smf_import_support.h"
#include "window_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace velbrin::test;
using namespace std::chrono_literals;

namespace {

// Time given to messages that must not come, after everything expected has: longer than a
// receiver's kStragglers, since the window takes received messages in on a timer.
constexpr auto kLogStragglers = 300ms;

std::string ownPort(const char *port)
{
    return std::string(velbrin::kClientName) + ":" + port;
}

// A JACK client whose process callback, when asked, takes far longer than a period once: the
// server then runs late, as on a machine too busy for it (an xrun).
class LateClient
{
public:
    ~LateClient()
    {
        if (m_client != nullptr) {
            jack_client_close(m_client);
        }
    }
    bool open()
    {
        m_client = jack_client_open(("late-" + std::to_string(getpid())).c_str(), JackNoStartServer,
                                    nullptr);
        return m_client != nullptr && jack_set_process_callback(m_client, &process, this) == 0 &&
               jack_activate(m_client) == 0;
    }
    void beLateOnce() { m_late.store(true); }
    // The cycles the server has run the client in since it opened.
    int cycles() const { return m_cycles.load(); }
    bool wasLate() const { return m_wasLate.load(); }

private:
    static int process(jack_nframes_t, void *self)
    {
        auto *client = static_cast<LateClient *>(self);
        if (client->m_late.exchange(false)) {
            std::this_thread::sleep_for(50ms);
            client->m_wasLate.store(true);
        }
        client->m_cycles.fetch_add(1);
        return 0;
    }
    jack_client_t *m_client = nullptr;
    std::atomic<bool> m_late = false;
    std::atomic<int> m_cycles = 0;
    std::atomic<bool> m_wasLate = false;
};

} // namespace

class ReceiveJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sourceSharesTheStripWithTheDestination();
    void chosenSourceThatGoesSaysGoneAndComesBack();
    void chosenSourceIsTakenAgainAtTheNextStart();
    void receivedMessagesAreLoggedAndShownAndNotSent();
    void ownOutputIntoOwnInputMakesNoLoop();
    void receivingLeavesTheOpenEditorInPlace();
    void receivedDuringAnImportFollowTheImportedLines();
    void overflowingTheQueueIsCountedAndShown();
    void aClientLateElsewhereLosesNothingAndSaysNothing();
    void numberedStreamDuringImportsIsLoggedOnceInOrderOrCounted();

private:
    // Starts the window as the program does, and waits until its ports are connected.
    void startWindow();
    // Chooses the source whose port is `sender`'s output in the drop-down, with the mouse.
    void chooseSource(const JackMidiSender &sender);

    JackTestServer m_server;
    JackMidiReceiver m_peer; // the destination on the output
    JackMidiSender m_keyboard;
    std::unique_ptr<ZEMBRITA> m_window;
};

void ReceiveJackTest::initTestCase()
{
    // The remembered choices go to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
}

void ReceiveJackTest::init()
{
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).clear();
    QVERIFY2(m_server.start(), m_server.error().c_str());
    // Shaped as a synthesizer, so that start-up takes it.
    QVERIFY(m_peer.open({}, true));
    // Shown as a device's output, so the default source, all hardware inputs, takes it.
    QVERIFY(m_keyboard.open({}, true));
    startWindow();
    QTRY_COMPARE_WITH_TIMEOUT(m_keyboard.connectionCount(), 1, 5000);
}

void ReceiveJackTest::startWindow()
{
    m_window = std::make_unique<ZEMBRITA>();
    m_window->Form_Load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The mapper opens its ports once the window's first frame is out, from the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.connectionCount(), 1, 5000);
}

void ReceiveJackTest::chooseSource(const JackMidiSender &sender)
{
    QComboBox *box = m_window->sourceBox;
    const QString port = QString::fromStdString(sender.portName());
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(port) >= 0, 5000);
    QVERIFY(openDropDown(box));
    QVERIFY(pickInDropDown(box, box->findText(port)));
    QTRY_COMPARE_WITH_TIMEOUT(sender.connectionCount(), 1, 5000);
}

void ReceiveJackTest::cleanup()
{
    m_window.reset();
    m_keyboard.close();
    m_peer.close();
    m_server.stop();
}

void ReceiveJackTest::sourceSharesTheStripWithTheDestination()
{
    const ZEMBRITA &w = *m_window;
    const QRect source = w.sourceBox->geometry();
    const QRect destination = w.destinationBox->geometry();
    QVERIFY(source.top() > w.TestButton->geometry().bottom());
    QVERIFY(source.bottom() < w.Label4->geometry().top());
    QVERIFY(source.right() <= w.Command5->geometry().right());
    QVERIFY(source.left() > destination.right());
    QCOMPARE(source.top(), destination.top());
    QCOMPARE(w.size(), QSize(756, 527));
    // The default source, and the program's keyboard among the choices.
    QCOMPARE(w.sourceBox->currentText(), QStringLiteral("all hardware inputs"));
    QTRY_VERIFY(w.sourceBox->findText(QString::fromStdString(m_keyboard.portName())) >= 0);
}

// The chosen source quits: the drop-down says so, its tooltip names it, and the choice
// stands; when it comes back it is connected again and what it sends is logged.
void ReceiveJackTest::chosenSourceThatGoesSaysGoneAndComesBack()
{
    ZEMBRITA &w = *m_window;
    const std::string name = "sequencer-" + std::to_string(getpid());
    JackMidiSender sequencer;
    QVERIFY(sequencer.open(name));
    const QString port = QString::fromStdString(sequencer.portName());
    chooseSource(sequencer);
    QTRY_COMPARE_WITH_TIMEOUT(m_keyboard.connectionCount(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.sourceBox->currentText(), port, 5000);

    sequencer.close();
    const QString gone = port + QStringLiteral(" — gone");
    QTRY_COMPARE_WITH_TIMEOUT(w.sourceBox->currentText(), gone, 5000);
    QCOMPARE(w.sourceBox->currentIndex(), 0);
    QVERIFY2(w.sourceBox->shownText().endsWith(QStringLiteral(" — gone")),
             qPrintable(w.sourceBox->shownText()));
    QVERIFY2(w.sourceBox->toolTip().contains(port + QStringLiteral(" went away")),
             qPrintable(w.sourceBox->toolTip()));
    // The keyboard is not taken in its place.
    QTest::qWait(200);
    QCOMPARE(m_keyboard.connectionCount(), 0);

    QVERIFY(sequencer.open(name));
    QTRY_COMPARE_WITH_TIMEOUT(w.sourceBox->currentText(), port, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sequencer.connectionCount(), 1, 5000);
    QVERIFY(!w.sourceBox->toolTip().contains(QStringLiteral("went away")));
    QCOMPARE(w.sourceBox->findText(gone), -1);
    const int before = w.List1->count();
    QVERIFY(sequencer.send({0x91, 61, 99}));
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), before + 1, 5000);
    QCOMPARE(w.List1->itemText(before), line("Note ON", 145, 61, 99, 2));
}

// The source chosen is taken again at the next start, also when its port comes only later;
// until then the default, all hardware inputs, is in force.
void ReceiveJackTest::chosenSourceIsTakenAgainAtTheNextStart()
{
    const std::string name = "sequencer-" + std::to_string(getpid());
    JackMidiSender sequencer;
    QVERIFY(sequencer.open(name));
    const QString port = QString::fromStdString(sequencer.portName());
    chooseSource(sequencer);
    m_window.reset();
    sequencer.close();

    startWindow();
    ZEMBRITA &w = *m_window;
    QTRY_COMPARE_WITH_TIMEOUT(m_keyboard.connectionCount(), 1, 5000);
    QCOMPARE(w.sourceBox->currentText(), QStringLiteral("all hardware inputs"));
    QVERIFY(sequencer.open(name));
    QTRY_COMPARE_WITH_TIMEOUT(w.sourceBox->currentText(), port, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(sequencer.connectionCount(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_keyboard.connectionCount(), 0, 5000);

    // A choice of the user's stands over the one remembered: the next start takes it.
    QVERIFY(openDropDown(w.sourceBox));
    QVERIFY(pickInDropDown(w.sourceBox, w.sourceBox->findText(QStringLiteral("none"))));
    QTRY_COMPARE_WITH_TIMEOUT(sequencer.connectionCount(), 0, 5000);
    m_window.reset();
    startWindow();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox->currentText(), QStringLiteral("none"), 5000);
    QTest::qWait(200);
    QCOMPARE(sequencer.connectionCount(), 0);
    QCOMPARE(m_keyboard.connectionCount(), 0);
}

void ReceiveJackTest::receivedMessagesAreLoggedAndShownAndNotSent()
{
    ZEMBRITA &w = *m_window;
    const int before = w.List1->count();
    for (const Bytes &event : {
             Bytes{0x90, 60, 100},
             Bytes{62, 90}, // running status: a second Note ON
             Bytes{0x90, 64, 0},
             Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, // a SysEx between channel messages
             Bytes{0xF8},                               // clock
             Bytes{0xB3, 7, 100},
             Bytes{0xC9, 5},
             Bytes{0xE0, 0x10, 0x40},
         }) {
        QVERIFY(m_keyboard.send(event));
    }
    QVERIFY(m_keyboard.waitUntilSent(5s));
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), before + 7, 5000);
    const QStringList expected{
        line("Note ON", 144, 60, 100, 1),       line("Note ON", 144, 62, 90, 1),
        line("Note ON", 144, 64, 0, 1),         sysExLine(6),
        line("Control Change", 179, 7, 100, 4), line("Program Change", 201, 5, 0, 10),
        line("Pitch Bend", 224, 16, 64, 1),
    };
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(w.List1->itemText(before + i), expected[i]);
    }

    // The composer and the panels show the last message, as loading it back would.
    QCOMPARE(w.Status->listIndex(), 6);
    QCOMPARE(w.LabCh->text(), QStringLiteral("1"));
    QCOMPARE(w.TxtDecimal1->text(), QStringLiteral("224"));
    QCOMPARE(w.TxtDecimal2->text(), QStringLiteral("16"));
    QCOMPARE(w.TxtDecimal3->text(), QStringLiteral("64"));
    QCOMPARE(w.LabEx[0]->text() + w.LabEx[1]->text(), QStringLiteral("E0"));
    QCOMPARE(w.LabEx2[0]->text() + w.LabEx2[1]->text(), QStringLiteral("10"));
    QCOMPARE(w.LabEx3[0]->text() + w.LabEx3[1]->text(), QStringLiteral("40"));
    QCOMPARE(w.ValLab[0]->text() + w.ValLab[7]->text(), QStringLiteral("10"));
    // 224 + 256 x 16 + 65536 x 64
    QCOMPARE(w.LabTotal[0]->text(), QStringLiteral("4198624"));
    QCOMPARE(w.LabTotal[1]->text(), QStringLiteral("4010E0"));
    QCOMPARE(w.LabBinary->text(), QStringLiteral("010000000001000011100000"));

    // The clock is counted, not logged, until the log is emptied.
    QTRY_VERIFY(w.sourceBox->toolTip().contains(QStringLiteral("\n1 other messages")));
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 0);
    QVERIFY(w.sourceBox->toolTip().contains(QStringLiteral("\n0 other messages")));

    // Nothing received went out.
    QVERIFY(m_peer.waitForMessages(1, kLogStragglers).empty());

    // A received entry is sent again when clicked, as any entry is.
    QVERIFY(m_keyboard.send({0x80, 60, 64}));
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 1, 5000);
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(0).center());
    const auto sent = m_peer.waitForMessages(1, 5s);
    QCOMPARE(sent.size(), std::size_t(1));
    QCOMPARE(sent[0], (Bytes{0x80, 60, 64}));
}

void ReceiveJackTest::ownOutputIntoOwnInputMakesNoLoop()
{
    ZEMBRITA &w = *m_window;
    // A routing tool connects the program's output to its own input.
    jack_status_t status{};
    const std::string routerName = "router-" + std::to_string(getpid());
    jack_client_t *router = jack_client_open(routerName.c_str(), JackNoStartServer, &status);
    QVERIFY(router != nullptr);
    const int connected = jack_connect(router, ownPort(velbrin::kOutputPortName).c_str(),
                                       ownPort(velbrin::kInputPortName).c_str());
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    const auto sent = m_peer.waitForMessages(1, 5s);
    // The program undoes the connection.
    jack_port_t *input = jack_port_by_name(router, ownPort(velbrin::kInputPortName).c_str());
    QVERIFY(input != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(jack_port_connected(input), 1, 5000); // the keyboard's alone
    QTest::qWait(static_cast<int>(kLogStragglers.count()));
    jack_client_close(router);

    QCOMPARE(connected, 0);
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), line("Note ON", 144, 60, 100, 1));
    QCOMPARE(m_peer.waitForMessages(2, kLogStragglers).size(), std::size_t(1));
    QCOMPARE(sent[0], (Bytes{0x90, 60, 100}));
}

void ReceiveJackTest::receivingLeavesTheOpenEditorInPlace()
{
    ZEMBRITA &w = *m_window;
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 1);
    const QRect row = w.List1->entryRect(0);
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, row.center());
    // A right click on the "Data 1" column opens the editor over the entry's 60.
    QTest::mouseClick(w.List1->viewport(), Qt::RightButton, {},
                      QPoint(qRound(2300 / 15.0) - w.List1->frameWidth(), row.center().y()));
    QVERIFY(w.editorOpen());
    const QRect editorBox = w.txtEdit->geometry();
    QCOMPARE(w.txtEdit->text(), QStringLiteral("60"));

    QVERIFY(m_keyboard.send({0xB1, 7, 99}));
    QVERIFY(m_keyboard.send({0x91, 67, 80}));
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 3, 5000);
    QCOMPARE(w.List1->itemText(1), line("Control Change", 177, 7, 99, 2));
    QCOMPARE(w.List1->itemText(2), line("Note ON", 145, 67, 80, 2));
    // The editor stays open on its entry, and the composer waits.
    QVERIFY(w.editorOpen());
    QCOMPARE(w.editIndex(), 0);
    QVERIFY(w.txtEdit->isVisible());
    QCOMPARE(w.txtEdit->geometry(), editorBox);
    QCOMPARE(w.txtEdit->text(), QStringLiteral("60"));
    QCOMPARE(w.TxtDecimal1->text(), QStringLiteral("144"));
    QCOMPARE(w.TxtDecimal2->text(), QStringLiteral("60"));

    // Closing the editor brings the composer to the latest message received.
    QTest::keyClick(w.txtEdit, Qt::Key_Escape);
    QVERIFY(!w.editorOpen());
    QCOMPARE(w.List1->itemText(0), line("Note ON", 144, 60, 100, 1));
    QCOMPARE(w.TxtDecimal1->text(), QStringLiteral("145"));
    QCOMPARE(w.TxtDecimal2->text(), QStringLiteral("67"));
    QCOMPARE(w.TxtDecimal3->text(), QStringLiteral("80"));
    QCOMPARE(w.LabCh->text(), QStringLiteral("2"));
}

// A file is imported while a keyboard plays: what arrives meanwhile shows at once, also while
// the file is read, and stays in the log after the imported lines, in the order it came; the
// composer shows the latest.
void ReceiveJackTest::receivedDuringAnImportFollowTheImportedLines()
{
    ZEMBRITA &w = *m_window;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.mid"));
    // Enough for its reading to last well beyond the tenth of a second after which the
    // progress shows, on a fast machine too: at 6 million the reading was seen to end 20 ms
    // after the progress came up.
    constexpr int kEvents = 16'000'000;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(programChangesSmf(kEvents)) > 0);
    file.close();
    QTest::mouseClick(w.TestButton, Qt::LeftButton); // an old entry, replaced by the import

    bool sent = false;
    bool shownDuringImport = false;
    QTimer player;
    player.setInterval(1);
    connect(&player, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Played while the file is still being chosen, which is part of the import: the two
        // are in the log before its reading starts, however fast the machine reads.
        if (qobject_cast<QFileDialog *>(modal) != nullptr && !sent) {
            sent = m_keyboard.send({0xB1, 7, 99}) && m_keyboard.send({0x92, 67, 80});
        }
        const bool reading = qobject_cast<QProgressDialog *>(modal) != nullptr;
        shownDuringImport = shownDuringImport || (reading && w.List1->count() == 3);
    });
    player.start();
    typeIntoNextOpenDialog(this, path);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    player.stop();

    QVERIFY(sent);
    QVERIFY(shownDuringImport);
    QCOMPARE(w.List1->count(), kEvents + 2);
    QCOMPARE(w.List1->itemText(kEvents - 1), line("Program Change", 192, 5, 0, 1));
    QCOMPARE(w.List1->itemText(kEvents), line("Control Change", 177, 7, 99, 2));
    QCOMPARE(w.List1->itemText(kEvents + 1), line("Note ON", 146, 67, 80, 3));
    QCOMPARE(w.TxtDecimal1->text(), QStringLiteral("146"));
    QCOMPARE(w.TxtDecimal2->text(), QStringLiteral("67"));
    QCOMPARE(w.TxtDecimal3->text(), QStringLiteral("80"));
}

// While the window takes in nothing (here the test holds its thread), a source sends more
// than the receive queue holds: the log keeps what fitted, and the source and the log say how
// many were lost.
void ReceiveJackTest::overflowingTheQueueIsCountedAndShown()
{
    ZEMBRITA &w = *m_window;
    constexpr int kSent = 80'000;
    constexpr int kQueued = 65'536; // the queue's room
    const int before = w.List1->count();
    for (int i = 0; i < kSent; ++i) {
        const std::vector<std::uint8_t> note{0x90, static_cast<std::uint8_t>(i % 128), 64};
        while (!m_keyboard.send(note)) {
            QVERIFY(m_keyboard.waitUntilSent(5s));
        }
    }
    QVERIFY(m_keyboard.waitUntilSent(30s));
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), before + kQueued, 5000);
    const QString lost =
        QStringLiteral("\n%1 received messages lost since Empty List").arg(kSent - kQueued);
    QVERIFY2(w.sourceBox->toolTip().contains(lost), qPrintable(w.sourceBox->toolTip()));
    QVERIFY2(w.List1->toolTip().contains(lost), qPrintable(w.List1->toolTip()));
    // The lines kept are the first ones sent, in order.
    QCOMPARE(w.List1->itemText(before + kQueued - 1),
             line("Note ON", 144, (kQueued - 1) % 128, 64, 1));

    // "Empty List" starts the count again.
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    QVERIFY(!w.sourceBox->toolTip().contains(QStringLiteral("lost")));
    QVERIFY(!w.List1->toolTip().contains(QStringLiteral("lost")));
}

// Another client late on a server that waits for every client (as the tests' servers do):
// every cycle reaches the program whole, so nothing is lost and neither the source nor the log
// says the system was too busy.
void ReceiveJackTest::aClientLateElsewhereLosesNothingAndSaysNothing()
{
    ZEMBRITA &w = *m_window;
    LateClient late;
    QVERIFY(late.open());
    // A client joining may itself make a cycle late, in the cycle the graph changes: the count
    // starts once the server has run the new client in a few cycles, its notification of
    // that cycle long delivered.
    QVERIFY(QTest::qWaitFor([&] { return late.cycles() >= 10; }, 5000));
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    late.beLateOnce();
    QVERIFY(QTest::qWaitFor([&] { return late.wasLate(); }, 5000));
    // Long enough for a count to reach the window, which looks on a timer.
    QTest::qWait(500);
    QVERIFY2(!w.sourceBox->toolTip().contains(QStringLiteral("too busy")),
             qPrintable(w.sourceBox->toolTip()));
    QVERIFY2(!w.List1->toolTip().contains(QStringLiteral("too busy")),
             qPrintable(w.List1->toolTip()));
}

namespace {

// The numbered messages: polyphonic key pressure, channel, key and pressure giving 18 bits.
constexpr int kNumbers = 1 << 18;

std::vector<std::uint8_t> numbered(int number)
{
    return {static_cast<std::uint8_t>(0xA0 | (number >> 14)),
            static_cast<std::uint8_t>((number >> 7) & 0x7F),
            static_cast<std::uint8_t>(number & 0x7F)};
}

// The number of a logged line of a numbered message; -1 for any other line.
int numberOfLine(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char('\t'));
    const int status = fields.size() >= 4 ? fields[1].toInt() : 0;
    if (status < 0xA0 || status > 0xAF) {
        return -1;
    }
    return ((status & 0x0F) << 14) | (fields[2].toInt() << 7) | fields[3].toInt();
}

// The number of a numbered message as a receiver got it.
int numberOfMessage(const Bytes &message)
{
    return (message[0] & 0x0F) << 14 | message[1] << 7 | message[2];
}

} // namespace

// A source sends numbered messages while three imports run through the real dialog: one that
// finishes, one cancelled half way, one that finishes. An independent receiver listens to the
// same source. Every message it got is in the log once and in the order sent, or the source's
// tooltip counts it as lost. A finished import replaces the log as it was at the click on
// "Import SMF", keeping what arrived from then on: the test reads the log just before each click.
void ReceiveJackTest::numberedStreamDuringImportsIsLoggedOnceInOrderOrCounted()
{
    ZEMBRITA &w = *m_window;
    JackMidiReceiver witness;
    QVERIFY(witness.open("witness-" + std::to_string(getpid())));
    QVERIFY(witness.connectFrom(m_keyboard.portName()));
    QTemporaryDir dir;
    const QString shortFile = dir.filePath(QStringLiteral("short.mid"));
    const QString longFile = dir.filePath(QStringLiteral("long.mid"));
    for (const auto &[path, events] : {std::pair{shortFile, 1'000'000}, {longFile, 15'000'000}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(programChangesSmf(events)) > 0);
    }

    std::vector<int> logged;     // the numbers read off the log, in its order
    std::size_t alreadyRead = 0; // numbered lines in the log now that are in `logged`
    const auto readLog = [&] {
        std::size_t seen = 0;
        for (int row = 0; row < w.List1->count(); ++row) {
            const int number = numberOfLine(w.List1->itemText(row));
            if (number >= 0 && ++seen > alreadyRead) {
                logged.push_back(number);
            }
        }
        alreadyRead = seen;
    };

    int next = 0;
    QTimer source;
    source.setInterval(2);
    connect(&source, &QTimer::timeout, this, [&] {
        for (int burst = 0; burst < 8 && next < kNumbers; ++burst) {
            if (m_keyboard.send(numbered(next))) {
                ++next;
            }
        }
    });
    source.start();
    // The stream runs before the first import: its first message is in the log.
    QTRY_VERIFY_WITH_TIMEOUT(w.List1->count() > 0, 5000);

    bool cancelling = false;
    bool cancelled = false;
    QTimer canceller;
    canceller.setInterval(5);
    connect(&canceller, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (cancelling && !cancelled && dialog != nullptr && dialog->value() >= 300) {
            cancelled = true;
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        }
    });
    canceller.start();
    for (const QString &path : {shortFile, longFile, shortFile}) {
        cancelling = path == longFile;
        auto *answer = new QTimer(this);
        answer->setInterval(10);
        connect(answer, &QTimer::timeout, this, [&, answer, path] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            answer->stop();
            answer->deleteLater();
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            fileName->setText(path);
            QTest::keyClick(fileName, Qt::Key_Return);
        });
        answer->start();
        readLog();
        QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
        if (!cancelling) {
            alreadyRead = 0; // the finished import replaced the log
        }
        QTest::qWait(200);
    }
    canceller.stop();
    source.stop();
    QVERIFY(cancelled);
    QVERIFY(m_keyboard.waitUntilSent(10s));
    const std::size_t sent = static_cast<std::size_t>(next);
    // The witness may itself miss what a late cycle dropped; the log is held to what it heard.
    const std::vector<Bytes> heard = witness.waitForMessages(sent, 10s);
    // The log has taken the stream in once the last message heard is its last line, unless
    // the queue lost that one: then the counts below must say so.
    const bool lastHeardLogged = QTest::qWaitFor(
        [&] {
            return !heard.empty() && w.List1->count() > 0 &&
                   numberOfLine(w.List1->itemText(w.List1->count() - 1)) ==
                       numberOfMessage(heard.back());
        },
        5000);
    readLog();

    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(w.midiOutPort());
    QVERIFY(mapper != nullptr);
    const std::uint64_t counted = mapper->lost() + mapper->missed().jackCycles;
    for (std::size_t index = 1; index < logged.size(); ++index) {
        QVERIFY2(logged[index] > logged[index - 1],
                 qPrintable(QStringLiteral("%1 logged after %2: again or out of order")
                                .arg(logged[index])
                                .arg(logged[index - 1])));
    }
    std::size_t missing = 0;
    for (const Bytes &message : heard) {
        missing +=
            std::binary_search(logged.begin(), logged.end(), numberOfMessage(message)) ? 0 : 1;
    }
    QVERIFY2(lastHeardLogged || counted > 0,
             "the last message heard is not the log's last line, and none was counted lost");
    QVERIFY2(missing == 0 || counted > 0,
             qPrintable(QStringLiteral("%1 of the %2 messages heard not logged and not counted")
                            .arg(missing)
                            .arg(heard.size())));
    QVERIFY2(heard.size() > sent / 2, "the witness hardly heard the stream");
    QVERIFY2(logged.size() > sent / 2, "the stream hardly reached the log");
}

QTEST_MAIN(ReceiveJackTest)
#include "receive_jack_test.moc"
