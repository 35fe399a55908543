// The destination and source controls against the kernel's ALSA sequencer and its virtual
// MIDI devices: the user picks a device with the mouse, "Test" reaches it byte for byte, a
// device unplugged while chosen shows as gone and is taken again when it returns, and what a
// device sends is logged and never sent on. A list of System Exclusive messages goes out to a
// device at a cable's pace, whole, and one longer than the sequencer carries is refused. The
// monitor names the exact device each message came from.
#include "monitor_core/row_columns.h"
#include "window/monitor/monitor_window.h"
#include "window/sysex_window/sysex_window.h"
#include "window/zembrita.h"

#include "bytes.h"
#include "log_text.h"
#include "mapper/midi_mapper.h"
#include "modal_watcher.h"
#include "virmidi.h"
#include "window_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace velbrin::test;
using namespace std::chrono_literals;

namespace {

// What "Test" sends with the composer untouched: Note ON, middle C, velocity 100.
const Bytes kTestMessage{0x90, 0x3C, 0x64};

// A System Exclusive message of `length` bytes under the non-commercial ID 7D, its data bytes
// counting up so that a byte out of place shows.
Bytes nonCommercialMessage(std::size_t length)
{
    Bytes message{0xF0, 0x7D};
    while (message.size() + 1 < length) {
        message.push_back(static_cast<std::uint8_t>(message.size() & 0x7F));
    }
    message.push_back(0xF7);
    return message;
}

// The control of `window` whose accessible name is `name`; null when there is none.
template <class Widget> Widget *named(QWidget *window, const QString &name)
{
    for (Widget *widget : window->findChildren<Widget *>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

class AlsaDevicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void chosenWithTheMouseTestArrivesByteForByte();
    void unpluggedWhileChosenShowsGoneAndIsTakenAgainWhenBack();
    void whatADeviceSendsIsLoggedAndNotSentOn();
    void aSysExListGoesWholeAndALongerMessageIsRefused();
    void theMonitorShowsWhatADeviceSendsAndWhatGoesToAnother();

private:
    // Shows the window and waits until start-up is through and its notice, if any, answered:
    // a notice that comes while the user has a list open closes the list under the pointer.
    void showSettled(ZEMBRITA &window);
    // Waits until `control` lists `name`, opens its list with the mouse and clicks that entry.
    // Picks `name` in `control` with the mouse and waits for the mapper to make the choice:
    // it does so on its own thread, and a user's next click comes long after.
    static void chooseWithTheMouse(ZEMBRITA &window, QComboBox *control, const std::string &name);
    // Opens the System Exclusive window from the menu of the "Sysex" button, as a user does;
    // null when it did not open.
    static SysExWindow *openSysExWindow(ZEMBRITA &window);

    int m_card = 0;
    bool m_unplugged = false;
    // Here nothing opens at start-up unless a synthesizer does: the notice saying so is
    // answered as a user would, so the window goes on.
    std::unique_ptr<ModalWatcher> m_notices;
};

void AlsaDevicesTest::initTestCase()
{
    const bool required = insideAlsaMachine();
    if (!std::filesystem::exists("/dev/snd/seq")) {
        if (required) {
            QFAIL("the ALSA test machine has no sequencer (/dev/snd/seq)");
        }
        QSKIP("this machine has no ALSA sequencer (/dev/snd/seq)");
    }
    const std::optional<int> card = virmidiCard();
    if (!card) {
        if (required) {
            QFAIL("the ALSA test machine has no virtual MIDI card");
        }
        QSKIP("no virtual MIDI card here (modprobe snd-virmidi)");
    }
    m_card = *card;
    // The remembered choice goes to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
}

void AlsaDevicesTest::init()
{
    m_notices = std::make_unique<ModalWatcher>();
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin")).clear();
}

void AlsaDevicesTest::cleanup()
{
    // The next test needs the card back, whatever failed.
    if (m_unplugged && plugVirmidi(true)) {
        m_unplugged = false;
    }
    m_notices.reset();
}

void AlsaDevicesTest::showSettled(ZEMBRITA &window)
{
    QVERIFY(showStarted(window));
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    QVERIFY(mapper != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(mapper->startupResult().has_value(), 10000);
    if (*mapper->startupResult() != velbrin::kMidiOk) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_notices->seen().isEmpty(), 5000);
    }
}

void AlsaDevicesTest::chooseWithTheMouse(ZEMBRITA &window, QComboBox *control,
                                         const std::string &name)
{
    const QString data = QString::fromStdString(name);
    QVERIFY2(QTest::qWaitFor([&] { return control->findData(data) >= 0; }, 5000), name.c_str());
    QTest::mouseClick(control, Qt::LeftButton);
    QAbstractItemView *list = control->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list takes a release as quick as a double click's for the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = list->visualRect(list->model()->index(control->findData(data), 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    QCOMPARE(control->currentData().toString(), data);
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return control == window.sourceBox
                       ? mapper->currentSource().name == name
                       : mapper->currentDestination().name == name &&
                             mapper->destinationState() != velbrin::DestinationState::Opening;
        },
        5000));
}

SysExWindow *AlsaDevicesTest::openSysExWindow(ZEMBRITA &window)
{
    if (!chooseInButtonMenu(window, window.Panic, QStringLiteral("System Exclusive window"))) {
        return nullptr;
    }
    SysExWindow *sysex = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] { return (sysex = window.findChild<SysExWindow *>()) != nullptr; }, 2000);
    return opened ? sysex : nullptr;
}

void AlsaDevicesTest::chosenWithTheMouseTestArrivesByteForByte()
{
    RawMidiDevice chosen(m_card, 1);
    RawMidiDevice other(m_card, 2);
    QVERIFY(chosen.opened() && other.opened());
    ZEMBRITA window;
    showSettled(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    chooseWithTheMouse(window, window.destinationBox, virmidiPortName(m_card, 1));
    QCOMPARE(window.destinationBox->currentText(),
             QString::fromStdString(virmidiPortText(m_card, 1)));

    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(chosen.read(kTestMessage.size() + 1, 2s), kTestMessage);
    // Once more: the device's line carries the repeated status as running status.
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(chosen.read(kTestMessage.size(), 2s), (Bytes{0x3C, 0x64}));
    QVERIFY(other.read(1, 200ms).empty());
}

void AlsaDevicesTest::unpluggedWhileChosenShowsGoneAndIsTakenAgainWhenBack()
{
    const std::string reason = cannotReplugVirmidi();
    if (!reason.empty()) {
        if (insideAlsaMachine()) {
            QFAIL(reason.c_str());
        }
        QSKIP(reason.c_str());
    }
    const std::string device = virmidiPortName(m_card, 1);
    const QString deviceText = QString::fromStdString(virmidiPortText(m_card, 1));
    ZEMBRITA window;
    showSettled(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    chooseWithTheMouse(window, window.destinationBox, device);
    QVERIFY(window.sourceBox->findData(QString::fromStdString(device)) >= 0);

    QVERIFY(plugVirmidi(false));
    m_unplugged = true;
    QTRY_COMPARE_WITH_TIMEOUT(window.destinationBox->currentText(),
                              deviceText + QStringLiteral(" — gone"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(window.sourceBox->findData(QString::fromStdString(device)) < 0, 5000);
    // The window goes on working: Test still logs.
    const int logged = window.List1->count();
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(window.List1->count(), logged + 1);

    QElapsedTimer sinceBack;
    QVERIFY(plugVirmidi(true));
    sinceBack.start();
    m_unplugged = false;
    QTRY_COMPARE_WITH_TIMEOUT(window.destinationBox->currentText(), deviceText, 5000);
    qInfo("the device was taken again %lld ms after it came back", sinceBack.elapsed());
    QTRY_VERIFY_WITH_TIMEOUT(window.sourceBox->findData(QString::fromStdString(device)) >= 0, 5000);
    RawMidiDevice back(m_card, 1);
    QVERIFY(back.opened());
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(back.read(kTestMessage.size() + 1, 2s), kTestMessage);
}

void AlsaDevicesTest::whatADeviceSendsIsLoggedAndNotSentOn()
{
    RawMidiDevice keyboard(m_card, 2);
    RawMidiDevice destination(m_card, 3);
    QVERIFY(keyboard.opened() && destination.opened());
    ZEMBRITA window;
    showSettled(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    chooseWithTheMouse(window, window.destinationBox, virmidiPortName(m_card, 3));
    chooseWithTheMouse(window, window.sourceBox, virmidiPortName(m_card, 2));
    const int before = window.List1->count();

    // Running status, a SysEx and a clock between channel messages, as a keyboard sends them.
    QVERIFY(keyboard.write(
        {0x90, 60, 100, 62, 90, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF8, 0xB3, 7, 100, 0xC9, 5}));
    QTRY_COMPARE_WITH_TIMEOUT(window.List1->count(), before + 5, 5000);
    const QStringList expected{
        line("Note ON", 144, 60, 100, 1),       line("Note ON", 144, 62, 90, 1),       sysExLine(6),
        line("Control Change", 179, 7, 100, 4), line("Program Change", 201, 5, 0, 10),
    };
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(window.List1->itemText(before + i), expected[i]);
    }
    QTRY_VERIFY(window.sourceBox->toolTip().contains(QStringLiteral("\n1 other messages")));
    QVERIFY(destination.read(1, 300ms).empty());
    QVERIFY(keyboard.read(1, 100ms).empty());
}

void AlsaDevicesTest::aSysExListGoesWholeAndALongerMessageIsRefused()
{
    RawMidiDevice chosen(m_card, 1);
    QVERIFY(chosen.opened());
    ZEMBRITA window;
    showSettled(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    chooseWithTheMouse(window, window.destinationBox, virmidiPortName(m_card, 1));
    SysExWindow *sysex = openSysExWindow(window);
    QVERIFY(sysex != nullptr);
    // The longest message one sequencer event carries to a device, 4,096 bytes, and a short one.
    const Bytes longest = nonCommercialMessage(4096);
    const Bytes identityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    sysex->addMessage(longest);
    sysex->addMessage(identityRequest);
    QTest::mouseClick(named<QPushButton>(sysex, QStringLiteral("Send all")), Qt::LeftButton);
    // A device's port may have a cable behind it: the list goes at a cable's pace.
    QVERIFY(named<QCheckBox>(sysex, QStringLiteral("No faster than a MIDI cable"))->isChecked());
    Bytes both = longest;
    both.insert(both.end(), identityRequest.begin(), identityRequest.end());
    QCOMPARE(chosen.read(both.size() + 1, 30s), both);
    auto *status = named<QLabel>(sysex, QStringLiteral("Status"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("2 messages sent."), 10000);

    // One byte more is refused before anything goes out, with the limit and the way on.
    sysex->addMessage(nonCommercialMessage(4097));
    const qsizetype noticesBefore = m_notices->seen().size();
    QTest::mouseClick(named<QPushButton>(sysex, QStringLiteral("Send all")), Qt::LeftButton);
    QTRY_COMPARE(m_notices->seen().size(), noticesBefore + 1);
    const QString said = m_notices->seen().back().text;
    QVERIFY2(said.contains(QStringLiteral("Message 3 is 4097 bytes long")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("at most 4096 bytes in one piece")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Nothing was sent")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("pieces of 4,096 bytes at most")), qPrintable(said));
    QVERIFY(chosen.read(1, 500ms).empty());
}

void AlsaDevicesTest::theMonitorShowsWhatADeviceSendsAndWhatGoesToAnother()
{
#if defined(__SANITIZE_ADDRESS__)
    // Qt 6.4's raster engine read past an image drawing the monitor's table header under the
    // address sanitizer in the emulated machine; the plain run covers the monitor here, and its
    // JACK tests run under the sanitizers.
    QSKIP("the monitor's drawing under the address sanitizer in the emulated machine");
#endif
    RawMidiDevice keyboard(m_card, 2);
    RawMidiDevice destination(m_card, 3);
    QVERIFY(keyboard.opened() && destination.opened());
    ZEMBRITA window;
    showSettled(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    chooseWithTheMouse(window, window.destinationBox, virmidiPortName(m_card, 3));
    chooseWithTheMouse(window, window.sourceBox, virmidiPortName(m_card, 2));
    chooseInLogMenu(window, QStringLiteral("Monitor…"));
    QTRY_VERIFY(window.monitorWindow() != nullptr && window.monitorWindow()->isVisible());
    MonitorWindow &monitor = *window.monitorWindow();
    const QAbstractItemModel &rows = *monitor.table->model();
    const auto cell = [&rows](int row, velbrin::Column column) {
        return rows.data(rows.index(row, static_cast<int>(column))).toString();
    };

    // A clock between two notes in running status: recorded, and hidden until asked for.
    QVERIFY(keyboard.write({0x90, 60, 100, 0xF8, 62, 90}));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.feed().rows().size(), std::size_t(3), 5000);
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(cell(0, velbrin::Column::Bytes), QStringLiteral("90 3C 64"));
    QCOMPARE(cell(1, velbrin::Column::Bytes), QStringLiteral("90 3E 5A"));
    // The sequencer's own name of the device's port, client and port.
    const QString pair = QStringLiteral("%1-2").arg(m_card);
    QCOMPARE(cell(0, velbrin::Column::Port),
             QStringLiteral("in Virtual Raw MIDI %1:VirMIDI %1").arg(pair));
    QTest::mouseClick(monitor.hideClockBox, Qt::LeftButton);
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(cell(1, velbrin::Column::Bytes), QStringLiteral("F8"));

    // The composer shows the last note received; "Test" sends it to the other device.
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(destination.read(3, 5s), (Bytes{0x90, 62, 90}));
    QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), 4, 5000);
    QCOMPARE(cell(3, velbrin::Column::Port),
             QStringLiteral("out ") + QString::fromStdString(virmidiPortText(m_card, 3)));
    QCOMPARE(cell(3, velbrin::Column::Bytes), QStringLiteral("90 3E 5A"));
}

QTEST_MAIN(AlsaDevicesTest)
#include "alsa_devices_test.moc"
