#pragma once

#include "window/zembrita.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace velbrin::test {

// Opens the log's menu with a right click, as a user does, and clicks its entry `text`.
inline void chooseInLogMenu(ZEMBRITA &window, const QString &text)
{
    QTimer::singleShot(50, &window, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
        QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
    });
    // A right click, and the context menu event the window system sends with it (QTest's
    // clicks do not make one).
    const QPoint labelColumn(30, 5);
    QWidget *viewport = window.List1->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, labelColumn);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, labelColumn,
                                viewport->mapToGlobal(labelColumn));
    QApplication::sendEvent(viewport, &menuEvent);
}

} // namespace velbrin::test
