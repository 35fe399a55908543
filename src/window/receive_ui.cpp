// Receiving: the source control, and what arrives at the program's inputs shown and logged
// as if it had been composed, without sending anything.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "mapper/midi_mapper.h"
#include "window/captions.h"
#include "window/program_settings.h"
#include "window/widgets/control_look.h"

#include <QScrollBar>
#include <QSocketNotifier>

#include <unistd.h>

#include <algorithm>

namespace {

// One tick a frame of a 60 Hz display: the log grows and repaints at most once a frame,
// however fast the messages come.
constexpr int kReceiveIntervalMs = 17;
// Ticks that take nothing before the timer stops until the next arrival: half a second.
constexpr int kQuietTicksBeforeSleep = 30;

const QString kSourceTip = QStringLiteral("Where received messages come from");
// The stable name of the source the user chose last.
const QString kSourceKey = QStringLiteral("source");

// "once" or "7 times".
QString timesText(std::uint64_t times)
{
    return times == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(times);
}

// What the source's and the log's tooltips add once received messages were lost: `lost` the
// queue could not hold, and `missed` what JACK or ALSA dropped before the program saw it,
// counted in their own units since no one can say how many messages were on their way then.
QString lostNote(std::uint64_t lost, const velbrin::MissedInput &missed)
{
    QString note;
    if (lost != 0) {
        note += QStringLiteral("\n%1 received messages lost since Empty List: they came faster "
                               "than the log could take them")
                    .arg(lost);
    }
    if (missed.jackCycles != 0) {
        note += QStringLiteral("\nThe system was too busy %1 since Empty List (JACK cycles "
                               "missed while a source was connected); what arrived then is lost: "
                               "%2 frames, %3 ms")
                    .arg(timesText(missed.jackCycles))
                    .arg(missed.jackFrames)
                    .arg(static_cast<double>(missed.jackMicros) / 1000.0, 0, 'f', 1);
    }
    if (missed.alsaOverruns != 0) {
        note += QStringLiteral("\nThe system was too busy %1 since Empty List (ALSA input "
                               "overruns); what arrived then is lost")
                    .arg(timesText(missed.alsaOverruns));
    }
    return note;
}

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
    // Taken once it is listed, which a port plugged in late may be only after a while.
    m_rememberedSource = programSettings().value(kSourceKey).toString();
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
    // The user's choice stands over the one remembered, also while that one is not there.
    const QString name = sourceBox->itemData(index).toString();
    m_rememberedSource.clear();
    mapper->requestSource(name.toStdString());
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
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    if (mapper == nullptr) {
        return;
    }
    if (mapper->changeCount() != m_sourceChanges) {
        refreshSourceList();
    }
    const bool arrived = mapper->takeReceived(m_arrivals) != 0;
    // While a save reads the log on its own thread, what arrives is logged after it.
    if (!m_savingLog && !m_arrivals.empty()) {
        logReceived(m_arrivals);
        m_arrivals.clear();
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
    const auto listed = [&](const QString &name) {
        return std::any_of(sources.begin(), sources.end(), [&](const velbrin::Source &source) {
            return qtText(source.name) == name;
        });
    };
    if (!m_rememberedSource.isEmpty() && listed(m_rememberedSource)) {
        mapper->requestSource(m_rememberedSource.toStdString());
        m_rememberedSource.clear();
    }
    // The choice stays while its port is away, and is taken again when it comes back: shown
    // first, with its state, as the destination is.
    const bool isPort = current.kind == velbrin::SourceKind::AlsaPort ||
                        current.kind == velbrin::SourceKind::JackPort;
    const bool gone = isPort && !listed(qtText(current.name));
    m_goneSource = gone ? qtText(current.text) : QString();
    const QString currentText =
        gone ? qtText(current.text) + QStringLiteral(" — gone") : qtText(current.text);
    QStringList texts;
    QStringList names;
    if (gone) {
        texts.append(currentText);
        names.append(qtText(current.name));
    }
    for (const velbrin::Source &source : sources) {
        texts.append(qtText(source.text));
        names.append(qtText(source.name));
    }
    // Rebuilt only when the list changed, so an open drop-down is not disturbed by nothing.
    bool same = sourceBox->count() == texts.size();
    for (int i = 0; same && i < sourceBox->count(); ++i) {
        same = sourceBox->itemData(i).toString() == names[i] && sourceBox->itemText(i) == texts[i];
    }
    if (!same) {
        sourceBox->clear();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            sourceBox->addItem(texts[i], names[i]);
        }
    }
    const int currentIndex = sourceBox->findData(qtText(current.name));
    sourceBox->setCurrentIndex(currentIndex);
    if (const std::string failure = mapper->sourceProblem();
        !failure.empty() && !gone && currentIndex >= 0) {
        // Said in place; the program goes on with nothing connected by this choice.
        sourceBox->setItemText(currentIndex, currentText + QStringLiteral(" — ") + qtText(failure));
    }
    showSourceToolTip();
}

void ZEMBRITA::showSourceToolTip()
{
    QString tip = kSourceTip;
    if (!m_goneSource.isEmpty()) {
        tip += QStringLiteral("\n%1 went away: it is connected again when it comes back.")
                   .arg(m_goneSource);
    }
    if (m_leftOutShown != UINT64_MAX) {
        tip += QStringLiteral("\n%1 other messages (system messages the log's menu leaves out, "
                              "System Exclusive cut short) left out of the log since Empty List")
                   .arg(m_leftOutShown);
    }
    tip += lostNote(m_lostShown, m_missedShown);
    if (m_settingsUnwritable) {
        tip += unwritableSettingsNote();
    }
    sourceBox->setToolTip(tip);
}

void ZEMBRITA::showLeftOut()
{
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    const std::uint64_t leftOut = mapper != nullptr ? mapper->leftOut() - m_leftOutAtEmpty : 0;
    const std::uint64_t lost = mapper != nullptr ? mapper->lost() - m_lostAtEmpty : 0;
    const velbrin::MissedInput missed =
        mapper != nullptr ? mapper->missed() - m_missedAtEmpty : velbrin::MissedInput{};
    if (leftOut == m_leftOutShown && lost == m_lostShown && missed == m_missedShown) {
        return;
    }
    const bool lostChanged = lost != m_lostShown || missed != m_missedShown;
    m_leftOutShown = leftOut;
    m_lostShown = lost;
    m_missedShown = missed;
    showSourceToolTip();
    if (lostChanged) {
        // Only when the queue overflowed, which a window that is never held up does not let
        // happen, or when JACK or ALSA dropped messages before the program saw them: then both
        // the source and the log say how many lines the log lacks. The log's own tip is its
        // first line.
        const QString logTip = List1->toolTip().section(QLatin1Char('\n'), 0, 0);
        List1->setToolTip(logTip + lostNote(lost, missed));
    }
}
