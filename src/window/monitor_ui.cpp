// The monitor: opened from the log's menu, by its shortcut, or from the command line; one
// window, kept when it is closed, shown again as it was.
#include "window/zembrita.h"

#include "window/monitor/monitor_window.h"

#include <QAction>

void ZEMBRITA::buildMonitorAction()
{
    m_openMonitor = new QAction(QStringLiteral("Monitor…"), this);
    m_openMonitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_openMonitor->setShortcutContext(Qt::WindowShortcut);
    // Seen in the log's menu, the shortcut is learnt there.
    m_openMonitor->setShortcutVisibleInContextMenu(true);
    addAction(m_openMonitor);
    connect(m_openMonitor, &QAction::triggered, this, &ZEMBRITA::openMonitor);
}

void ZEMBRITA::openMonitor()
{
    if (m_monitor == nullptr) {
        m_monitor = new MonitorWindow(m_face, this);
    }
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
}
