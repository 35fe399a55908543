// The monitor against a real JACK server: a source client sends known bytes, the window sends
// with "Test", and the monitor is opened, filtered, paused, cleared and exported with real
// clicks and keys.
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "modal_watcher.h"
#include "monitor_core/row_columns.h"
#include "window/monitor/monitor_model.h"
#include "window/monitor/monitor_window.h"
#include "window/monitor/packet_view.h"
#include "window_support.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using namespace velbrin::test;
using namespace std::chrono_literals;

namespace {

QString cell(const MonitorWindow &monitor, int row, velbrin::Column column)
{
    const QAbstractItemModel *model = monitor.table->model();
    return model->data(model->index(row, static_cast<int>(column))).toString();
}

// The rows shown whose bytes column is `hex`.
int rowsWithBytes(const MonitorWindow &monitor, const QString &hex)
{
    int count = 0;
    for (int row = 0; row < monitor.table->model()->rowCount(); ++row) {
        count += cell(monitor, row, velbrin::Column::Bytes) == hex ? 1 : 0;
    }
    return count;
}

QCheckBox *kindBox(const MonitorWindow &monitor, const QString &words)
{
    for (QCheckBox *box : monitor.kindBoxes) {
        if (box->text() == words) {
            return box;
        }
    }
    return nullptr;
}

} // namespace

class MonitorJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensFromTheLogMenuAndByItsShortcutAndIsNotModal();
    void showsWhatComesInAndWhatGoesOutWithWhatItMeans();
    void showsAMalformedStreamAsItCame();
    void sleepsWhileNothingComesAndWakesForWhatComesAndGoes();
    void filtersByKindChannelClockAndText();
    void pauseKeepsRecordingAndClearForgetsTheRows();
    void theClockLineSaysTempoAndTransport();
    void middleCIsAChoiceTheTooltipsFollowAndTheNextStartKeeps();
    void theSelectedMessageIsShownAsPacketsBitByBit();
    void exportsWhatIsShownAsCsvAndText();
    void isExposedToAssistiveTechnology();

private:
    void startWindow();
    // Opens the monitor with Ctrl+M on the main window.
    MonitorWindow &openMonitor();
    void send(const std::vector<Bytes> &events);

    JackTestServer m_server;
    JackMidiReceiver m_peer; // the destination on the output
    JackMidiSender m_keyboard;
    std::unique_ptr<ZEMBRITA> m_window;
};

void MonitorJackTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void MonitorJackTest::init()
{
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).clear();
    QVERIFY2(m_server.start(), m_server.error().c_str());
    // The peer has a synthesizer's shape, audio outputs beside its MIDI input, so that
    // start-up takes it unasked.
    QVERIFY(m_peer.open({}, true));
    QVERIFY(m_keyboard.open({}, true));
    startWindow();
    QTRY_COMPARE_WITH_TIMEOUT(m_keyboard.connectionCount(), 1, 5000);
}

void MonitorJackTest::startWindow()
{
    m_window = std::make_unique<ZEMBRITA>();
    QVERIFY(showStarted(*m_window));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.connectionCount(), 1, 5000);
}

void MonitorJackTest::cleanup()
{
    m_window.reset();
    m_keyboard.close();
    m_peer.close();
    m_server.stop();
}

MonitorWindow &MonitorJackTest::openMonitor()
{
    QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
    MonitorWindow *monitor = m_window->monitorWindow();
    [&] { QTRY_VERIFY(monitor != nullptr && monitor->isVisible()); }();
    return *monitor;
}

void MonitorJackTest::send(const std::vector<Bytes> &events)
{
    for (const Bytes &event : events) {
        QVERIFY(m_keyboard.send(event));
    }
    QVERIFY(m_keyboard.waitUntilSent(5s));
}

void MonitorJackTest::opensFromTheLogMenuAndByItsShortcutAndIsNotModal()
{
    ZEMBRITA &w = *m_window;
    QCOMPARE(w.monitorWindow(), nullptr);
    // The menu shows the entry with its shortcut.
    QString shortcutShown;
    QTimer::singleShot(50, &w, [&shortcutShown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Monitor…")) {
                shortcutShown = action->isShortcutVisibleInContextMenu()
                                    ? action->shortcut().toString()
                                    : QString();
            }
        }
        menu->close();
    });
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {},
                      w.List1->viewport()->mapTo(&w, QPoint(30, 5)));
    QTRY_COMPARE(shortcutShown, QStringLiteral("Ctrl+M"));

    chooseInLogMenu(w, QStringLiteral("Monitor…"));
    QTRY_VERIFY(w.monitorWindow() != nullptr && w.monitorWindow()->isVisible());
    MonitorWindow *monitor = w.monitorWindow();
    QCOMPARE(monitor->windowTitle(), QStringLiteral("Monitor"));
    QVERIFY(monitor->isWindow());
    QVERIFY(!monitor->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The main window keeps working beside it: "Test" sends, and the monitor shows it.
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(m_peer.waitForMessages(1, 5s).size(), std::size_t(1));
    QTRY_COMPARE(rowsWithBytes(*monitor, QStringLiteral("90 3C 64")), 1);

    // Closed and opened again with the shortcut: the same window, its rows kept.
    monitor->close();
    QVERIFY(!monitor->isVisible());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(&openMonitor(), monitor);
    QCOMPARE(rowsWithBytes(*monitor, QStringLiteral("90 3C 64")), 1);
}

void MonitorJackTest::showsWhatComesInAndWhatGoesOutWithWhatItMeans()
{
    MonitorWindow &monitor = openMonitor();
    send({{0x90, 60, 100},
          {0x90, 60, 0},
          // Pitch Bend Sensitivity (RPN 0/0) of 12 semitones, then the bend at its highest.
          {0xB0, 101, 0},
          {0xB0, 100, 0},
          {0xB0, 6, 12},
          {0xB0, 38, 0},
          {0xE0, 0x7F, 0x7F},
          {0xC9, 0},
          {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 9, 5000);
    // The one port connected to the program's input, as JACK names it.
    const QString keyboard = QStringLiteral("in ") + QString::fromStdString(m_keyboard.portName());
    for (int row = 0; row < 9; ++row) {
        QCOMPARE(cell(monitor, row, velbrin::Column::Port), keyboard);
    }
    QCOMPARE(cell(monitor, 0, velbrin::Column::Bytes), QStringLiteral("90 3C 64"));
    QCOMPARE(cell(monitor, 0, velbrin::Column::Kind), QStringLiteral("Notes"));
    QCOMPARE(cell(monitor, 0, velbrin::Column::Channel), QStringLiteral("1"));
    QVERIFY(cell(monitor, 0, velbrin::Column::Meaning).contains(QStringLiteral("C4 (60)")));
    QCOMPARE(cell(monitor, 0, velbrin::Column::Delta), QString());
    QVERIFY(cell(monitor, 1, velbrin::Column::Delta).startsWith(QLatin1Char('+')));
    // A Note ON of velocity 0 is a note off.
    QVERIFY2(cell(monitor, 1, velbrin::Column::Meaning)
                 .contains(QStringLiteral("off"), Qt::CaseInsensitive),
             qPrintable(cell(monitor, 1, velbrin::Column::Meaning)));
    QVERIFY2(cell(monitor, 6, velbrin::Column::Meaning).contains(QStringLiteral("±12 semitones")),
             qPrintable(cell(monitor, 6, velbrin::Column::Meaning)));
    // Program 1 on channel 10: General MIDI 2's Standard drum kit.
    QCOMPARE(cell(monitor, 7, velbrin::Column::Channel), QStringLiteral("10"));
    QVERIFY2(cell(monitor, 7, velbrin::Column::Meaning).contains(QStringLiteral("Standard")),
             qPrintable(cell(monitor, 7, velbrin::Column::Meaning)));
    QCOMPARE(cell(monitor, 8, velbrin::Column::Kind), QStringLiteral("System Exclusive"));
    QVERIFY2(cell(monitor, 8, velbrin::Column::Meaning)
                 .contains(QStringLiteral("General MIDI System On")),
             qPrintable(cell(monitor, 8, velbrin::Column::Meaning)));

    // What goes out: "Test" sends its Note ON to the destination.
    QTest::mouseClick(m_window->TestButton, Qt::LeftButton);
    const auto sent = m_peer.waitForMessages(1, 5s);
    QCOMPARE(sent.size(), std::size_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 10, 5000);
    QVERIFY2(cell(monitor, 9, velbrin::Column::Port).startsWith(QStringLiteral("out ")),
             qPrintable(cell(monitor, 9, velbrin::Column::Port)));
    // The row holds what the destination got, byte for byte: the composer showed the last
    // message received, Program Change 0 on channel 10, and "Test" sent that.
    QCOMPARE(sent[0], (Bytes{0xC9, 0x00}));
    QCOMPARE(cell(monitor, 9, velbrin::Column::Bytes), QStringLiteral("C9 00"));
    // The log took what it takes, and only that: the SysEx and the channel messages.
    QCOMPARE(m_window->List1->count(), 10);

    // With a second device's output connected too, JACK mixes both into the input's one
    // buffer: a row says the source chosen, which took them both.
    // JACK tells the program of a connection on a thread of its own, a moment after it was
    // made: the keyboard sends until a row says so.
    const auto portOnceSaid = [&](const QString &port) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            const int rows = monitor.table->model()->rowCount();
            send({{0x99, 36, 100}});
            [&] {
                QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), rows + 1, 5000);
            }();
            if (cell(monitor, rows, velbrin::Column::Port) == port) {
                return true;
            }
        }
        return false;
    };
    JackMidiSender pads;
    QVERIFY(pads.open({}, true));
    QTRY_COMPARE_WITH_TIMEOUT(pads.connectionCount(), 1, 5000);
    QVERIFY(portOnceSaid(QStringLiteral("in ") + m_window->sourceBox->currentText()));
    // Alone again: exact again.
    pads.close();
    QVERIFY(portOnceSaid(keyboard));
}

void MonitorJackTest::showsAMalformedStreamAsItCame()
{
    MonitorWindow &monitor = openMonitor();
    // MIDI 1.0: data bytes count only after their status, and a status byte ends the message
    // under way; F4, F5, F9 and FD are undefined, an F7 ends only a System Exclusive message
    // and a real-time byte may stand inside any message. Each JACK event here is one read of
    // the stream.
    send({{0x3C, 0x64},
          {0x90, 0x3C},
          {0xB0, 0x07, 0x64},
          {0xF0, 0x41, 0x10},
          {0x90, 0x3E, 0x64},
          {0xF7},
          {0xF4},
          {0xF0, 0x43, 0xF9, 0x10, 0xF7}});
    const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("3C 64"), QStringLiteral("data bytes with no status byte before them")},
        {QStringLiteral("90 3C B0"), QStringLiteral("cut short by the status byte B0")},
        {QStringLiteral("B0 07 64"), QString()},
        {QStringLiteral("F0 41 10 90"), QStringLiteral("the status byte 90 stands inside it")},
        {QStringLiteral("90 3E 64"), QString()},
        {QStringLiteral("F7"), QStringLiteral("F7 with no System Exclusive message before it")},
        {QStringLiteral("F4"), QStringLiteral("the status byte F4 is undefined in MIDI 1.0")},
        {QStringLiteral("F9"), QStringLiteral("the status byte F9 is undefined in MIDI 1.0")},
        {QStringLiteral("F0 43 10 F7"), QStringLiteral("1 real-time byte stood inside it")}};
    const int count = static_cast<int>(rows.size());
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), count, 5000);
    for (int row = 0; row < count; ++row) {
        const auto &[bytes, wrong] = rows[static_cast<std::size_t>(row)];
        QCOMPARE(cell(monitor, row, velbrin::Column::Bytes), bytes);
        const QString meaning = cell(monitor, row, velbrin::Column::Meaning);
        QVERIFY2(wrong.isEmpty() ? !meaning.contains(QStringLiteral(" — "))
                                 : meaning.contains(wrong),
                 qPrintable(meaning));
    }
    // The log shows the whole messages alone, as without a monitor.
    QCOMPARE(m_window->List1->count(), 3);

    // No kind hides a damaged piece: with notes, System Exclusive, system common and
    // real-time off, the pieces stay, the controller too, and the whole messages of those
    // kinds go.
    for (const QString &words : {QStringLiteral("Notes"), QStringLiteral("System Exclusive"),
                                 QStringLiteral("System common"), QStringLiteral("Real-time")}) {
        QCheckBox *box = kindBox(monitor, words);
        QVERIFY2(box != nullptr, qPrintable(words));
        QTest::mouseClick(box, Qt::LeftButton);
    }
    const QStringList shown{QStringLiteral("3C 64"),    QStringLiteral("90 3C B0"),
                            QStringLiteral("B0 07 64"), QStringLiteral("F0 41 10 90"),
                            QStringLiteral("F7"),       QStringLiteral("F4"),
                            QStringLiteral("F9")};
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), shown.size(), 5000);
    for (int row = 0; row < shown.size(); ++row) {
        QCOMPARE(cell(monitor, row, velbrin::Column::Bytes), shown[row]);
    }
}

void MonitorJackTest::sleepsWhileNothingComesAndWakesForWhatComesAndGoes()
{
    MonitorWindow &monitor = openMonitor();
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.awake(), 10000);
    send({{0x90, 60, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithBytes(monitor, QStringLiteral("90 3C 64")), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.awake(), 10000);
    // What goes out wakes it too: "Test" sends the composer's message.
    QTest::mouseClick(m_window->TestButton, Qt::LeftButton);
    QCOMPARE(m_peer.waitForMessages(1, 5s).size(), std::size_t(1));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.table->model()->rowCount() == 2, 5000);
    QVERIFY(cell(monitor, 1, velbrin::Column::Port).startsWith(QStringLiteral("out ")));
}

void MonitorJackTest::filtersByKindChannelClockAndText()
{
    MonitorWindow &monitor = openMonitor();
    QVERIFY(monitor.hideClockBox->isChecked());
    send({{0xF8}, {0xFE}, {0x90, 60, 100}, {0x93, 62, 100}, {0xB0, 7, 100}, {0xFA}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.feed().rows().size(), std::size_t(6), 5000);
    QCOMPARE(monitor.table->model()->rowCount(), 4);
    // Clock, active sensing and Start are recorded, and not logged: the log's menu did not ask
    // for system messages. They are counted as left out of the log, as with no monitor open.
    QCOMPARE(m_window->List1->count(), 3);
    QTRY_VERIFY2(m_window->sourceBox->toolTip().contains(QStringLiteral("\n3 other messages")),
                 qPrintable(m_window->sourceBox->toolTip()));

    QTest::mouseClick(monitor.hideClockBox, Qt::LeftButton);
    QCOMPARE(monitor.table->model()->rowCount(), 6);
    QCOMPARE(cell(monitor, 0, velbrin::Column::Bytes), QStringLiteral("F8"));
    QCOMPARE(cell(monitor, 0, velbrin::Column::Kind), QStringLiteral("Real-time"));
    QTest::mouseClick(monitor.hideClockBox, Qt::LeftButton);

    QTest::mouseClick(kindBox(monitor, QStringLiteral("Notes")), Qt::LeftButton);
    QCOMPARE(monitor.table->model()->rowCount(), 2);
    QCOMPARE(cell(monitor, 0, velbrin::Column::Bytes), QStringLiteral("B0 07 64"));
    QTest::mouseClick(kindBox(monitor, QStringLiteral("Notes")), Qt::LeftButton);

    // Channel 4 (status 0x93), and Start, which has no channel.
    QVERIFY(openDropDown(monitor.channelBox));
    QVERIFY(pickInDropDown(monitor.channelBox, monitor.channelBox->findText(QStringLiteral("4"))));
    QCOMPARE(monitor.table->model()->rowCount(), 2);
    QCOMPARE(cell(monitor, 0, velbrin::Column::Bytes), QStringLiteral("93 3E 64"));
    QCOMPARE(cell(monitor, 1, velbrin::Column::Bytes), QStringLiteral("FA"));
    QVERIFY(openDropDown(monitor.channelBox));
    QVERIFY(pickInDropDown(monitor.channelBox, 0));

    QTest::mouseClick(monitor.searchBox, Qt::LeftButton);
    QTest::keyClicks(monitor.searchBox, QStringLiteral("volume"));
    QCOMPARE(monitor.table->model()->rowCount(), 1);
    QCOMPARE(cell(monitor, 0, velbrin::Column::Bytes), QStringLiteral("B0 07 64"));
    // What comes while a search stands is filtered too.
    send({{0xB2, 7, 1}, {0x90, 61, 1}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 2, 5000);
    QCOMPARE(cell(monitor, 1, velbrin::Column::Bytes), QStringLiteral("B2 07 01"));
}

void MonitorJackTest::pauseKeepsRecordingAndClearForgetsTheRows()
{
    MonitorWindow &monitor = openMonitor();
    send({{0x90, 60, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 1, 5000);
    QTest::mouseClick(monitor.pauseButton, Qt::LeftButton);
    QCOMPARE(monitor.pauseButton->text(), QStringLiteral("Resume"));
    send({{0x90, 62, 100}, {0x90, 64, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.feed().rows().size(), std::size_t(3), 5000);
    QTest::qWait(100);
    QCOMPARE(monitor.table->model()->rowCount(), 1);
    QVERIFY2(monitor.keptLine->text().contains(QStringLiteral("Paused: 2 recorded since")),
             qPrintable(monitor.keptLine->text()));
    QTest::mouseClick(monitor.pauseButton, Qt::LeftButton);
    QCOMPARE(monitor.table->model()->rowCount(), 3);
    QCOMPARE(cell(monitor, 2, velbrin::Column::Bytes), QStringLiteral("90 40 64"));
    QVERIFY(!monitor.keptLine->text().contains(QStringLiteral("Paused")));

    QTest::mouseClick(monitor.clearButton, Qt::LeftButton);
    QCOMPARE(monitor.table->model()->rowCount(), 0);
    QCOMPARE(monitor.feed().rows().size(), std::size_t(0));
    QVERIFY2(monitor.keptLine->text().startsWith(QStringLiteral("0 shown of 0 kept (the last "
                                                                "100000 are kept)")),
             qPrintable(monitor.keptLine->text()));
    send({{0x80, 60, 0}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 1, 5000);
}

void MonitorJackTest::theClockLineSaysTempoAndTransport()
{
    MonitorWindow &monitor = openMonitor();
    QCOMPARE(monitor.clockLine->text(), QStringLiteral("No MIDI clock"));
    // Song position 8 MIDI beats (two quarter notes), Start, and clocks 20 ms apart: 125 BPM
    // as 60 s / (24 × 20 ms), within what one JACK period moves an arrival.
    send({{0xF2, 8, 0}});
    QTRY_VERIFY_WITH_TIMEOUT(monitor.clockLine->text().contains(QStringLiteral("song position 8 "
                                                                               "(2.00 quarter")),
                             5000);
    send({{0xFA}});
    for (int i = 0; i < 30; ++i) {
        QVERIFY(m_keyboard.send({0xF8}));
        QTest::qWait(20);
    }
    QVERIFY(m_keyboard.waitUntilSent(5s));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.clockLine->text().contains(QStringLiteral("BPM")), 5000);
    const QString line = monitor.clockLine->text();
    QVERIFY2(line.startsWith(QStringLiteral("Clock ")) && line.contains(QStringLiteral("playing")),
             qPrintable(line));
    const double bpm = line.section(QLatin1Char(' '), 1, 1).toDouble();
    QVERIFY2(bpm > 60.0 && bpm < 250.0, qPrintable(line));
    send({{0xFC}});
    QTRY_VERIFY_WITH_TIMEOUT(monitor.clockLine->text().contains(QStringLiteral("stopped")), 5000);
}

void MonitorJackTest::middleCIsAChoiceTheTooltipsFollowAndTheNextStartKeeps()
{
    MonitorWindow &monitor = openMonitor();
    QCOMPARE(monitor.middleCBox->currentText(), QStringLiteral("C4"));
    send({{0x90, 60, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 1, 5000);
    QVERIFY(openDropDown(monitor.middleCBox));
    QVERIFY(pickInDropDown(monitor.middleCBox, monitor.middleCBox->findText(QStringLiteral("C3"))));
    send({{0x90, 60, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 2, 5000);
    QVERIFY(cell(monitor, 0, velbrin::Column::Meaning).contains(QStringLiteral("C4 (60)")));
    QVERIFY2(cell(monitor, 1, velbrin::Column::Meaning).contains(QStringLiteral("C3 (60)")),
             qPrintable(cell(monitor, 1, velbrin::Column::Meaning)));
    // Data 1's tooltip in the main window names note 60 the same way once it is shown again.
    QTRY_VERIFY(m_window->TxtDecimal2->text() == QStringLiteral("60"));
    m_window->Command2_Click();
    QVERIFY2(m_window->TxtDecimal2->toolTip().contains(QStringLiteral("C3 (60)")),
             qPrintable(m_window->TxtDecimal2->toolTip()));

    m_window.reset();
    startWindow();
    MonitorWindow &again = openMonitor();
    QCOMPARE(again.middleCBox->currentText(), QStringLiteral("C3"));
}

void MonitorJackTest::theSelectedMessageIsShownAsPacketsBitByBit()
{
    MonitorWindow &monitor = openMonitor();
    send({{0x90, 60, 100}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 1, 5000);
    QVERIFY(monitor.midi1View->packets().empty());
    const QRect first = monitor.table->visualRect(monitor.table->model()->index(0, 3));
    QTest::mouseClick(monitor.table->viewport(), Qt::LeftButton, {}, first.center());
    // As MIDI 1.0 in a 32-bit packet: message type 2, group 0, status 90, note 3C, velocity 64.
    QCOMPARE(monitor.midi1View->packets().size(), std::size_t(1));
    QCOMPARE(monitor.midi1View->packets()[0].words, (std::vector<std::uint32_t>{0x20903C64}));
    // As MIDI 2.0: type 4, the note in the first word; velocity 100 up-scaled to 16 bits by
    // min-center-max: 100 << 9 = 0xC800, with its low six bits (36) repeated below: 0xC924.
    QCOMPARE(monitor.midi2View->packets().size(), std::size_t(1));
    QCOMPARE(monitor.midi2View->packets()[0].words,
             (std::vector<std::uint32_t>{0x40903C00, 0xC9240000}));
    // The bits are drawn: the first bit of the message type (0010) is 0, the third is 1.
    monitor.midi1View->repaint();
    const QImage drawn = monitor.midi1View->grab().toImage();
    const qreal ratio = monitor.midi1View->devicePixelRatioF();
    const auto fillAt = [&](int bit) {
        const QRect cell = monitor.midi1View->bitCell(0, bit);
        return drawn.pixelColor(QPoint(cell.left() + 3, cell.top() + 3) * ratio);
    };
    QCOMPARE(fillAt(0), fillAt(1));
    QVERIFY(fillAt(2) != fillAt(0));
    QVERIFY2(monitor.midi1View->accessibleDescription().contains(
                 QStringLiteral("bits 0–3 message type = 2")),
             qPrintable(monitor.midi1View->accessibleDescription()));

    // The keys move the selection, and the packets follow: a clock is one system packet.
    QTest::mouseClick(monitor.hideClockBox, Qt::LeftButton);
    send({{0xF8}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 2, 5000);
    monitor.table->setFocus();
    QTest::keyClick(monitor.table, Qt::Key_Down);
    QCOMPARE(monitor.midi1View->packets()[0].words, (std::vector<std::uint32_t>{0x10F80000}));
    QVERIFY(monitor.midi2View->packets().empty());
}

void MonitorJackTest::exportsWhatIsShownAsCsvAndText()
{
    MonitorWindow &monitor = openMonitor();
    send({{0xB0, 7, 100}, {0xF8}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.feed().rows().size(), std::size_t(2), 5000);
    QTemporaryDir dir;
    ModalWatcher watcher;
    watcher.chooseInNextFileDialog(dir.filePath(QStringLiteral("monitor")));
    QTest::mouseClick(monitor.exportCsvButton, Qt::LeftButton);
    QFile csv(dir.filePath(QStringLiteral("monitor.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(csv.exists(), 5000);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    // The header, the controller, and the end of the last line; the hidden clock is not there.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Time,Δ,Port,Bytes,Kind,Channel,Meaning"));
    QVERIFY2(lines[1].contains(QStringLiteral(",B0 07 64,Controllers,1,")), qPrintable(lines[1]));

    watcher.chooseInNextFileDialog(dir.filePath(QStringLiteral("monitor.txt")));
    QTest::mouseClick(monitor.exportTextButton, Qt::LeftButton);
    QFile text(dir.filePath(QStringLiteral("monitor.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(text.exists(), 5000);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QStringList textLines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(textLines.size(), 3);
    QVERIFY(textLines[0].startsWith(QStringLiteral("Time")));
    QVERIFY2(textLines[1].contains(QStringLiteral("B0 07 64")), qPrintable(textLines[1]));
}

void MonitorJackTest::isExposedToAssistiveTechnology()
{
    MonitorWindow &monitor = openMonitor();
    send({{0x90, 60, 100}, {0x80, 60, 0}});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.table->model()->rowCount(), 2, 5000);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&monitor);
    QVERIFY(window != nullptr);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Monitor"));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(monitor.table);
    QVERIFY(table != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), 2);
    QCOMPARE(cells->columnCount(), 7);
    QCOMPARE(cells->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("90 3C 64"));
    QCOMPARE(cells->columnDescription(6), QStringLiteral("Meaning"));
    // The filters by their words.
    const QStringList names{QStringLiteral("Hide clock and active sensing"),
                            QStringLiteral("Notes"), QStringLiteral("System Exclusive"),
                            QStringLiteral("Real-time")};
    QStringList found;
    for (QCheckBox *box : monitor.findChildren<QCheckBox *>()) {
        found << QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
    }
    for (const QString &name : names) {
        QVERIFY2(found.contains(name), qPrintable(found.join(QLatin1Char('|'))));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(monitor.searchBox)->text(QAccessible::Name),
             QStringLiteral("Search"));
    // A drop-down is labelled by the words beside it.
    for (const auto &[box, words] : {std::pair{monitor.channelBox, QStringLiteral("Channel")},
                                     std::pair{monitor.timeBox, QStringLiteral("Time")},
                                     std::pair{monitor.middleCBox, QStringLiteral("Middle C")}}) {
        const auto labels =
            QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), words);
    }
}

QTEST_MAIN(MonitorJackTest)
#include "monitor_jack_test.moc"
