// Receiving: the source control, and what arrives at the program's inputs shown and logged
// as if it had been composed, without sending anything.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "mapper/midi_mapper.h"
#include "window/captions.h"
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

const QString kSourceTip = QStringLiteral("Where received messages come from");

} // namespace

void ZEMBRITA::buildSourceControl()
{
    // The right half of the blank strip between the "Test" row (bottom at 5145 twips) and
    // "Controller Type" (top at 5490); the destination has the left half.
    sourceBox = new StateComboBox(this);
    sourceBox->setObjectName(QStringLiteral("Source"));
    sourceBox->setGeometry(twipsBox(9000, 5160, 2115, 315));
    sourceBox->setToolTip(kSourceTip);
    sourceBox->addItem(qtText(velbrin::kAllHardwareText),
                       QString::fromLatin1(velbrin::kAllHardwareName));
    connect(sourceBox, &QComboBox::activated, this, &ZEMBRITA::chooseSource);
    receiveTimer = new QTimer(this);
    receiveTimer->setInterval(kReceiveIntervalMs);
    connect(receiveTimer, &QTimer::timeout, this, &ZEMBRITA::takeReceived);
    receiveTimer->start();
}

void ZEMBRITA::chooseSource(int index)
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    if (mapper == nullptr || index < 0) {
        return;
    }
    mapper->requestSource(sourceBox->itemData(index).toString().toStdString());
}

void ZEMBRITA::takeReceived()
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    if (mapper == nullptr) {
        return;
    }
    if (mapper->changeCount() != m_sourceChanges) {
        refreshSourceList();
    }
    m_arrivals.clear();
    const bool arrived = mapper->takeReceived(m_arrivals) != 0;
    if (arrived) {
        logReceived(m_arrivals);
    }
    showLeftOut();
    sleepWhenQuiet(*mapper, arrived);
}

void ZEMBRITA::sleepWhenQuiet(velbrin::MidiMapper &mapper, bool arrived)
{
    m_quietTicks = arrived ? 0 : m_quietTicks + 1;
    if (m_quietTicks < kQuietTicksBeforeSleep) {
        return;
    }
    if (m_arrivalNotifier == nullptr) {
        // A copy of its own: the mapper's descriptor closes with the mapper, and a notifier on a
        // closed descriptor complains.
        m_arrivalDescriptor = dup(mapper.arrivalDescriptor());
        if (m_arrivalDescriptor < 0) {
            return;
        }
        m_arrivalNotifier = new QSocketNotifier(m_arrivalDescriptor, QSocketNotifier::Read, this);
        m_arrivalNotifier->setEnabled(false);
        connect(m_arrivalNotifier, &QSocketNotifier::activated, this, [this] {
            m_arrivalNotifier->setEnabled(false);
            m_quietTicks = 0;
            receiveTimer->start();
            takeReceived();
        });
        connect(this, &QObject::destroyed, m_arrivalNotifier,
                [descriptor = m_arrivalDescriptor] { ::close(descriptor); });
    }
    // A change that came while the bell was cleared is seen here.
    if (mapper.sleepUntilArrival() && mapper.changeCount() == m_sourceChanges) {
        showLeftOut();
        receiveTimer->stop();
        m_arrivalNotifier->setEnabled(true);
    }
}

void ZEMBRITA::showReceived(const velbrin::ChannelMessage &message)
{
    loadComposer(message);
    PackedMessage = velbrin::packMessage(message);
    showTotal(PackedMessage);
}

void ZEMBRITA::refreshSourceList()
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    m_sourceChanges = mapper->changeCount();
    const std::vector<velbrin::Source> sources = mapper->sources();
    const velbrin::Source current = mapper->currentSource();
    // Rebuilt only when the list changed, so an open drop-down is not disturbed by nothing.
    bool same = sourceBox->count() == static_cast<int>(sources.size());
    for (int i = 0; same && i < sourceBox->count(); ++i) {
        same = sourceBox->itemData(i).toString().toStdString() ==
                   sources[static_cast<std::size_t>(i)].name &&
               sourceBox->itemText(i).toStdString() == sources[static_cast<std::size_t>(i)].text;
    }
    if (!same) {
        sourceBox->clear();
        for (const velbrin::Source &source : sources) {
            sourceBox->addItem(qtText(source.text), qtText(source.name));
        }
    }
    const int currentIndex = sourceBox->findData(qtText(current.name));
    sourceBox->setCurrentIndex(currentIndex);
    if (const std::string failure = mapper->sourceFailure();
        !failure.empty() && currentIndex >= 0) {
        // Said in place; the program goes on with nothing connected by this choice.
        sourceBox->setItemText(currentIndex,
                               qtText(current.text) + QStringLiteral(" — ") + qtText(failure));
    }
}

void ZEMBRITA::showLeftOut()
{
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    const std::uint64_t leftOut = mapper != nullptr ? mapper->leftOut() - m_leftOutAtEmpty : 0;
    const std::uint64_t lost = mapper != nullptr ? mapper->lost() - m_lostAtEmpty : 0;
    const std::uint64_t missed = mapper != nullptr ? mapper->missed() - m_missedAtEmpty : 0;
    if (leftOut == m_leftOutShown && lost == m_lostShown && missed == m_missedShown) {
        return;
    }
    const bool lostChanged = lost != m_lostShown || missed != m_missedShown;
    m_leftOutShown = leftOut;
    m_lostShown = lost;
    m_missedShown = missed;
    // Only when the queue overflowed, which a window that is never held up does not let
    // happen, or when JACK or ALSA dropped messages before the program saw them: then both the
    // source and the log say how many lines the log lacks.
    QString lostLine =
        lost == 0 ? QString()
                  : QStringLiteral("\n%1 received messages lost since Empty List: they came "
                                   "faster than the log could take them")
                        .arg(lost);
    if (missed != 0) {
        lostLine += QStringLiteral("\n%1 messages or more may be lost since Empty List (the "
                                   "system was too busy)")
                        .arg(missed);
    }
    sourceBox->setToolTip(kSourceTip +
                          QStringLiteral("\n%1 other messages (system messages the log's menu "
                                         "leaves out, System Exclusive cut short) left out of "
                                         "the log since Empty List")
                              .arg(leftOut) +
                          lostLine);
    if (lostChanged) {
        // The log's own tip is its first line.
        const QString logTip = List1->toolTip().section(QLatin1Char('\n'), 0, 0);
        List1->setToolTip(logTip + lostLine);
    }
}
