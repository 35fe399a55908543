// The ways into the System Exclusive window: the "Sysex" button's menu, the log's menu and
// its line of a received message, the shortcut, and the command line.
#include "window/zembrita.h"

#include "model/midi_status.h"
#include "window/sysex_window/sysex_window.h"
#include "window/widgets/log_list_model.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

void ZEMBRITA::buildSysExWindowAction()
{
    m_openSysExWindow = new QAction(QStringLiteral("System Exclusive window"), this);
    m_openSysExWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    m_openSysExWindow->setShortcutContext(Qt::WindowShortcut);
    // Seen in the menus, the shortcut is learnt there.
    m_openSysExWindow->setShortcutVisibleInContextMenu(true);
    addAction(m_openSysExWindow);
    connect(m_openSysExWindow, &QAction::triggered, this, [this] { showSysExWindow(); });

    Panic->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panic, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showSysExMenu(Panic->mapToGlobal(at)); });
}

void ZEMBRITA::showSysExMenu(const QPoint &globalPos)
{
    // Not modal, as the other menu of the buttons.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_openSysExWindow);
    menu->popup(globalPos);
}

SysExWindow &ZEMBRITA::showSysExWindow()
{
    if (m_sysexWindow == nullptr) {
        m_sysexWindow = new SysExWindow(MidiOutPort, m_face, this);
        m_sysexWindow->setTakeArrivals([this] { takeReceived(); });
    }
    m_sysexWindow->show();
    m_sysexWindow->raise();
    m_sysexWindow->activateWindow();
    return *m_sysexWindow;
}

void ZEMBRITA::openInSysExWindow(const QString &path)
{
    QTimer::singleShot(0, this, [this, path] { showSysExWindow().openFile(path); });
}

bool ZEMBRITA::lineHasWholeSysEx(int row) const
{
    const velbrin::LineBytes *kept =
        row >= 0 ? m_logModel->extras().bytes(static_cast<std::size_t>(row)) : nullptr;
    return kept != nullptr && !kept->cut() && !kept->bytes.empty() &&
           kept->bytes.front() == velbrin::kSysExStart;
}

void ZEMBRITA::openLineInSysExWindow(int row)
{
    if (!lineHasWholeSysEx(row)) {
        return;
    }
    showSysExWindow().addMessage(m_logModel->extras().bytes(static_cast<std::size_t>(row))->bytes);
}
