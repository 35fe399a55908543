// The list and scroll-bar controls under every way a user acts on them: drags, releases
// elsewhere, Ctrl+click, blank space, keys and the wheel. What ends up highlighted is what
// was reported, loaded and sent.
#include "window/zembrita.h"

#include "desktop_look.h"
#include "window_support.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace velbrin::test;

// Drives the list boxes and scroll bars of a shown window with synthetic mouse, key and wheel
// input, then compares the control's state, the signals it emitted and the bytes that reached a
// recording output. Qt Test runs init before and cleanup after each data row, so a row starts from
// a new window whose log holds kLogLines. A slot ending in _data fills the table that its namesake
// fetches, so column names and types must agree on both sides. Where a test counts signals or
// writes, it finishes its set-up first, which keeps the set-up's own effects out of the count.
class ListControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mouseGestures_data();
    void mouseGestures();
    void dragInTheLogEditsTheHighlightedEntry();
    void rightClickDuringADragOpensNothing();
    void clickPicksTheEntryUnderThePointer_data();
    void clickPicksTheEntryUnderThePointer();
    void listKeys_data();
    void listKeys();
    void arrowAfterDelete_data();
    void arrowAfterDelete();
    void scrollBarsAreInTheTabOrder();
    void scrollBarKeys_data();
    void scrollBarKeys();
    void channelArrowThenUpKeyRaisesTheChannel();
    void scrollBarWheel_data();
    void scrollBarWheel();
    void listsShowTheirEntriesOnWhite();
    void focusedListShowsItsFocus();
    void focusedScrollBarShowsItsFocus();
    void listsShowEntriesAndSelectionToAssistiveTechnology();

private:
    // Gives null when no ListBox in the window has this object name.
    ListBox *list(const QString &name) const;
    // Gives the newest message sent, or an empty array when nothing has been sent yet.
    QByteArray lastWrite() const;

    // Handed to the window's opener in init and read back here. It is declared before the window,
    // so it is destroyed after it.
    std::shared_ptr<OutputLog> m_output;
    // Rebuilt for each data row; a reference to it or a control pointer must not be kept from one
    // test to the next.
    std::unique_ptr<ZEMBRITA> m_window;
};

namespace {

// The log's rows as the tests fill it: three messages, told apart by their bytes.
const QStringList kLogLines{"Note ON:  \t144\t60\t100\t1", "Pitch Bend:  \t229\t10\t20\t6",
                            "Control Change:  \t176\t7\t90\t1"};
// Entry i is the message that row i of kLogLines describes: 144, 60, 100 is 90 3C 64 in hex, and
// 229, 10, 20 is E5 0A 14. The two lists are indexed together, so change them together.
const QList<QByteArray> kLogBytes{QByteArray("\x90\x3C\x64", 3), QByteArray("\xE5\x0A\x14", 3),
                                  QByteArray("\xB0\x07\x5A", 3)};

// A point `dy` pixels below the top of `row`, in the list's inner area, with the list
// scrolled to its top. Rows are one row height each, the first at the top.
QPoint rowPoint(int row, int dy)
{
    // dy may run past the row: row 1 with kRowLastPixel + 3 lands 2 pixels below the top of row 2.
    // A row with no entry is allowed too, which is how the tests reach blank space.
    return {40, row * ListBox::kRowHeight + dy};
}

constexpr int kRowMiddle = ListBox::kRowHeight / 2;
constexpr int kRowLastPixel = ListBox::kRowHeight - 1;

// A turn of the mouse wheel by `notches` (positive: away from the user) over `widget`.
void turnWheel(QWidget *widget, int notches)
{
    // The event goes straight to the widget, so neither the real pointer position nor the focus
    // matters. Qt counts 120 units of angle delta as one notch, so -1 becomes -120, a turn toward
    // the user.
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

void ListControlsTest::init()
{
    // A new output per test row means that write counts and lastWrite never see an earlier row's
    // messages. It has to exist before the window, whose opener is built from it.
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
    // Added after start-up, so the log begins with three entries and none selected; rows with a
    // start index of -1 rely on that.
    for (const QString &line : kLogLines) {
        m_window->List1->addItem(line);
    }
}

void ListControlsTest::cleanup()
{
    // Destroys the window, and its controls and their signal connections with it, before init
    // swaps in the next output.
    m_window.reset();
}

ListBox *ListControlsTest::list(const QString &name) const
{
    return m_window->findChild<ListBox *>(name);
}

QByteArray ListControlsTest::lastWrite() const
{
    if (m_output->writes.empty()) {
        return {};
    }
    const auto &bytes = m_output->writes.back();
    // The length is passed explicitly because a message may hold zero bytes, at which a plain C
    // string would end.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Each row gives a press and a release point, the entry that must end up highlighted, and how many
// Click signals the whole gesture may emit. A drag counts as one click, however many rows it
// crosses.
void ListControlsTest::mouseGestures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("startIndex"); // -1: as start-up leaves it
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release"); // moved to, then released
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("clicks");

    // Status starts on "Note ON", row 1.
    QTest::newRow("status: press on the lower edge, release 3 px lower")
        << "Status" << -1 << rowPoint(1, kRowLastPixel) << rowPoint(1, kRowLastPixel + 3) << false
        << 2 << 1;
    QTest::newRow("status: drag over two rows")
        << "Status" << -1 << rowPoint(1, kRowMiddle) << rowPoint(3, kRowMiddle) << false << 3 << 1;
    // The pointer ends below the seven entries, so the last one, index 6, is taken rather than
    // none.
    QTest::newRow("status: release far below the list")
        << "Status" << -1 << rowPoint(4, kRowMiddle) << QPoint(40, 400) << false << 6 << 1;
    // Ctrl must not toggle the entry off: row 1 stays highlighted, and the click is still
    // reported.
    QTest::newRow("status: ctrl+click on the selected entry")
        << "Status" << -1 << rowPoint(1, kRowMiddle) << rowPoint(1, kRowMiddle) << true << 1 << 1;
    QTest::newRow("status: ctrl+click on another entry")
        << "Status" << -1 << rowPoint(5, kRowMiddle) << rowPoint(5, kRowMiddle) << true << 5 << 1;
    QTest::newRow("log: press on row 0, drag to row 1")
        << "List1" << -1 << rowPoint(0, kRowMiddle) << rowPoint(1, kRowMiddle) << false << 1 << 1;
    // Entry 2 is selected first, so ending on row 0 is a real change although the pointer never
    // leaves that row.
    QTest::newRow("log: drag back to where it started")
        << "List1" << 2 << rowPoint(0, kRowMiddle) << rowPoint(0, 2) << false << 0 << 1;
    QTest::newRow("log: release above the list")
        << "List1" << -1 << rowPoint(2, kRowMiddle) << QPoint(40, -30) << false << 0 << 1;
    QTest::newRow("log: ctrl+click on the selected entry")
        << "List1" << 1 << rowPoint(1, kRowMiddle) << rowPoint(1, kRowMiddle) << true << 1 << 1;
    // Row 8 lies below the log's three entries. Nothing is picked there, so no click is reported
    // and nothing is sent.
    QTest::newRow("log: click on blank space keeps the selection")
        << "List1" << 1 << rowPoint(8, kRowMiddle) << rowPoint(8, kRowMiddle) << false << 1 << 0;
    QTest::newRow("log: blank space with nothing selected")
        << "List1" << -1 << rowPoint(8, kRowMiddle) << rowPoint(8, kRowMiddle) << false << -1 << 0;
    // This list shows a single row, so dragging below it must not move on to entry 1.
    QTest::newRow("instrument: drag off the one row keeps its entry")
        << "Instrument" << -1 << rowPoint(0, kRowMiddle) << QPoint(40, 60) << false << 0 << 1;
}

// Plays one gesture and checks the highlight and the clicks, then checks by list what the window
// did with the result: Status through the Test button, the log through what was sent and loaded,
// Instrument through the Data 1 bar.
void ListControlsTest::mouseGestures()
{
    QFETCH(QString, name);
    QFETCH(int, startIndex);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, ctrl);
    QFETCH(int, highlighted);
    QFETCH(int, clicks);

    ListBox *box = list(name);
    QVERIFY(box);
    if (startIndex >= 0) {
        box->setListIndex(startIndex);
    }
    // Taken after setListIndex, so anything that call sends is not counted as the gesture's.
    const std::size_t sentBefore = m_output->writes.size();
    QSignalSpy spy(box, &ListBox::Click);
    QList<int> reported;
    // Stores the index as it stands at the moment of each signal. The spy alone could not show a
    // click reported for a row that the drag only passed over.
    connect(box, &ListBox::Click, this, [&] { reported.append(box->listIndex()); });
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;

    QTest::mousePress(box->viewport(), Qt::LeftButton, modifiers, press);
    // The halfway stop puts a real row between the ends: from row 1 to row 3 it lies on row 2. A
    // list that reported rows in passing would record a 2 here and fail below.
    QTest::mouseMove(box->viewport(), (press + release) / 2);
    QTest::mouseMove(box->viewport(), release);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, modifiers, release);

    QCOMPARE(box->listIndex(), highlighted);
    QCOMPARE(spy.count(), clicks);
    for (int index : reported) {
        QCOMPARE(index, highlighted);
    }
    ZEMBRITA &w = *m_window;
    if (name == "Status") {
        // What Test sends and logs agrees with the highlighted event type.
        QTest::mouseClick(w.TestButton, Qt::LeftButton);
        // The event types lie 16 apart from 128 on the first channel: index 1 gives 144, index 6
        // gives 224. The bytes 60 and 100 and the channel 1 in the logged text are the values the
        // window starts with.
        const int status = 128 + 16 * highlighted;
        QCOMPARE(lastWrite().at(0), char(status));
        QCOMPARE(w.List1->itemText(w.List1->count() - 1), w.Status->itemText(highlighted) +
                                                              ":  \t" + QString::number(status) +
                                                              "\t60\t100\t1");
    } else if (name == "List1") {
        // One load per gesture, of the highlighted entry, or none.
        QCOMPARE(m_output->writes.size(), sentBefore + static_cast<std::size_t>(clicks));
        // Without a click nothing was loaded, so there is no message to compare, and -1 would be
        // out of range for the lists.
        if (highlighted >= 0 && clicks > 0) {
            QCOMPARE(lastWrite(), kLogBytes.at(highlighted));
            QCOMPARE(QString::fromStdString(w.logFields().at(1)),
                     kLogLines.at(highlighted).section('\t', 1, 1));
        }
    } else {
        // Choosing an instrument sets Data 1 to the entry's index.
        QCOMPARE(w.DataByte1->value(), highlighted);
    }
}

// After a drag, editing must work on the entry where the drag ended, not on the one where it was
// pressed. The edit box is opened and confirmed unchanged, and neither row's text may differ
// afterwards.
void ListControlsTest::dragInTheLogEditsTheHighlightedEntry()
{
    ZEMBRITA &w = *m_window;
    ListBox *log = w.List1;
    QTest::mousePress(log->viewport(), Qt::LeftButton, {}, rowPoint(0, kRowMiddle));
    QTest::mouseMove(log->viewport(), rowPoint(1, kRowMiddle));
    QTest::mouseRelease(log->viewport(), Qt::LeftButton, {}, rowPoint(1, kRowMiddle));
    QCOMPARE(log->listIndex(), 1);

    // A right click on the Data 1 column opens the box over row 1, with row 1's value.
    const QPoint data1(qRound(2300 / 15.0) - log->frameWidth(), kRowMiddle);
    QTest::mouseClick(log->viewport(), Qt::RightButton, {}, data1);
    QVERIFY(w.editorOpen());
    // Row 1 holds 10 in this column and row 0 holds 60, so the text shows which entry the box
    // belongs to.
    QCOMPARE(w.txtEdit->text(), QStringLiteral("10"));
    QTest::keyClick(w.txtEdit, Qt::Key_Return);
    QCOMPARE(log->itemText(0), kLogLines.at(0));
    QCOMPARE(log->itemText(1), kLogLines.at(1));
    QCOMPARE(lastWrite(), kLogBytes.at(1));
}

// While the left button is held, the highlight may already differ from the loaded entry. A right
// press at that moment must neither open the edit box nor end the drag, which finishes normally on
// the left release.
void ListControlsTest::rightClickDuringADragOpensNothing()
{
    ZEMBRITA &w = *m_window;
    ListBox *log = w.List1;
    const QPoint data1(qRound(2300 / 15.0) - log->frameWidth(), ListBox::kRowHeight + kRowMiddle);
    // Entry 2 is loaded; a drag from entry 0 to entry 1 has not loaded anything yet when
    // the right button goes down.
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, rowPoint(2, kRowMiddle));
    QSignalSpy downs(log, &ListBox::MouseDown);
    QTest::mousePress(log->viewport(), Qt::LeftButton, {}, rowPoint(0, kRowMiddle));
    QTest::mouseMove(log->viewport(), data1);
    QTest::mousePress(log->viewport(), Qt::RightButton, {}, data1);
    QTest::mouseRelease(log->viewport(), Qt::RightButton, {}, data1);
    QVERIFY(!w.editorOpen());
    // Only the left press was reported; the right press was swallowed by the drag.
    QCOMPARE(downs.count(), 1);
    QTest::mouseRelease(log->viewport(), Qt::LeftButton, {}, data1);
    QCOMPARE(log->listIndex(), 1);
    // Entry 1 is sent once the left button is up, so the right click did not cancel the pending
    // load.
    QCOMPARE(lastWrite(), kLogBytes.at(1));
}

void ListControlsTest::clickPicksTheEntryUnderThePointer_data()
{
    QTest::addColumn<int>("notches");  // wheel turns toward the user before the click
    QTest::addColumn<int>("topEntry"); // the entry on the top row once the wheel has turned
    QTest::addColumn<int>("row");      // the row of the list clicked, counted from the top
    QTest::addColumn<int>("dy");       // pixels below the top of that row
    QTest::addColumn<int>("entry");    // the entry drawn there

    // Twenty entries; fourteen rows show whole, the fifteenth only its top 11 pixels.
    QTest::newRow("half-shown bottom row") << 0 << 0 << 14 << 5 << 14;
    QTest::newRow("half-shown bottom row, its last drawn pixel") << 0 << 0 << 14 << 10 << 14;
    // One notch scrolls three entries, so row 14 shows entry 3 + 14 = 17.
    QTest::newRow("half-shown bottom row of a scrolled log") << 1 << 3 << 14 << 5 << 17;
    QTest::newRow("whole row of a scrolled log") << 1 << 3 << 2 << kRowMiddle << 5;
    QTest::newRow("last whole row of a scrolled log") << 1 << 3 << 13 << kRowMiddle << 16;
}

// Clicks a chosen pixel of a log longer than its view and expects the entry drawn there, even when
// that entry has to be scrolled into full view.
void ListControlsTest::clickPicksTheEntryUnderThePointer()
{
    QFETCH(int, notches);
    QFETCH(int, topEntry);
    QFETCH(int, row);
    QFETCH(int, dy);
    QFETCH(int, entry);

    ZEMBRITA &w = *m_window;
    ListBox *log = w.List1;
    // Empties the log, so that the entries added next get the indexes 0 to 19.
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    for (int data1 = 1; data1 <= 20; ++data1) {
        // Data 1 is one more than the index, which makes each message unique: entry 14 is sent as
        // 90 0F 50.
        log->addItem(QStringLiteral("Note ON:  \t144\t%1\t80\t1").arg(data1));
    }
    // Lets pending layout and scroll range updates run before the view is measured and scrolled.
    QApplication::processEvents();
    // Guards the data table, whose rows 13 and 14 are the last whole and the half-shown row only
    // at this height.
    QCOMPARE(log->viewport()->height() / ListBox::kRowHeight, 14);
    turnWheel(log->viewport(), -notches);
    QCOMPARE(log->verticalScrollBar()->value(), topEntry);

    const std::size_t sentBefore = m_output->writes.size();
    QList<int> reported;
    connect(log, &ListBox::Click, this, [&] { reported.append(log->listIndex()); });
    const QPoint at = rowPoint(row, dy);
    QTest::mousePress(log->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(log->viewport(), Qt::LeftButton, {}, at);

    // If the list scrolled up by one row between press and release, the same point would lie over
    // entry 15. Exactly one report of entry 14 shows that the scrolling does not change the pick.
    QCOMPARE(reported, QList<int>{entry});
    QCOMPARE(log->listIndex(), entry);
    QCOMPARE(m_output->writes.size(), sentBefore + 1);
    QCOMPARE(lastWrite(), QByteArray("\x90", 1) + char(entry + 1) + QByteArray("\x50", 1));
    // It ends up in full view.
    QVERIFY(log->viewport()->rect().contains(log->entryRect(entry)));
}

// Left and Right act as Up and Down. A key that cannot move the highlight reports no click, as
// with Up on the first entry.
void ListControlsTest::listKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("clicks");

    QTest::newRow("status down") << "Status" << 1 << int(Qt::Key_Down) << 2 << 1;
    QTest::newRow("status right") << "Status" << 1 << int(Qt::Key_Right) << 2 << 1;
    QTest::newRow("status up") << "Status" << 1 << int(Qt::Key_Up) << 0 << 1;
    QTest::newRow("status left") << "Status" << 1 << int(Qt::Key_Left) << 0 << 1;
    QTest::newRow("status end") << "Status" << 1 << int(Qt::Key_End) << 6 << 1;
    QTest::newRow("status home") << "Status" << 4 << int(Qt::Key_Home) << 0 << 1;
    // A page from row 1 stops at the last entry, 6, instead of running past it or doing nothing.
    QTest::newRow("status page down") << "Status" << 1 << int(Qt::Key_PageDown) << 6 << 1;
    QTest::newRow("status page up") << "Status" << 5 << int(Qt::Key_PageUp) << 0 << 1;
    QTest::newRow("status up on the first") << "Status" << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("status end on the last") << "Status" << 6 << int(Qt::Key_End) << 6 << 0;
    QTest::newRow("log down") << "List1" << 0 << int(Qt::Key_Down) << 1 << 1;
    QTest::newRow("log end") << "List1" << 0 << int(Qt::Key_End) << 2 << 1;
    QTest::newRow("log home") << "List1" << 2 << int(Qt::Key_Home) << 0 << 1;
    QTest::newRow("log page down") << "List1" << 0 << int(Qt::Key_PageDown) << 2 << 1;
    QTest::newRow("instrument down") << "Instrument" << 40 << int(Qt::Key_Down) << 41 << 1;
    // A page is what the list shows, and this one shows a single row, so Page Down moves by one
    // entry.
    QTest::newRow("instrument page down") << "Instrument" << 40 << int(Qt::Key_PageDown) << 41 << 1;
    QTest::newRow("instrument end") << "Instrument" << 40 << int(Qt::Key_End) << 127 << 1;
}

void ListControlsTest::listKeys()
{
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, highlighted);
    QFETCH(int, clicks);

    ListBox *box = list(name);
    // Set before the count and the spy are taken, so only the key's own click and message are
    // measured.
    box->setListIndex(start);
    box->setFocus();
    const std::size_t sentBefore = m_output->writes.size();
    QSignalSpy spy(box, &ListBox::Click);
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(box->listIndex(), highlighted);
    QCOMPARE(spy.count(), clicks);

    ZEMBRITA &w = *m_window;
    if (name == "Status") {
        // Also checked for rows without a click, so the decimal field has to follow setListIndex
        // itself: start 0 must read 128.
        QCOMPARE(w.TxtDecimal1->text(), QString::number(128 + 16 * highlighted));
    } else if (name == "List1") {
        QCOMPARE(m_output->writes.size(), sentBefore + static_cast<std::size_t>(clicks));
        QCOMPARE(lastWrite(), kLogBytes.at(highlighted));
    } else {
        QCOMPARE(w.DataByte1->value(), highlighted);
    }
}

// Deleting leaves no selection but a remembered gap. Without entry 2 the log holds 0, 1, 3, 4:
// Down takes the entry that moved into index 2, which is 3, and Up takes index 1.
void ListControlsTest::arrowAfterDelete_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("loaded"); // data 1 of the entry the key selects

    // Five entries, data 1 = 0..4; after the delete the arrow moves on from the gap.
    QTest::newRow("middle, down: the entry after it") << 2 << int(Qt::Key_Down) << "3";
    QTest::newRow("middle, up: the entry before it") << 2 << int(Qt::Key_Up) << "1";
    QTest::newRow("first, down") << 0 << int(Qt::Key_Down) << "1";
    // The gap lies behind the remaining entries 0 to 3, so Down has nothing after it and falls
    // back to the last one, the same entry that Up reaches.
    QTest::newRow("last, down: the new last") << 4 << int(Qt::Key_Down) << "3";
    QTest::newRow("last, up") << 4 << int(Qt::Key_Up) << "3";
}

// Deletes by key, checks that this alone selects and sends nothing, then presses one arrow and
// expects a single click, load and message.
void ListControlsTest::arrowAfterDelete()
{
    QFETCH(int, deleted);
    QFETCH(int, key);
    QFETCH(QString, loaded);

    ZEMBRITA &w = *m_window;
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) {
        w.List1->addItem(QStringLiteral("Note ON:  \t144\t%1\t100\t1").arg(i));
    }
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, rowPoint(deleted, kRowMiddle));
    const std::size_t sent = m_output->writes.size();
    QTest::keyClick(w.List1, Qt::Key_Delete);
    QCOMPARE(w.List1->listIndex(), -1);
    QCOMPARE(m_output->writes.size(), sent);

    QSignalSpy spy(w.List1, &ListBox::Click);
    QTest::keyClick(w.List1, Qt::Key(key));
    QCOMPARE(spy.count(), 1);
    // Compared by the entry's Data 1 text rather than by index, since indexes shift when an entry
    // is removed.
    QCOMPARE(w.List1->itemText(w.List1->listIndex()).section('\t', 2, 2), loaded);
    QCOMPARE(QString::fromStdString(w.logFields().at(2)), loaded);
    QCOMPARE(m_output->writes.size(), sent + 1);
}

void ListControlsTest::scrollBarsAreInTheTabOrder()
{
    ZEMBRITA &w = *m_window;
    QSet<QWidget *> reached;
    w.Status->setFocus();
    // Sixty presses are meant to go round the window at least once; the set absorbs repeats. The
    // key goes to whichever widget has the focus at that moment.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    QVERIFY(reached.contains(w.MIDICH));
    QVERIFY(reached.contains(w.DataByte1));
    QVERIFY(reached.contains(w.DataByte2));
}

void ListControlsTest::scrollBarKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");

    // MIDICH has 15 at its top end: Up, Page Up and Home move toward it.
    QTest::newRow("channel up") << "MIDICH" << 4 << int(Qt::Key_Up) << 5;
    QTest::newRow("channel down") << "MIDICH" << 4 << int(Qt::Key_Down) << 3;
    // A page on the channel bar is a single step, unlike on the data bars.
    QTest::newRow("channel page up") << "MIDICH" << 4 << int(Qt::Key_PageUp) << 5;
    QTest::newRow("channel page down") << "MIDICH" << 4 << int(Qt::Key_PageDown) << 3;
    QTest::newRow("channel home: the top end") << "MIDICH" << 4 << int(Qt::Key_Home) << 15;
    QTest::newRow("channel end: the bottom end") << "MIDICH" << 4 << int(Qt::Key_End) << 0;
    QTest::newRow("channel up at the top") << "MIDICH" << 15 << int(Qt::Key_Up) << 15;
    QTest::newRow("data 1 right") << "DataByte1" << 60 << int(Qt::Key_Right) << 61;
    QTest::newRow("data 1 left") << "DataByte1" << 60 << int(Qt::Key_Left) << 59;
    // Page Up and Page Down move a data byte by 16, an eighth of its 128 values.
    QTest::newRow("data 1 page down") << "DataByte1" << 60 << int(Qt::Key_PageDown) << 76;
    QTest::newRow("data 1 page up") << "DataByte1" << 60 << int(Qt::Key_PageUp) << 44;
    // 10 - 16 would be -6, so the bar stops at 0; in the next row 120 + 16 stops at 127.
    QTest::newRow("data 1 page up near 0") << "DataByte1" << 10 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("data 2 page down near 127")
        << "DataByte2" << 120 << int(Qt::Key_PageDown) << 127;
    QTest::newRow("data 2 page down") << "DataByte2" << 0 << int(Qt::Key_PageDown) << 16;
    QTest::newRow("data 1 home") << "DataByte1" << 60 << int(Qt::Key_Home) << 0;
    QTest::newRow("data 1 end") << "DataByte1" << 60 << int(Qt::Key_End) << 127;
    QTest::newRow("data 2 right") << "DataByte2" << 100 << int(Qt::Key_Right) << 101;
    QTest::newRow("data 2 end") << "DataByte2" << 100 << int(Qt::Key_End) << 127;
    QTest::newRow("data 2 left at 0") << "DataByte2" << 0 << int(Qt::Key_Left) << 0;
}

// Sends one key to a focused bar and checks its value, its Change signal and the fields that
// display it.
void ListControlsTest::scrollBarKeys()
{
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);

    ZEMBRITA &w = *m_window;
    auto *bar = w.findChild<ScrollBar *>(name);
    QVERIFY(bar);
    bar->setValue(start);
    bar->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), bar);
    // Remembered to show that the key stays with the bar and does not also move the event type
    // list.
    const int kind = w.Status->listIndex();
    QSignalSpy changes(bar, &ScrollBar::Change);
    QTest::keyClick(bar, Qt::Key(key));
    QCOMPARE(bar->value(), value);
    // A bar already at its end emits nothing, as with Up on channel value 15.
    QCOMPARE(changes.count(), value == start ? 0 : 1);
    QCOMPARE(w.Status->listIndex(), kind);
    if (name == "MIDICH") {
        // The bar counts channels from 0 and the label from 1. The status field adds the channel
        // to Note ON: value 5 reads 6 in the label and 149 in the field.
        QCOMPARE(w.LabCh->text(), QString::number(value + 1));
        QCOMPARE(w.TxtDecimal1->text(), QString::number(144 + value));
    } else {
        QCOMPARE((name == "DataByte1" ? w.TxtDecimal2 : w.TxtDecimal3)->text(),
                 QString::number(value));
    }
}

// Joins mouse and keyboard: the click must leave the focus on the bar, or the Up key would move
// another control.
void ListControlsTest::channelArrowThenUpKeyRaisesTheChannel()
{
    ZEMBRITA &w = *m_window;
    // A click on the arrow at the top end raises the channel and takes the keyboard.
    QTest::mouseClick(w.MIDICH, Qt::LeftButton, {}, QPoint(w.MIDICH->width() / 2, 3));
    QCOMPARE(w.MIDICH->value(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.MIDICH));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(w.MIDICH->value(), 2);
    QCOMPARE(w.Status->listIndex(), 1);
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    // Two steps up from channel value 0 turn 90 into 92; the unchanged data bytes 3C and 64 show
    // that nothing else moved.
    QCOMPARE(lastWrite(), QByteArray("\x92\x3C\x64", 3));
}

void ListControlsTest::scrollBarWheel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("value");

    // Turned up, the wheel moves a bar toward its top or left end, as its arrow there does.
    QTest::newRow("channel, wheel up raises") << "MIDICH" << 4 << 1 << 5;
    QTest::newRow("channel, wheel down lowers") << "MIDICH" << 4 << -1 << 3;
    QTest::newRow("channel, wheel up at the top") << "MIDICH" << 15 << 1 << 15;
    QTest::newRow("data 1, wheel down moves right") << "DataByte1" << 60 << -1 << 61;
    QTest::newRow("data 2, wheel up moves left") << "DataByte2" << 100 << 1 << 99;
}

// The bar is not given the focus first, so the wheel has to work from the pointer alone. One notch
// is one step, where a log scrolls three entries.
void ListControlsTest::scrollBarWheel()
{
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, notches);
    QFETCH(int, value);

    auto *bar = m_window->findChild<ScrollBar *>(name);
    bar->setValue(start);
    QSignalSpy changes(bar, &ScrollBar::Change);
    turnWheel(bar, notches);
    QCOMPARE(bar->value(), value);
    QCOMPARE(changes.count(), value == start ? 0 : 1);
}

void ListControlsTest::listsShowTheirEntriesOnWhite()
{
    // A light desktop's list colour, whatever the desktop's is.
    const QColor base(Qt::white);
    ZEMBRITA &w = *m_window;
    // Status: row 0 is not selected; the log: below its three rows; the name lists show
    // only their selected entry, so they lose it first.
    w.Controller->setListIndex(-1);
    w.Instrument->setListIndex(-1);
    for (ListBox *box : {w.Status, w.List1, w.Controller, w.Instrument}) {
        QWidget *inner = box->viewport();
        // The log is probed near its bottom edge, below its entries; the others in the middle of
        // their first row, which is unselected in each.
        const int y = box == w.List1 ? inner->height() - 3 : kRowMiddle;
        QCOMPARE(inner->grab().toImage().pixelColor(inner->width() - 3, y), base);
    }
}

void ListControlsTest::focusedListShowsItsFocus()
{
    ZEMBRITA &w = *m_window;
    for (ListBox *box : {w.Status, w.List1}) {
        // Moves the focus away first, so the two pictures differ by the focus mark and not by a
        // change of entry.
        w.TestButton->setFocus();
        const QImage unfocused = box->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        QVERIFY2(box->grab().toImage() != unfocused, qPrintable(box->objectName()));
    }
}

// The focus mark must be visible, must leave the bar's size and place alone, and must vanish
// completely when the focus moves on.
void ListControlsTest::focusedScrollBarShowsItsFocus()
{
    ZEMBRITA &w = *m_window;
    for (ScrollBar *bar : {w.MIDICH, w.DataByte1, w.DataByte2}) {
        w.Status->setFocus();
        const QRect box = bar->geometry();
        const QImage unfocused = bar->grab().toImage();
        // The user tabs to the bar.
        for (int i = 0; i < 60 && !bar->hasFocus(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY2(bar->hasFocus(), qPrintable(bar->objectName()));
        QCOMPARE(bar->geometry(), box);
        QVERIFY2(bar->grab().toImage() != unfocused, qPrintable(bar->objectName()));
        // The mark goes with the focus.
        QTest::keyClick(bar, Qt::Key_Tab);
        QVERIFY(!bar->hasFocus());
        QCOMPARE(bar->grab().toImage(), unfocused);
    }
}

// Reads the lists through Qt's accessibility interfaces, as a screen reader would, and follows
// them through selecting, deleting and editing.
void ListControlsTest::listsShowEntriesAndSelectionToAssistiveTechnology()
{
    ZEMBRITA &w = *m_window;
    // Collects the rows whose own state says selected, so a second selected entry would show up as
    // well.
    const auto selectedRows = [](QAccessibleInterface *list) {
        QList<int> rows;
        for (int i = 0; i < list->childCount(); ++i) {
            if (list->child(i)->state().selected) {
                rows.append(i);
            }
        }
        return rows;
    };
    QAccessibleInterface *types = QAccessible::queryAccessibleInterface(w.Status);
    QCOMPARE(types->role(), QAccessible::List);
    QCOMPARE(types->text(QAccessible::Name), QStringLiteral("Event type"));
    QCOMPARE(types->childCount(), 7);
    QCOMPARE(types->child(3)->role(), QAccessible::ListItem);
    QCOMPARE(types->child(3)->text(QAccessible::Name), QStringLiteral("Control Change"));
    QCOMPARE(selectedRows(types), QList<int>{1});

    // A click on the log's row 2: that entry is the selected one, and the current one.
    QAccessibleInterface *log = QAccessible::queryAccessibleInterface(w.List1);
    QCOMPARE(log->text(QAccessible::Name), QStringLiteral("Log"));
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, rowPoint(2, kRowMiddle));
    QCOMPARE(selectedRows(log), QList<int>{2});
    // Compares interface pointers, so asking twice for the same row must give the same object.
    QCOMPARE(log->focusChild(), log->child(2));
    QVERIFY(log->child(2)->state().focused);
    // The tabs of the log line are read as commas, and the colon and spaces after the event name
    // are left out.
    QCOMPARE(log->child(2)->text(QAccessible::Name),
             QStringLiteral("Control Change, 176, 7, 90, 1"));
    QCOMPARE(log->indexOfChild(log->child(2)), 2);
    // Both rect and childAt use screen coordinates, so the centre of row 1 must lead back to row
    // 1.
    QCOMPARE(log->childAt(log->child(1)->rect().center().x(), log->child(1)->rect().center().y()),
             log->child(1));

    // Delete: two entries left, none selected, each row read as the entry now on it.
    QTest::keyClick(w.List1, Qt::Key_Delete);
    // The interface obtained before the delete is still in use here and has to report the new
    // entry count.
    QCOMPARE(log->childCount(), 2);
    QVERIFY(selectedRows(log).isEmpty());
    QCOMPARE(log->child(1)->text(QAccessible::Name), QStringLiteral("Pitch Bend, 229, 10, 20, 6"));

    // The window lists only what it shows: the edit box only while a value is edited.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
    const auto exposed = [window](QWidget *control) {
        // indexOfChild gives -1 for a control that the window does not list.
        return window->indexOfChild(QAccessible::queryAccessibleInterface(control)) >= 0;
    };
    for (QWidget *hidden : std::initializer_list<QWidget *>{w.Command1, w.Command2, w.Command3,
                                                            w.TextTotal, w.txtEdit}) {
        QVERIFY2(!exposed(hidden), qPrintable(hidden->objectName()));
    }
    QVERIFY(exposed(w.TestButton));
    // The left click selects row 0 first, because the edit box opens for the highlighted entry.
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, rowPoint(0, kRowMiddle));
    QTest::mouseClick(w.List1->viewport(), Qt::RightButton, {},
                      QPoint(qRound(2300 / 15.0) - w.List1->frameWidth(), kRowMiddle));
    QVERIFY(w.editorOpen());
    QVERIFY(exposed(w.txtEdit));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.txtEdit)->text(QAccessible::Name),
             QStringLiteral("Edited value"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included at the
// end of that same file.
VELBRIN_WINDOW_TEST_MAIN(ListControlsTest)
#include "list_controls_test.moc"
