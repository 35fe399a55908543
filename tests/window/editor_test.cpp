// Editing a data value of the selected log entry in place.
#include "window/zembrita.h"

#include "window_support.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

using namespace velbrin::test;

// Each test drives a real window through mouse and key events, then reads three things: the
// entry's text, the editor's state and the bytes recorded by the output. An edit is selectEntry,
// then rightClick, then keys into txtEdit, in that order, since a right click with nothing
// selected opens no box.
class EditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so no row sees a
    // log changed by another.
    void init();
    void cleanup();
    void commit_data();
    void commit();
    void escapeAndFocusLossLeaveTheEntry_data();
    void escapeAndFocusLossLeaveTheEntry();
    void clicksThatOpenNothing_data();
    void clicksThatOpenNothing();
    void secondRightClickChangesNothing();
    void boxSitsOverTheValue();
    void boxSitsOverTheSelectedEntryAsDrawn_data();
    void boxSitsOverTheSelectedEntryAsDrawn();
    void editingTwiceKeepsFiveFields();

private:
    // Selects with a left click, so the window reacts as it does to a user; the row must lie in
    // the viewport.
    void selectEntry(int row);
    // A right click at `xTwips` from the list's left edge, on row `row`.
    void rightClick(float xTwips, int row = 0);

    // Shared with the opener given to the window, so a test can read the writes while the window
    // is still using the output.
    std::shared_ptr<OutputLog> m_output;
    std::unique_ptr<ZEMBRITA> m_window;
};

namespace {
// Five fields parted by four tabs: name, status 144, data 1 of 60, data 2 of 100, channel 1. Sent
// as a message it is 90 3C 64 in hex.
const QString kFirstLine = QStringLiteral("Note ON:  \t144\t60\t100\t1");
}

void EditorTest::init()
{
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
    // Adding entries selects none of them; the "nothing selected" row relies on that.
    m_window->List1->addItem(kFirstLine);
    m_window->List1->addItem("Pitch Bend:  \t229\t10\t20\t6");
}

void EditorTest::cleanup()
{
    // Destroys the window before the next init builds one; assigning over the old pointer there
    // would have two windows alive for a moment.
    m_window.reset();
}

void EditorTest::selectEntry(int row)
{
    ListBox *list = m_window->List1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->entryRect(row).center());
}

void EditorTest::rightClick(float xTwips, int row)
{
    ListBox *list = m_window->List1;
    // Fifteen twips make a pixel, so 2300 gives 153 (data 1) and 3000 gives 200 (data 2). The
    // result counts from the list's outer edge, while the event wants viewport coordinates, so the
    // frame width comes off below.
    const int xInList = qRound(xTwips / 15.0f);
    const int y = list->entryRect(row).center().y();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                      QPoint(xInList - list->frameWidth(), y));
}

void EditorTest::commit_data()
{
    // The column is float, so the rows need the f suffix: Qt Test rejects a double streamed into a
    // float column.
    QTest::addColumn<float>("x");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("line");
    // The byte arrays are built with an explicit length of 3, because a data byte of 0 would
    // otherwise end the literal early.
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("data 1 to 7") << 2300.0f << "7" << false << "Note ON:  \t144\t7\t100\t1"
                                 << QByteArray("\x90\x07\x64", 3);
    QTest::newRow("data 2 with ctrl+enter")
        << 3000.0f << "5" << true << "Note ON:  \t144\t60\t5\t1" << QByteArray("\x90\x3C\x05", 3);
    QTest::newRow("empty writes 0")
        << 2300.0f << "" << false << "Note ON:  \t144\t0\t100\t1" << QByteArray("\x90\x00\x64", 3);
    QTest::newRow("200 writes 127") << 3000.0f << "200" << false << "Note ON:  \t144\t60\t127\t1"
                                    << QByteArray("\x90\x3C\x7F", 3);
    // The 4 is typed first, then the x wipes it, so the commit finds an empty box and writes 0.
    QTest::newRow("a letter empties the box")
        << 2300.0f << "4x" << false << "Note ON:  \t144\t0\t100\t1"
        << QByteArray("\x90\x00\x64", 3);
    // Here the sign comes first and empties a box that is already empty; the 5 typed after it
    // stays, so the value is 5 and not 0.
    QTest::newRow("a sign empties the box")
        << 3000.0f << "-5" << false << "Note ON:  \t144\t60\t5\t1" << QByteArray("\x90\x3C\x05", 3);
    QTest::newRow("leading zeros are dropped")
        << 2300.0f << "007" << false << "Note ON:  \t144\t7\t100\t1"
        << QByteArray("\x90\x07\x64", 3);
}

void EditorTest::commit()
{
    QFETCH(float, x);
    QFETCH(QString, typed);
    QFETCH(bool, ctrl);
    QFETCH(QString, line);
    QFETCH(QByteArray, wire);

    ZEMBRITA &w = *m_window;
    selectEntry(0);
    rightClick(x);
    QVERIFY(w.editorOpen());
    QVERIFY(w.txtEdit->isVisible());
    QVERIFY(w.txtEdit->hasFocus());
    // 2500 lies between the two click positions used by the rows, so it tells which old value the
    // box must have loaded.
    QCOMPARE(w.txtEdit->text(), x < 2500 ? QStringLiteral("60") : QStringLiteral("100"));
    // Emptied by hand so that the row with nothing typed really commits an empty box instead of
    // the old value.
    w.txtEdit->selectAll();
    QTest::keyClick(w.txtEdit, Qt::Key_Backspace);
    QTest::keyClicks(w.txtEdit, typed);
    QTest::keyClick(w.txtEdit, Qt::Key_Return, ctrl ? Qt::ControlModifier : Qt::NoModifier);

    QCOMPARE(w.List1->itemText(0), line);
    QCOMPARE(w.List1->listIndex(), 0);
    QVERIFY(!w.editorOpen());
    QVERIFY(!w.txtEdit->isVisible());
    // Closing also resets the editor: no text is left over for the next edit, and -1 means no
    // entry is being edited.
    QCOMPARE(w.txtEdit->text(), QString());
    QCOMPARE(w.editIndex(), -1);
    // The last write is the one checked, since selecting the entry or starting the window may have
    // written earlier.
    const auto &sent = m_output->writes.back();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sent.data()),
                        static_cast<qsizetype>(sent.size())),
             wire);
    // The edit replaces the entry in place and adds no line for the message it sent.
    QCOMPARE(w.List1->count(), 2);
}

void EditorTest::escapeAndFocusLossLeaveTheEntry_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("focus moves elsewhere") << false;
}

void EditorTest::escapeAndFocusLossLeaveTheEntry()
{
    QFETCH(bool, escape);
    ZEMBRITA &w = *m_window;
    selectEntry(0);
    // Counted after the selection, so only a write caused by the abandoned edit could change the
    // number.
    const std::size_t sent = m_output->writes.size();
    rightClick(2300);
    QVERIFY(w.editorOpen());
    QTest::keyClicks(w.txtEdit, "9");
    if (escape) {
        QTest::keyClick(w.txtEdit, Qt::Key_Escape);
    } else {
        // Any other widget that takes the focus would do; the box has to close by itself, with no
        // key pressed.
        w.SysTxt[0]->setFocus();
    }
    QVERIFY(!w.editorOpen());
    QVERIFY(!w.txtEdit->isVisible());
    QCOMPARE(w.List1->itemText(0), kFirstLine);
    QCOMPARE(m_output->writes.size(), sent);
    // The list paints itself again once the box is gone.
    QVERIFY(w.List1->updatesEnabled());
}

void EditorTest::clicksThatOpenNothing_data()
{
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<float>("x");
    QTest::addColumn<bool>("leftButton");

    QTest::newRow("nothing selected") << false << 2300.0f << false;
    // 1500 twips is pixel 100, left of data 1; 2650 is pixel 177, in the gap between the data
    // columns; 3400 is pixel 227, right of data 2.
    QTest::newRow("status column") << true << 1500.0f << false;
    QTest::newRow("between the data columns") << true << 2650.0f << false;
    QTest::newRow("channel column") << true << 3400.0f << false;
    QTest::newRow("left click on data 1") << true << 2300.0f << true;
}

void EditorTest::clicksThatOpenNothing()
{
    QFETCH(bool, selectFirst);
    QFETCH(float, x);
    QFETCH(bool, leftButton);
    ZEMBRITA &w = *m_window;
    if (selectFirst) {
        selectEntry(0);
    }
    if (leftButton) {
        ListBox *list = w.List1;
        // The same column that opens the box on a right click; y = 5 falls near the top of the
        // viewport, on the first entry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(qRound(x / 15) - list->frameWidth(), 5));
    } else {
        rightClick(x);
    }
    QVERIFY(!w.editorOpen());
    QVERIFY(!w.txtEdit->isVisible());
}

void EditorTest::secondRightClickChangesNothing()
{
    ZEMBRITA &w = *m_window;
    selectEntry(1);
    // A right click on another row still edits the selected entry.
    rightClick(2300, 0);
    QVERIFY(w.editorOpen());
    // The row comes from the selection and only the column from the click: entry 1 gives 10, where
    // the clicked entry 0 would give 60.
    QCOMPARE(w.editIndex(), 1);
    QCOMPARE(w.txtEdit->text(), QStringLiteral("10"));
    const QRect box = w.txtEdit->geometry();
    rightClick(3000, 1);
    QVERIFY(w.editorOpen());
    QVERIFY(w.txtEdit->hasFocus());
    // The second click was on data 2, yet the field, place and text are still those of data 1.
    QCOMPARE(w.editField(), qint16(1));
    QCOMPARE(w.txtEdit->geometry(), box);
    QCOMPARE(w.txtEdit->text(), QStringLiteral("10"));
}

void EditorTest::boxSitsOverTheValue()
{
    ZEMBRITA &w = *m_window;
    selectEntry(1);
    rightClick(3000, 1);
    const QRect row = w.List1->entryRect(1);
    const QRect box = w.txtEdit->geometry();
    // The box starts at a fixed 190 pixels into the row, not at the click, which was at pixel 200.
    QCOMPARE(box.left(), w.List1->x() + w.List1->frameWidth() + row.left() + 190);
    QCOMPARE(box.top(), w.List1->y() + row.top());
    QCOMPARE(box.width(), 25); // "20" is narrower than 25 pixels
    QCOMPARE(box.height(), QFontMetrics(w.txtEdit->font()).height());
    // It stands over the column where the list draws data 2.
    QVERIFY(box.left() - w.List1->x() >= 190 && box.left() - w.List1->x() <= 194);
    // The list's painting is off while the box is open, so whatever it last drew stays on the
    // screen until the box closes.
    QVERIFY(!w.List1->updatesEnabled());
}

namespace {

// A turn of the mouse wheel by `notches` toward the user over `widget`.
void turnWheelDown(QWidget *widget, int notches)
{
    // A notch is 120 units of angle delta, negative toward the user; a negative count therefore
    // scrolls back up, and 0 sends an event that turns nothing.
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// What the screen shows of `area` of the window, as last drawn.
QImage onScreen(QWidget *window, const QRect &area)
{
    // Pending paints must land first. The grab then reads the window's actual pixels, where
    // rendering the widget afresh would hide a stale row.
    QApplication::processEvents();
    return window->screen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

} // namespace

void EditorTest::boxSitsOverTheSelectedEntryAsDrawn_data()
{
    QTest::addColumn<int>("selectRow"); // the row clicked with the list at its top
    QTest::addColumn<int>("notches");   // then the wheel turns toward the user (negative: away)
    QTest::addColumn<int>("clickRow");  // the row right-clicked on the Data 1 column
    QTest::addColumn<int>("entry");     // the entry selected

    // Twenty entries; fourteen rows show whole, the fifteenth only its top 11 pixels.
    QTest::newRow("selected entry scrolled out above") << 1 << 3 << 5 << 1;
    QTest::newRow("selected entry on the top row of a scrolled log") << 3 << 1 << 0 << 3;
    // Entry 14 is the fifteenth row. Turning three notches away returns the list to its top should
    // the click have scrolled it, leaving that row cut off again.
    QTest::newRow("selected entry on the half-shown bottom row") << 14 << -3 << 2 << 14;
    QTest::newRow("selected entry in view, another row clicked") << 4 << 0 << 9 << 4;
}

void EditorTest::boxSitsOverTheSelectedEntryAsDrawn()
{
    QFETCH(int, selectRow);
    QFETCH(int, notches);
    QFETCH(int, clickRow);
    QFETCH(int, entry);

    ZEMBRITA &w = *m_window;
    ListBox *list = w.List1;
    // Empties the log of the two entries from init, so that entry n holds the value n + 1; the
    // check on the box's text depends on it.
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    for (int value = 1; value <= 20; ++value) {
        list->addItem(QStringLiteral("Note ON:  \t144\t%1\t%1\t1").arg(value));
    }
    QApplication::processEvents();
    selectEntry(selectRow);
    QCOMPARE(list->listIndex(), entry);
    turnWheelDown(list->viewport(), notches);
    QApplication::processEvents();
    rightClick(2300, clickRow);
    QVERIFY(w.editorOpen());
    QCOMPARE(w.txtEdit->text(), QString::number(entry + 1));

    // The entry stands whole in the list, and the box stands on its row.
    const QRect row = list->entryRect(entry);
    QVERIFY(list->viewport()->rect().contains(row));
    const QRect rowInWindow(list->viewport()->mapTo(&w, row.topLeft()), row.size());
    const QRect box = w.txtEdit->geometry();
    QVERIFY(box.intersects(rowInWindow));
    QCOMPARE(box.top(), list->y() + row.top());

    // What the screen shows on that row beside the box is that entry as the list draws it:
    // the same pixels as once the box has closed and the list has drawn itself again.
    const QRect before(rowInWindow.left(), rowInWindow.top(), box.left() - rowInWindow.left(),
                       rowInWindow.height());
    // QRect's right edge is inclusive, so the strip starts one pixel past the box and its width is
    // the plain difference: edges at 177 and 300 leave 123 pixels, 178 to 300.
    const QRect after(box.right() + 1, rowInWindow.top(), rowInWindow.right() - box.right(),
                      rowInWindow.height());
    const QImage beforeOpen = onScreen(&w, before);
    const QImage afterOpen = onScreen(&w, after);
    QTest::keyClick(w.txtEdit, Qt::Key_Escape);
    QVERIFY(!w.editorOpen());
    // The row must not have moved on closing, or the two grabs of the same area would compare
    // different entries.
    QCOMPARE(list->entryRect(entry), row);
    QCOMPARE(onScreen(&w, before), beforeOpen);
    QCOMPARE(onScreen(&w, after), afterOpen);
}

void EditorTest::editingTwiceKeepsFiveFields()
{
    ZEMBRITA &w = *m_window;
    selectEntry(0);
    // The entry is selected once only: it stays selected after the first commit, so the second
    // right click can open the box again.
    for (const char *value : {"1", "2"}) {
        rightClick(3000);
        w.txtEdit->clear();
        QTest::keyClicks(w.txtEdit, value);
        // Key_Enter is the keypad's key; the other tests commit with Key_Return.
        QTest::keyClick(w.txtEdit, Qt::Key_Enter);
        QCOMPARE(w.List1->itemText(0).split('\t').size(), 5);
    }
    QCOMPARE(w.List1->itemText(0), QStringLiteral("Note ON:  \t144\t60\t2\t1"));
}

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
