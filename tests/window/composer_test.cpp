// How event type, channel, data bytes and the name lists follow each other.
#include "window/zembrita.h"

#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

// Qt Test pairs coupling with coupling_data by name: the data slot fills a table, and coupling
// runs once for each row, with a new window each time.
class ComposerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coupling_data();
    void coupling();
    void panelsFollowTheThumbWhileDragged();
};

namespace {

// Runs "kind:3;ch:15;d1:7;d2:5;ctl:7;ins:40" against the composer's controls.
void runSteps(ZEMBRITA &window, const QString &steps)
{
    // Steps run from left to right. Skipping empty parts lets an empty setup mean no steps;
    // otherwise it would give one nameless step and fail as unknown.
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        const QString what = step.section(':', 0, 0);
        const int value = step.section(':', 1, 1).toInt();
        if (what == "kind") {
            window.Status->setListIndex(value);
        } else if (what == "ch") {
            // Channels count from 0 here and from 1 on the label, so ch:15 shows as 16.
            window.MIDICH->setValue(value);
        } else if (what == "d1") {
            window.DataByte1->setValue(value);
        } else if (what == "d2") {
            window.DataByte2->setValue(value);
        } else if (what == "ctl") {
            window.Controller->setListIndex(value);
        } else if (what == "ins") {
            window.Instrument->setListIndex(value);
        } else {
            // QFAIL returns from this helper only, so the caller carries on with the test already
            // marked as failed.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

} // namespace

void ComposerTest::coupling_data()
{
    // The setup runs before the pictures are emptied and the action after, so the redrawn column
    // speaks of the action alone.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    // In these rows the status is 128 + 16 × kind + channel: kind 6 on channel 9 gives 128 + 96 +
    // 9 = 233.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("data1");
    QTest::addColumn<QString>("data2");
    // A value of -1 means that no entry of the controller list is selected.
    QTest::addColumn<int>("controller");
    QTest::addColumn<int>("instrument");
    // Digits of the pictures the action must draw, 1 for Picture1 to 3 for Picture3; empty when it
    // must draw none.
    QTest::addColumn<QString>("redrawn");

    QTest::newRow("channel to 16") << ""
                                   << "ch:15" << 159 << "16"
                                   << "60"
                                   << "100" << -1 << 0 << "1";
    QTest::newRow("channel keeps the kind") << "kind:6"
                                            << "ch:9" << 233 << "10"
                                            << "60"
                                            << "100" << -1 << 0 << "1";
    QTest::newRow("control change moves the controller list") << "kind:3"
                                                              << "d1:7" << 176 << "1"
                                                              << "7"
                                                              << "100" << 7 << 0 << "2";
    QTest::newRow("program change instrument click") << "kind:4"
                                                     << "ins:40" << 192 << "1"
                                                     << "40"
                                                     << "100" << -1 << 40 << "2";
    // The opposite direction to the row above: data byte 1 moves the instrument list. The status
    // is 192 + 2 = 194.
    QTest::newRow("program change on channel 3") << "ch:2;kind:4"
                                                 << "d1:5" << 194 << "3"
                                                 << "5"
                                                 << "100" << -1 << 5 << "2";
    QTest::newRow("note on: instrument click sets the note") << ""
                                                             << "ins:12" << 144 << "1"
                                                             << "12"
                                                             << "100" << -1 << 12 << "2";
    // Under Note ON the link runs one way. The instrument click in the setup sets the note to 12,
    // but moving the note to 30 leaves the list at 12.
    QTest::newRow("note on: data 1 leaves the instrument") << "ins:12"
                                                           << "d1:30" << 144 << "1"
                                                           << "30"
                                                           << "100" << -1 << 12 << "2";
    // Data byte 1 stays at 60, yet neither list jumps to entry 60: the lists follow a change of
    // the data byte, not of the kind.
    QTest::newRow("switching kind moves no list") << ""
                                                  << "kind:4" << 192 << "1"
                                                  << "60"
                                                  << "100" << -1 << 0 << "1";
    // The setup's d1:7 has already moved the controller list to 7, so choosing 7 again changes
    // nothing and draws nothing. List and data byte set each other, and this is where that stops.
    QTest::newRow("controller click on the selected entry ends the chain") << "kind:3;d1:7"
                                                                           << "ctl:7" << 176 << "1"
                                                                           << "7"
                                                                           << "100" << 7 << 0 << "";
    QTest::newRow("data 1 set to its own value") << ""
                                                 << "d1:60" << 144 << "1"
                                                 << "60"
                                                 << "100" << -1 << 0 << "";
    QTest::newRow("data 2 touches nothing else") << ""
                                                 << "d2:5" << 144 << "1"
                                                 << "60"
                                                 << "5" << -1 << 0 << "3";
}

// Each row checks the whole composer, not just the control that was moved, so a side effect on
// another control fails it too.
void ComposerTest::coupling()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, channel);
    QFETCH(QString, data1);
    QFETCH(QString, data2);
    QFETCH(int, controller);
    QFETCH(int, instrument);
    QFETCH(QString, redrawn);

    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    window.Form_Load();
    runSteps(window, setup);
    // An emptied picture shows whether its panel was drawn again.
    const std::array<PictureBox *, 3> pictures{window.Picture1, window.Picture2, window.Picture3};
    for (PictureBox *picture : pictures) {
        picture->Cls();
    }
    // Form_Load and the setup may have drawn the panels as well, so the action has to come after
    // the emptying.
    runSteps(window, action);

    // QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(window.statusByte(), qint16(status));
    QCOMPARE(window.TxtDecimal1->text(), QString::number(status));
    QCOMPARE(window.LabCh->text(), channel);
    QCOMPARE(window.TxtDecimal2->text(), data1);
    QCOMPARE(window.TxtDecimal3->text(), data2);
    QCOMPARE(window.Controller->listIndex(), controller);
    QCOMPARE(window.Instrument->listIndex(), instrument);
    // Collected in picture order, so panels 1 and 3 would read "13" whichever was drawn first.
    QString drawn;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!pictures[i]->segments().empty()) {
            drawn += QString::number(i + 1);
        }
    }
    QCOMPARE(drawn, redrawn);
    // Moving the controls only composes a message; nothing may reach the output.
    QVERIFY(log->writes.empty());
}

void ComposerTest::panelsFollowTheThumbWhileDragged()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.Form_Load();
    // While the slider is held down, Qt reports positions as a drag, which need not change the
    // value yet. The labels must follow all the same.
    window.MIDICH->setSliderDown(true);
    // Starts at 1 because the window opens on channel 0, where the position would not change.
    for (int channel = 1; channel <= 15; ++channel) {
        window.MIDICH->setSliderPosition(channel);
        QCOMPARE(window.LabCh->text(), QString::number(channel + 1));
        QCOMPARE(window.TxtDecimal1->text(), QString::number(144 + channel));
        const QString hex = window.LabEx[0]->text() + window.LabEx[1]->text();
        // The two labels hold one hex digit each: channel 15 gives 144 + 15 = 159, shown as 9 and
        // F. QString::number writes lower-case digits, so the expected text is raised to capitals.
        QCOMPARE(hex, QString::number(144 + channel, 16).toUpper());
    }
    // Letting go must leave the last dragged position in the status byte, 144 + 15 = 159.
    window.MIDICH->setSliderDown(false);
    QCOMPARE(window.statusByte(), qint16(159));
}

QTEST_MAIN(ComposerTest)
#include "composer_test.moc"
