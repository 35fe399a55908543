// The in-place editor and the keyboard: where the focus goes when it closes, what typing does
// to the old value, and what a right click in the box or a turn of the wheel does to it.
#include "window/zembrita.h"

#include "window_support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QWheelEvent>

using namespace velbrin::test;

class EditorFocusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void closingHandsTheKeyboardBackToTheLog_data();
    void closingHandsTheKeyboardBackToTheLog();
    void typingReplacesTheOldValue();
    void rightClickInTheBoxKeepsItOpen();
    void wheelOverTheLogCancelsTheEdit();

private:
    // Selects `row` with the mouse and opens the box over its Data 1 value.
    void openOverData1(int row);

    std::shared_ptr<OutputLog> m_output;
    std::unique_ptr<ZEMBRITA> m_window;
};

namespace {
const QString kNoteOn = QStringLiteral("Note ON:  \t144\t60\t100\t1");
const QString kPitchBend = QStringLiteral("Pitch Bend:  \t229\t10\t20\t6");
} // namespace

void EditorFocusTest::init()
{
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
    for (int i = 0; i < 40; ++i) {
        m_window->List1->addItem(i % 2 ? kPitchBend : kNoteOn);
    }
}

void EditorFocusTest::cleanup()
{
    m_window.reset();
}

void EditorFocusTest::openOverData1(int row)
{
    ListBox *log = m_window->List1;
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, log->entryRect(row).center());
    const QPoint data1(qRound(2300 / 15.0) - log->frameWidth(), log->entryRect(row).center().y());
    QTest::mouseClick(log->viewport(), Qt::RightButton, {}, data1);
    QVERIFY(m_window->editorOpen());
    QVERIFY(m_window->txtEdit->hasFocus());
}

void EditorFocusTest::closingHandsTheKeyboardBackToTheLog_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("commit") << int(Qt::Key_Return);
    QTest::newRow("cancel") << int(Qt::Key_Escape);
}

void EditorFocusTest::closingHandsTheKeyboardBackToTheLog()
{
    QFETCH(int, key);
    ZEMBRITA &w = *m_window;
    openOverData1(0);
    QTest::keyClick(w.txtEdit, Qt::Key(key));
    QVERIFY(!w.editorOpen());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.List1));

    // Down now moves in the log, not in the event types.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(w.List1->listIndex(), 1);
    QCOMPARE(w.Status->listIndex(), 6); // "Pitch Bend", loaded from entry 1
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(m_output->writes.back(), (std::vector<std::uint8_t>{0xE5, 0x0A, 0x14}));
}

void EditorFocusTest::typingReplacesTheOldValue()
{
    ZEMBRITA &w = *m_window;
    openOverData1(0);
    QCOMPARE(w.txtEdit->text(), QStringLiteral("60"));
    QTest::keyClicks(w.txtEdit, "5");
    QTest::keyClick(w.txtEdit, Qt::Key_Return);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("Note ON:  \t144\t5\t100\t1"));
    QCOMPARE(m_output->writes.back(), (std::vector<std::uint8_t>{0x90, 0x05, 0x64}));
}

void EditorFocusTest::rightClickInTheBoxKeepsItOpen()
{
    ZEMBRITA &w = *m_window;
    openOverData1(0);
    const QPoint inside = w.txtEdit->rect().center();
    QTest::mousePress(w.txtEdit, Qt::RightButton, {}, inside);
    // What a window system sends with a right click: a request for the box's menu.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, w.txtEdit->mapToGlobal(inside));
    QApplication::sendEvent(w.txtEdit, &menu);
    QTest::mouseRelease(w.txtEdit, Qt::RightButton, {}, inside);
    QVERIFY(w.editorOpen());
    QVERIFY(w.txtEdit->isVisible());
    QVERIFY(w.txtEdit->hasFocus());
    QTest::keyClicks(w.txtEdit, "7");
    QTest::keyClick(w.txtEdit, Qt::Key_Return);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("Note ON:  \t144\t7\t100\t1"));
}

void EditorFocusTest::wheelOverTheLogCancelsTheEdit()
{
    ZEMBRITA &w = *m_window;
    openOverData1(0);
    QWidget *rows = w.List1->viewport();
    const QPoint at = rows->rect().center();
    QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rows, &wheel);
    // The log scrolled, and the box did not stay over another entry: the edit was cancelled.
    QVERIFY(w.List1->entryRect(0).bottom() < 0);
    QVERIFY(!w.editorOpen());
    QVERIFY(!w.txtEdit->isVisible());
    QCOMPARE(w.List1->itemText(0), kNoteOn);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.List1));
}

QTEST_MAIN(EditorFocusTest)
#include "editor_focus_test.moc"
