// "All notes off": the way out when a note hangs (a Note ON with no Note OFF, an organ or a
// horn that sounds until told to stop). Reached from the context menu of "Test" and of the
// LED, and by its shortcut anywhere in the window, so no designed control moves.
#include "window/zembrita.h"

#include "model/channel_message.h"
#include "model/channel_mode.h"
#include "model/midi_status.h"
#include "window/round_trip/round_trip_window.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <array>

namespace {

// The channel-mode controllers that silence a channel, in the order they go out: every
// sound at once, the controllers a held pedal or a bend left behind, then the notes.
constexpr std::array<std::uint8_t, 3> kSilencingControllers{
    velbrin::kAllSoundOff, velbrin::kResetAllControllers, velbrin::kAllNotesOff};

} // namespace

void ZEMBRITA::buildPanicMenu()
{
    m_allNotesOff = new QAction(QStringLiteral("All notes off"), this);
    m_allNotesOff->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    m_allNotesOff->setShortcutContext(Qt::WindowShortcut);
    // Seen in the menu, the shortcut is learnt there.
    m_allNotesOff->setShortcutVisibleInContextMenu(true);
    addAction(m_allNotesOff);
    connect(m_allNotesOff, &QAction::triggered, this, &ZEMBRITA::allNotesOff);
    m_roundTrip = new QAction(QStringLiteral("Round trip…"), this);
    connect(m_roundTrip, &QAction::triggered, this, &ZEMBRITA::openRoundTrip);

    TestButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TestButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showPanicMenu(TestButton->mapToGlobal(at), true); });
}

void ZEMBRITA::showPanicMenu(const QPoint &globalPos, bool withRoundTrip)
{
    // Not modal: the window keeps running (the LED, received messages) while it is open.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_allNotesOff);
    if (withRoundTrip) {
        menu->addAction(m_roundTrip);
    }
    menu->popup(globalPos);
}

void ZEMBRITA::contextMenuEvent(QContextMenuEvent *event)
{
    // The LED is drawn on the window itself, so its menu is the window's, over its box only.
    if (MIDILED.box.contains(event->pos())) {
        showPanicMenu(event->globalPos());
        return;
    }
    QWidget::contextMenuEvent(event);
}

void ZEMBRITA::openRoundTrip()
{
    if (m_roundTripWindow == nullptr) {
        m_roundTripWindow = new RoundTripWindow(m_face, this);
    }
    m_roundTripWindow->show();
    m_roundTripWindow->raise();
    m_roundTripWindow->activateWindow();
}

void ZEMBRITA::allNotesOff()
{
    // Straight to the output: neither the log nor the composer is touched.
    for (int channel = 0; channel < velbrin::kChannelCount; ++channel) {
        for (const int controller : kSilencingControllers) {
            const int status = velbrin::statusFromKind(velbrin::kControlChangeKind, channel);
            const velbrin::MidiResult sent = velbrin::midiOutShortMsg(
                MidiOutPort,
                static_cast<std::uint32_t>(velbrin::packMessage(status, controller, 0)));
            if (saidRefused(sent)) {
                return;
            }
        }
    }
}
