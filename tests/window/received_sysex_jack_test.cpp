// What a device answers, against a real JACK server: System Exclusive replies and chosen
// system messages in the log, sent again from it, copied and saved.
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "log_text.h"
#include "modal_watcher.h"
#include "smf/smf_file.h"
#include "smf/smf_reader.h"
#include "smf_import_support.h"
#include "window/widgets/log_list_model.h"
#include "window_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <fstream>
#include <memory>
#include <variant>

using namespace velbrin::test;
using namespace std::chrono_literals;

namespace {

// Pixels from the list's inner left edge into the Data 1 column.
constexpr int kData1X = 152;

} // namespace

class ReceivedSysExJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sysExAcrossCyclesWithRealTimeInsideIsOneLine();
    void identityRequestAndReply();
    void systemMessagesAreLoggedByTheUsersChoice();
    void copyAndSave();

private:
    // Sends `events`, each in a process cycle of its own.
    void sendInCycles(const std::vector<Bytes> &events);
    QString tooltipOfRow(int row);

    JackTestServer m_server;
    JackMidiReceiver m_device;  // the destination: a device that takes the requests
    JackMidiSender m_deviceOut; // the same device's output, where its replies come from
    std::unique_ptr<ZEMBRITA> m_window;
};

void ReceivedSysExJackTest::init()
{
    QVERIFY2(m_server.start(), m_server.error().c_str());
    // A sound module: audio outputs beside its MIDI input, so start-up takes it.
    QVERIFY(m_device.open({}, true));
    QVERIFY(m_deviceOut.open({}, true));
    m_window = std::make_unique<ZEMBRITA>();
    m_window->Form_Load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_device.connectionCount(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_deviceOut.connectionCount(), 1, 5000);
    m_window->List1->clearItems();
}

void ReceivedSysExJackTest::cleanup()
{
    m_window.reset();
    m_deviceOut.close();
    m_device.close();
    m_server.stop();
}

void ReceivedSysExJackTest::sendInCycles(const std::vector<Bytes> &events)
{
    for (const Bytes &event : events) {
        QVERIFY(m_deviceOut.send(event));
        QVERIFY(m_deviceOut.waitUntilSent(5s));
    }
}

QString ReceivedSysExJackTest::tooltipOfRow(int row)
{
    QWidget *viewport = m_window->List1->viewport();
    const QPoint at = m_window->List1->entryRect(row).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void ReceivedSysExJackTest::sysExAcrossCyclesWithRealTimeInsideIsOneLine()
{
    ZEMBRITA &w = *m_window;
    // A Roland data set cut into three cycles, clocks standing inside it.
    sendInCycles(
        {{0xF0, 0x41, 0x10, 0x42}, {0xF8, 0x12, 0x40, 0x00, 0x7F, 0xF8}, {0x00, 0x41, 0xF7}});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 1, 5000);
    QCOMPARE(w.List1->itemText(0), sysExLine(11));
    // Its label stays within the Event Type column, clear of the status.
    QVERIFY(w.List1->fontMetrics().horizontalAdvance(QStringLiteral("System Exclusive:")) <
            LogLineDelegate::kColumnStops[1] - LogLineDelegate::kColumnStops[0]);
    // The clocks are left out by default, and counted.
    QTRY_VERIFY(w.sourceBox->toolTip().contains(QStringLiteral("\n2 other messages")));
    // What it is comes first: Roland's GS Reset, its checksum 41 right.
    QCOMPARE(tooltipOfRow(0),
             QStringLiteral("Roland Corporation: Data Set to 40 00 7F: 00, checksum right\n"
                            "F0 41 10 42 12 40 00 7F 00 41 F7"));

    // Clicking sends it again and puts it in the Sysex boxes.
    for (QLineEdit *box : w.SysTxt) {
        box->clear();
    }
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(0).center());
    const auto sent = m_device.waitForMessages(1, 5s);
    QCOMPARE(sent, (std::vector<Bytes>{
                       {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}));
    QStringList boxes;
    for (const QLineEdit *box : w.SysTxt) {
        boxes.append(box->text());
    }
    QCOMPARE(boxes.join(' '), QStringLiteral("F0 41 10 42 12 40 00 7F 00 41 F7"));

    // No value of it can be edited in place.
    QTest::mouseClick(w.List1->viewport(), Qt::RightButton, {},
                      QPoint(kData1X, w.List1->entryRect(0).center().y()));
    QVERIFY(!w.editorOpen());
    QVERIFY(!w.txtEdit->isVisible());

    // A message longer than the boxes leaves them as they are, and its tip is wrapped.
    Bytes dump(40, 0x55);
    dump.front() = 0xF0;
    dump.back() = 0xF7;
    sendInCycles({dump});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 2, 5000);
    QCOMPARE(w.List1->itemText(1), sysExLine(40));
    const QStringList tipLines = tooltipOfRow(1).split('\n');
    QCOMPARE(tipLines.size(), 4);
    // 55 is the ID of Suzuki Musical Instruments.
    QCOMPARE(tipLines[0], QStringLiteral("Suzuki Musical Instruments MFG. Co., Ltd."));
    QCOMPARE(tipLines[1], QStringLiteral("F0 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55"));
    QCOMPARE(tipLines[3], QStringLiteral("55 55 55 55 55 55 55 F7"));
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(1).center());
    QCOMPARE(m_device.waitForMessages(2, 5s).back(), dump);
    QCOMPARE(w.SysTxt[1]->text(), QStringLiteral("41"));
}

void ReceivedSysExJackTest::identityRequestAndReply()
{
    ZEMBRITA &w = *m_window;
    const QStringList request{"F0", "7E", "7F", "06", "01", "F7", "", "", "", "", ""};
    for (std::size_t i = 0; i < w.SysTxt.size(); ++i) {
        w.SysTxt[i]->setText(request[static_cast<qsizetype>(i)]);
    }
    QTest::mouseClick(w.Panic, Qt::LeftButton);
    // The device answers what it got with its identity.
    const auto got = m_device.waitForMessages(1, 5s);
    QCOMPARE(got, (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}));
    const Bytes reply{0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x42, 0x00,
                      0x19, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7};
    sendInCycles({reply});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 1, 5000);
    QCOMPARE(w.List1->itemText(0), sysExLine(15));
    QCOMPARE(
        tooltipOfRow(0),
        QStringLiteral("Universal Non-Real Time: Identity Reply: Roland Corporation, family 42 00, "
                       "member 19 00, software revision 00 01 00 00, device 10\n"
                       "F0 7E 10 06 02 41 42 00 19 00 00 01 00 00 F7"));
}

void ReceivedSysExJackTest::systemMessagesAreLoggedByTheUsersChoice()
{
    ZEMBRITA &w = *m_window;
    sendInCycles({{0xF2, 0x00, 0x08}, {0xFA}, {0xF8}, {0xFE}});
    QTRY_VERIFY(w.sourceBox->toolTip().contains(QStringLiteral("\n4 other messages")));
    QCOMPARE(w.List1->count(), 0);

    chooseInLogMenu(*m_window, QStringLiteral("log system messages"));
    sendInCycles({{0xF2, 0x00, 0x08}, {0xFA}, {0xF8}, {0xFE}, {0xF3, 0x05}});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 3, 5000);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("Song Position:  \t242\t0\t8\t"));
    QCOMPARE(w.List1->itemText(1), QStringLiteral("Start:  \t250\t\t\t"));
    QCOMPARE(w.List1->itemText(2), QStringLiteral("Song Select:  \t243\t5\t\t"));
    QTRY_VERIFY(w.sourceBox->toolTip().contains(QStringLiteral("\n6 other messages")));

    chooseInLogMenu(*m_window, QStringLiteral("log clock and active sensing"));
    sendInCycles({{0xF8}, {0xFE}});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 5, 5000);
    QCOMPARE(w.List1->itemText(3), QStringLiteral("Timing Clock:  \t248\t\t\t"));
    QCOMPARE(w.List1->itemText(4), QStringLiteral("Active Sensing:  \t254\t\t\t"));
    // A system line is sent again as it came.
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(0).center());
    QCOMPARE(m_device.waitForMessages(1, 5s), (std::vector<Bytes>{{0xF2, 0x00, 0x08}}));
}

void ReceivedSysExJackTest::copyAndSave()
{
    ZEMBRITA &w = *m_window;
    // A channel message 200 ms before a SysEx, and one composed with "Test".
    sendInCycles({{0x90, 60, 100}});
    QTest::qWait(200);
    sendInCycles({{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}});
    QTRY_COMPARE_WITH_TIMEOUT(w.List1->count(), 2, 5000);
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 3);
    const QString composed = w.List1->itemText(2);

    w.List1->setFocus();
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(1).center());
    QTest::keyClick(w.List1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             sysExLine(6) + QStringLiteral("\nF0 7E 7F 06 01 F7\n"));
    QTest::keyClick(w.List1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString all = line("Note ON", 144, 60, 100, 1) + '\n' + sysExLine(6) +
                        QStringLiteral("\nF0 7E 7F 06 01 F7\n") + composed + '\n';
    QCOMPARE(QApplication::clipboard()->text(), all);

    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("log.txt"));
    typeIntoNextOpenDialog(this, text);
    chooseInLogMenu(*m_window, QStringLiteral("Save log as text…"));
    QTRY_VERIFY(QFile::exists(text));
    QFile saved(text);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), all);

    const QString midi = folder.filePath(QStringLiteral("log.mid"));
    typeIntoNextOpenDialog(this, midi);
    chooseInLogMenu(*m_window, QStringLiteral("Save as MIDI file…"));
    QTRY_VERIFY(QFile::exists(midi));
    QFile midiFile(midi);
    QVERIFY(midiFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = midiFile.readAll();
    const velbrin::SmfReadResult read =
        velbrin::readSmf(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())),
                         velbrin::SysExListing::Listed);
    QVERIFY(std::holds_alternative<velbrin::SmfImport>(read));
    // The SysEx 200 ms (192 ticks) after the note, within the cycles that carried them.
    const int sysEx =
        static_cast<int>(bytes.indexOf(QByteArray("\xF0\x05\x7E\x7F\x06\x01\xF7", 7)));
    QVERIFY(sysEx > 0);
    const int ticks = (static_cast<unsigned char>(bytes[sysEx - 2]) & 0x7F) * 128 +
                      static_cast<unsigned char>(bytes[sysEx - 1]);
    QVERIFY2(ticks > 150 && ticks < 260, qPrintable(QString::number(ticks)));

    // Imported again as the import lists a file at start, the file gives its channel events
    // only; with "import System Exclusive" checked, the same lines, and the SysEx line its
    // bytes.
    const QStringList before{w.List1->itemText(0), w.List1->itemText(1), w.List1->itemText(2)};
    typeIntoNextOpenDialog(this, midi);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QTRY_COMPARE(w.List1->count(), 2);
    QCOMPARE((QStringList{w.List1->itemText(0), w.List1->itemText(1)}),
             (QStringList{before[0], before[2]}));
    chooseInLogMenu(*m_window, QStringLiteral("import System Exclusive"));
    typeIntoNextOpenDialog(this, midi);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QTRY_COMPARE(w.List1->count(), 3);
    QCOMPARE((QStringList{w.List1->itemText(0), w.List1->itemText(1), w.List1->itemText(2)}),
             before);
    QCOMPARE(tooltipOfRow(1),
             QStringLiteral("Universal Non-Real Time: Identity Request, all devices\n"
                            "F0 7E 7F 06 01 F7"));
    const std::size_t sentBefore = m_device.waitForMessages(0, 0s).size();
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->entryRect(1).center());
    QCOMPARE(m_device.waitForMessages(sentBefore + 1, 5s).back(),
             (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));

    // Into a folder where no file can be made, even by root: said, and nothing written.
    ModalWatcher watcher;
    const QString nowhere = QStringLiteral("/proc/log.mid");
    typeIntoNextOpenDialog(this, nowhere);
    chooseInLogMenu(*m_window, QStringLiteral("Save as MIDI file…"));
    QTRY_COMPARE(watcher.seen().size(), 1);
    QVERIFY(watcher.seen()[0].text.startsWith(QStringLiteral("Could not save \"log.mid\"")));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(w.List1->count(), 3);
}

QTEST_MAIN(ReceivedSysExJackTest)
#include "received_sysex_jack_test.moc"
