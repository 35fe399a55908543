// "All notes off": found in the menu of "Test" and of the LED and by its shortcut; silences
// every channel of the destination and leaves the log alone.
#include "window/zembrita.h"

#include "window_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace velbrin::test;

class PanicTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silencesEveryChannel_data();
    void silencesEveryChannel();
    void menuShowsTheShortcut();
    void closingTheMenuSendsNothing();

private:
    // Opens the context menu at `at` of `widget` with a right click, as a user does: through
    // the window system, which turns the click into a context-menu request.
    static QMenu *openMenu(QWidget *widget, QPoint at);
    // The bytes All Sound Off, Reset All Controllers and All Notes Off on channels 1 to 16.
    static std::vector<velbrin::test::Bytes> silencingMessages();
};

QMenu *PanicTest::openMenu(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                      widget->mapTo(widget->window(), at));
    QMenu *menu = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000);
    return opened ? menu : nullptr;
}

std::vector<velbrin::test::Bytes> PanicTest::silencingMessages()
{
    std::vector<velbrin::test::Bytes> messages;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const std::uint8_t status = 0xB0 | channel;
        messages.push_back({status, 120, 0});
        messages.push_back({status, 121, 0});
        messages.push_back({status, 123, 0});
    }
    return messages;
}

void PanicTest::silencesEveryChannel_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("menu of Test") << "Test";
    QTest::newRow("menu of the LED") << "LED";
    QTest::newRow("shortcut") << "shortcut";
}

void PanicTest::silencesEveryChannel()
{
    QFETCH(QString, way);
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    QTest::mouseClick(window.TestButton, Qt::LeftButton); // a note that now sounds
    const int logLines = window.List1->count();
    log->writes.clear();

    if (way == "shortcut") {
        QTest::keyClick(&window, Qt::Key_Period, Qt::ControlModifier);
    } else {
        QMenu *menu = way == "Test"
                          ? openMenu(window.TestButton, window.TestButton->rect().center())
                          : openMenu(&window, window.MIDILED.box.center());
        QVERIFY(menu != nullptr);
        // The Test button's menu also opens the round trip, beside All notes off.
        QStringList entries;
        for (const QAction *action : menu->actions()) {
            entries << action->text();
        }
        const QStringList expected = way == "Test" ? QStringList{QStringLiteral("All notes off"),
                                                                 QStringLiteral("Round trip…")}
                                                   : QStringList{QStringLiteral("All notes off")};
        QCOMPARE(entries, expected);
        QAction *allNotesOff = menu->actions().front();
        QCOMPARE(allNotesOff->text(), QStringLiteral("All notes off"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(allNotesOff).center());
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    }

    QCOMPARE(log->writes, silencingMessages());
    QCOMPARE(window.List1->count(), logLines);
}

void PanicTest::menuShowsTheShortcut()
{
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    QMenu *menu = openMenu(window.TestButton, window.TestButton->rect().center());
    QVERIFY(menu != nullptr);
    QAction *allNotesOff = menu->actions().value(0);
    QVERIFY(allNotesOff != nullptr);
    QCOMPARE(allNotesOff->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    QVERIFY(allNotesOff->isShortcutVisibleInContextMenu());
    QTest::keyClick(menu, Qt::Key_Escape);
}

void PanicTest::closingTheMenuSendsNothing()
{
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    QMenu *menu = openMenu(&window, window.MIDILED.box.center());
    QVERIFY(menu != nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    QVERIFY(log->writes.empty());
}

QTEST_MAIN(PanicTest)
#include "panic_test.moc"
