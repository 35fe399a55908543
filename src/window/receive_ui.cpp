// Receiving: the source control, and what arrives at the program's inputs shown and logged
// as if it had been composed, without sending anything.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "window/captions.h"
#include "window/monitor/monitor_window.h"
#include "window/program_settings.h"
#include "window/shown_list_ui.h"
#include "window/widgets/control_look.h"

#include <QScrollBar>
#include <QSocketNotifier>

#include <unistd.h>

namespace {

// One tick a frame of a 60 Hz display: the log grows and repaints at most once a frame,
// however fast the messages come.
constexpr int kReceiveIntervalMs = 17;
// Ticks that take nothing before the timer stops until the next arrival: half a second.
constexpr int kQuietTicksBeforeSleep = 30;

// The stable name of the source the user chose last.
const QString kSourceKey = QStringLiteral("source");

} // namespace

void ZEMBRITA::buildSourceControl()
{
    // The right half of the blank strip between the "Test" row (bottom at 5145 twips) and
    // "Controller Type" (top at 5490); the destination has the left half.
    sourceBox = new StateComboBox(this);
    sourceBox->setObjectName(QStringLiteral("Source"));
    sourceBox->setGeometry(twipsBox(9000, 5160, 2115, 315));
    const velbrin::ShownList first = velbrin::firstSourceList();
    showChoiceList(*sourceBox, first);
    sourceBox->setToolTip(qtText(first.toolTip));
    connect(sourceBox, &QComboBox::activated, this, &ZEMBRITA::chooseSource);
    // Taken once it is listed, which a port plugged in late may be only after a while.
    m_face.rememberSource(programSettings().value(kSourceKey).toString().toStdString());
    receiveTimer = new QTimer(this);
    receiveTimer->setInterval(kReceiveIntervalMs);
    connect(receiveTimer, &QTimer::timeout, this, &ZEMBRITA::takeReceived);
    receiveTimer->start();
}

void ZEMBRITA::chooseSource(int index)
{
    if (!m_face.open() || index < 0) {
        return;
    }
    // The user's choice stands over the one remembered, also while that one is not there.
    const QString name = sourceBox->itemData(index).toString();
    m_face.chooseSource(name.toStdString());
    QSettings settings = programSettings();
    settings.setValue(kSourceKey, name);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        m_settingsUnwritable = true;
    }
    showSourceToolTip();
}

void ZEMBRITA::takeReceived()
{
    if (!m_face.open()) {
        return;
    }
    // Every change of the MIDI side rings the same bell as an arrival: both lists follow it
    // here, with no timer of their own.
    refreshDestinationList();
    if (m_face.sourcesChanged()) {
        refreshSourceList();
    }
    const bool arrived = m_face.takeReceived(m_arrivals.waiting);
    // While a save reads the log on its own thread, what arrives is logged after it.
    if (!m_fileWork.savingLog && !m_arrivals.waiting.empty()) {
        logReceived(m_arrivals.waiting);
        m_arrivals.waiting.clear();
    }
    showLeftOut();
    if (m_monitor != nullptr) {
        m_monitor->wakeWhenWaiting();
    }
    sleepWhenQuiet(arrived);
}

void ZEMBRITA::sleepWhenQuiet(bool arrived)
{
    m_arrivals.quietTicks = arrived ? 0 : m_arrivals.quietTicks + 1;
    if (m_arrivals.quietTicks < kQuietTicksBeforeSleep || !watchArrivals()) {
        return;
    }
    if (m_face.sleepUntilArrival()) {
        showLeftOut();
        receiveTimer->stop();
        m_arrivals.notifier->setEnabled(true);
    }
}

bool ZEMBRITA::watchArrivals()
{
    if (m_arrivals.notifier != nullptr) {
        return true;
    }
    // A copy of its own: the face's descriptor closes with the mapper, and a notifier on a
    // closed descriptor complains.
    const int original = m_face.arrivalDescriptor();
    m_arrivals.descriptor = original >= 0 ? dup(original) : -1;
    if (m_arrivals.descriptor < 0) {
        return false;
    }
    m_arrivals.notifier = new QSocketNotifier(m_arrivals.descriptor, QSocketNotifier::Read, this);
    m_arrivals.notifier->setEnabled(false);
    connect(m_arrivals.notifier, &QSocketNotifier::activated, this, [this] {
        m_arrivals.notifier->setEnabled(false);
        m_arrivals.quietTicks = 0;
        receiveTimer->start();
        takeReceived();
    });
    connect(this, &QObject::destroyed, m_arrivals.notifier,
            [descriptor = m_arrivals.descriptor] { ::close(descriptor); });
    return true;
}

void ZEMBRITA::showReceived(const velbrin::ChannelMessage &message)
{
    loadComposer(message);
    PackedMessage = velbrin::packMessage(message);
    showTotal(PackedMessage);
}

void ZEMBRITA::refreshSourceList()
{
    showChoiceList(*sourceBox, m_face.sourceList());
    showSourceToolTip();
}

void ZEMBRITA::showSourceToolTip()
{
    sourceBox->setToolTip(qtText(m_face.sourceToolTip(m_arrivals.countsShown)) +
                          (m_settingsUnwritable ? unwritableSettingsNote() : QString()));
}

void ZEMBRITA::showLeftOut()
{
    const velbrin::ReceiveCounts counts = m_face.countsSinceEmpty();
    if (counts == m_arrivals.countsShown) {
        return;
    }
    const velbrin::ReceiveCounts before = m_arrivals.countsShown.value_or(velbrin::ReceiveCounts{});
    const bool lostChanged = counts.lost != before.lost || counts.missed != before.missed;
    m_arrivals.countsShown = counts;
    showSourceToolTip();
    if (lostChanged) {
        // Only when the queue overflowed, which a window that is never held up does not let
        // happen, or when JACK or ALSA dropped messages before the program saw them: then both
        // the source and the log say how many lines the log lacks. The log's own tip is its
        // first line.
        const QString logTip = List1->toolTip().section(QLatin1Char('\n'), 0, 0);
        List1->setToolTip(logTip + qtText(velbrin::countsNote(counts, velbrin::CountsFor::Log)));
    }
}
