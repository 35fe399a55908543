// The window as it opens: size, places, captions and the two rules of the controls.
#include "window/zembrita.h"

#include "desktop_look.h"
#include "window_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace velbrin::test;

// Opens the main window and checks what a user finds before doing anything, then a few rules of
// its list boxes and scroll bars. Each test builds its own window over a new OutputLog and there
// is no shared fixture, so the tests may run in any order. Tests that send mouse clicks or ask
// about focus first show the window and wait for it. Those that only read boxes, fonts, texts or
// signal counts work on a window that is never shown.
class LayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIsFixedAtItsClientSize();
    // Qt Test pairs this with the test by the _data suffix and runs it first, so the two names
    // must change together.
    void controlBoxesAndCaptions_data();
    void controlBoxesAndCaptions();
    void hiddenControlsStayOutOfSight();
    void channelBarRunsBackwards();
    void listsShowTheirRows();
    void listIndexSetFromCodeRaisesClick();
    void userClickOnSelectedEntryRaisesClickAgain();
    void scrollBarChangeOnlyOnNewValue();
    void fontsAreSizedInPixels();
    void focusStartsOnTheEventTypes();
    void clickingBitCellsAndTitlesChangesNothing();
};

void LayoutTest::windowIsFixedAtItsClientSize()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(756, 527));
    // Equal minimum and maximum sizes are what keep the window from being resized; the size alone
    // would only describe how it opens.
    QCOMPARE(window.minimumSize(), QSize(756, 527));
    QCOMPARE(window.maximumSize(), QSize(756, 527));
    QCOMPARE(window.windowTitle(), QStringLiteral("Velbrin"));
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(224, 224, 224));
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

void LayoutTest::controlBoxesAndCaptions_data()
{
    // The three columns are fetched by name and type in the test, and each row must stream its
    // values in this order. A box is relative to the control's parent widget, so moving a control
    // into another container changes its numbers.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("caption");

    // Boxes are the twips of the layout divided by 15 and rounded.
    QTest::newRow("bit label 0") << "Label1(0)" << QRect(18, 78, 33, 15) << "Bit 1";
    QTest::newRow("status cell 4") << "ValLab(4)" << QRect(151, 100, 33, 25) << "";
    QTest::newRow("data 2 bit label 7") << "Label3(7)" << QRect(250, 424, 33, 15) << "Bit 1";
    QTest::newRow("picture 1") << "Picture1" << QRect(18, 18, 264, 59) << "";
    QTest::newRow("status list") << "Status" << QRect(314, 34, 89, 95) << "";
    QTest::newRow("channel bar") << "MIDICH" << QRect(408, 53, 17, 77) << "";
    QTest::newRow("status decimal") << "TxtDecimal1" << QRect(336, 134, 47, 30) << "";
    QTest::newRow("data 1 decimal") << "TxtDecimal2" << QRect(344, 306, 47, 30) << "0";
    QTest::newRow("status title") << "ValLab(8)" << QRect(16, 140, 79, 29) << "Status";
    QTest::newRow("data 2 legend") << "Label1(23)" << QRect(218, 496, 65, 15) << "Byte 3";
    QTest::newRow("data 1 bar") << "DataByte1" << QRect(316, 278, 96, 17) << "";
    QTest::newRow("log") << "List1" << QRect(454, 28, 287, 197) << "";
    QTest::newRow("whole picture") << "Picture4" << QRect(454, 228, 198, 41) << "";
    QTest::newRow("binary") << "LabBinary" << QRect(454, 272, 199, 17) << "";
    QTest::newRow("hex total") << "LabTotal(1)" << QRect(680, 252, 59, 17) << "";
    QTest::newRow("test button") << "TestButton" << QRect(456, 318, 123, 25) << "Test";
    QTest::newRow("empty list") << "Command5" << QRect(616, 318, 125, 25) << "Empty List";
    QTest::newRow("controllers") << "Controller" << QRect(522, 366, 221, 17) << "";
    QTest::newRow("sysex button") << "Panic" << QRect(448, 424, 45, 33) << "Sysex";
    QTest::newRow("sysex box 10") << "SysTxt(10)" << QRect(722, 430, 22, 22) << "";
    QTest::newRow("import") << "OpenSMF" << QRect(448, 474, 71, 39) << "Import SMF";
    QTest::newRow("tracks") << "TraxLab" << QRect(642, 476, 33, 19) << "";
    QTest::newRow("exit") << "Command6" << QRect(694, 474, 47, 39) << "Exit";
    QTest::newRow("channel heading") << "Label1(33)" << QRect(682, 12, 43, 15) << "Channel";
}

// Runs once per row, each time on a new window. The window is not shown, so the boxes and captions
// must already be in place when its constructor returns.
void LayoutTest::controlBoxesAndCaptions()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, caption);
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->geometry(), box);
    // Only labels and push buttons have their caption compared. For lists and scroll bars the
    // empty caption in the table is a filler, while for a label such as ValLab(4) it demands an
    // empty text.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
    }
}

void LayoutTest::hiddenControlsStayOutOfSight()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    // Children of a window that has not been shown all report themselves invisible, so without
    // this call the loop below would pass whatever the controls' own state.
    window.show();
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             window.Command1, window.Command2, window.Command3, window.txtEdit, window.TextTotal}) {
        QVERIFY(!hidden->isVisible());
    }
    // The caption differs from the member's name here, so renaming one must not change the other.
    QCOMPARE(window.Command2->text(), QStringLiteral("Command1"));
    // The client area spans x from 0 to 755, so 756 or more lies beyond its right edge.
    QVERIFY(window.Command1->x() >= 756);
    QVERIFY(!window.Timer1->isActive());
    QCOMPARE(window.Timer1->interval(), 500);
    QCOMPARE(window.MIDILED.fillColor, QColor(128, 128, 128));
    QCOMPARE(window.SysTxt[0]->maxLength(), 2);
    QCOMPARE(window.txtEdit->maxLength(), 3);
}

// In a plain vertical scroll bar the minimum is at the top and the top arrow lowers the value.
// Here it is the other way round, and the clicks below take the value from 0 to 1, to 2 and back
// to 1. The bar is 77 pixels high: y = 3 hits the top arrow, y = 74 the bottom one, and y = 20 the
// trough above the slider, which rests near the bottom at low values.
void LayoutTest::channelBarRunsBackwards()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScrollBar *bar = window.MIDICH;
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 15);
    QCOMPARE(bar->value(), 0);
    // A click on the top arrow raises the channel by one.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 3));
    QCOMPARE(bar->value(), 1);
    // A click in the trough moves it by one as well, here towards the top end.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 20));
    QCOMPARE(bar->value(), 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
    QCOMPARE(bar->value(), 1);
    QCOMPARE(window.DataByte1->singleStep(), 1);
    QCOMPARE(window.DataByte1->pageStep(), 1);
}

void LayoutTest::listsShowTheirRows()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    // All seven event types fit without a scroll bar.
    QVERIFY(!window.Status->verticalScrollBar()->isVisible());
    // The seventh entry has index 6. QRect::bottom() is the last pixel row inside the rectangle,
    // so being less than the viewport's height means the entry is wholly in view.
    QVERIFY(window.Status->entryRect(6).bottom() < window.Status->viewport()->height());
    // The name lists show exactly one entry and scroll one entry per step.
    const int rowHeight = window.Instrument->entryRect(0).height();
    // The division drops the remainder: a result of 1 means that one whole row fits but not two.
    QCOMPARE(window.Instrument->viewport()->height() / rowHeight, 1);
    QVERIFY(window.Instrument->verticalScrollBar()->isVisible());
    // With one entry in view and one entry per step, the maximum is the number of entries less
    // one: 128 - 1 = 127.
    QCOMPARE(window.Instrument->verticalScrollBar()->maximum(), 127);
}

void LayoutTest::listIndexSetFromCodeRaisesClick()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    ListBox *list = window.Controller;
    list->addItem("a");
    list->addItem("b");
    // The spy is attached after the entries are added, so it counts only what setListIndex raises.
    QSignalSpy clicks(list, &ListBox::Click);
    list->setListIndex(1);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(list->listIndex(), 1);
    // Index -1 means that no entry is selected. Clearing the selection is silent, so the count
    // stays at 1.
    list->setListIndex(-1);
    QCOMPARE(list->listIndex(), -1);
    QCOMPARE(clicks.count(), 1);
}

void LayoutTest::userClickOnSelectedEntryRaisesClickAgain()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ListBox *list = window.List1;
    for (const char *line : {"one", "two", "three"}) {
        list->addItem(line);
    }
    QSignalSpy clicks(list, &ListBox::Click);
    // Entry rectangles are in the viewport's coordinates, which is why the clicks go to the
    // viewport and not to the list itself.
    const QPoint second = list->entryRect(1).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // The selection does not move this time, so a Click tied only to a change of selection would
    // leave the count at 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(list->listIndex(), 1);
    // A right click reports where it was but neither selects nor clicks.
    QSignalSpy downs(list, &ListBox::MouseDown);
    const QPoint third = list->entryRect(2).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, third);
    QCOMPARE(list->listIndex(), 1);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(downs.count(), 1);
    // The first argument of MouseDown is the button, and 2 is the value of Qt::RightButton.
    QCOMPARE(downs.at(0).at(0).toInt(), 2);
    // The arrow keys move the selection and raise Click.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    // Down starts from entry 1, which the right click left selected, and so reaches entry 2 with
    // the third Click.
    QCOMPARE(list->listIndex(), 2);
    QCOMPARE(clicks.count(), 3);
}

void LayoutTest::scrollBarChangeOnlyOnNewValue()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QSignalSpy changes(window.DataByte2, &ScrollBar::Change);
    window.DataByte2->setValue(5);
    window.DataByte2->setValue(5);
    window.DataByte2->setValue(6);
    // Three calls give two changes: to 5 and to 6. The repeated 5 raises nothing.
    QCOMPARE(changes.count(), 2);
}

void LayoutTest::fontsAreSizedInPixels()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    // QFont::pixelSize() returns -1 for a font sized in points, so these comparisons also show
    // that the size was set in pixels, the unit of the control boxes.
    QCOMPARE(window.TxtDecimal1->font().pixelSize(), 24);
    QCOMPARE(window.ValLab[0]->font().pixelSize(), 18);
    QCOMPARE(window.LabBinary->font().pixelSize(), 13);
    // QFont::family() gives the family asked for, not the one the system found, so this does not
    // show that the font is installed.
    QCOMPARE(window.LabBinary->font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(window.txtEdit->font().pixelSize(), 11);
    QCOMPARE(window.Label1[0]->font().pixelSize(), 11);
    // A legend's text fits its 15-pixel-high box.
    QVERIFY(QFontMetrics(window.Label1[0]->font()).height() <= 15);
}

void LayoutTest::focusStartsOnTheEventTypes()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    // Waits for the window to be active, not merely exposed: until then the application has no
    // focus widget to compare.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.Status);
    QTest::keyClick(window.Status, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.TestButton));
}

void LayoutTest::clickingBitCellsAndTitlesChangesNothing()
{
    // Kept in a variable, unlike in the other tests, because the writes are examined at the end.
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    // Taken after the window has started, so that the clicks are all that lies between the two
    // pictures. They are compared pixel by pixel, which catches a changed cell, number or focus
    // frame anywhere in the window.
    const QImage before = window.grab().toImage();
    for (QLabel *label : {window.ValLab[0], window.ValLab[7], window.ValLab[8], window.ValLab[10],
                          window.ValLab2[3]}) {
        QTest::mouseClick(label, Qt::LeftButton);
    }
    QCOMPARE(window.grab().toImage(), before);
    QVERIFY(log->writes.empty());
    QCOMPARE(window.List1->count(), 0);
}

VELBRIN_WINDOW_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
