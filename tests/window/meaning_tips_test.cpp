// The tooltips that say what a message means: the first data byte's caption, and each log
// line, as a user brings them up.
#include "window/zembrita.h"

#include "window_support.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace velbrin::test;

class MeaningTipsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataOneSaysTheNoteOrTheController();
    void aLogLineSaysWhatItsMessageMeans();

private:
    static QString tipOfLogRow(ZEMBRITA &w, int row);
};

QString MeaningTipsTest::tipOfLogRow(ZEMBRITA &w, int row)
{
    QWidget *viewport = w.List1->viewport();
    const QPoint at = w.List1->entryRect(row).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void MeaningTipsTest::dataOneSaysTheNoteOrTheController()
{
    ZEMBRITA w(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(w));
    // The window opens on Note ON 60: middle C, C4 where middle C is C4.
    QCOMPARE(w.TxtDecimal2->toolTip(), QStringLiteral("C4 (60)"));
    w.DataByte1->setFocus();
    QTest::keyClick(w.DataByte1, Qt::Key_Right);
    QCOMPARE(w.TxtDecimal2->text(), QStringLiteral("61"));
    QCOMPARE(w.TxtDecimal2->toolTip(), QStringLiteral("C#4 (61)"));
    // For a Control Change the same byte names the controller: 7 is Volume's MSB.
    QTest::mouseClick(w.Status->viewport(), Qt::LeftButton, {}, w.Status->entryRect(3).center());
    QCOMPARE(w.statusByte(), qint16(0xB0));
    QTest::keyClick(w.DataByte1, Qt::Key_Home);
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(w.DataByte1, Qt::Key_Right);
    }
    QCOMPARE(w.TxtDecimal2->toolTip(), QStringLiteral("7 Volume MSB"));
    // Pitch bend's first byte is half of an amount, and names nothing.
    QTest::mouseClick(w.Status->viewport(), Qt::LeftButton, {}, w.Status->entryRect(6).center());
    QCOMPARE(w.TxtDecimal2->toolTip(), QString());
}

void MeaningTipsTest::aLogLineSaysWhatItsMessageMeans()
{
    ZEMBRITA w(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(w));
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    // A pitch bend of LSB 0, MSB 72 is 72 * 128 - 8192 = 1024 above the centre: an eighth of
    // the way up, a quarter of a semitone at the two semitones a channel starts with.
    QTest::mouseClick(w.Status->viewport(), Qt::LeftButton, {}, w.Status->entryRect(6).center());
    w.DataByte1->setValue(0);
    w.DataByte2->setValue(72);
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 2);

    const QStringList note = tipOfLogRow(w, 0).split('\n');
    QCOMPARE(note.first(), QStringLiteral("Right Click Edit Data"));
    QCOMPARE(note.last(), QStringLiteral("Note ON C4 (60), velocity 100"));
    QCOMPARE(
        tipOfLogRow(w, 1),
        QStringLiteral("Right Click Edit Data\nPitch Bend +1024: +0.25 semitones at ±2 semitones"));
}

QTEST_MAIN(MeaningTipsTest)
#include "meaning_tips_test.moc"
