// The destination control: where "Test", the log and "Sysex" send, chosen by the user and
// remembered by name for the next start.
#include "window/zembrita.h"

#include "mapper/midi_mapper.h"
#include "window/captions.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/program_settings.h"
#include "window/widgets/control_look.h"

#include <QAbstractItemView>
#include <QFileInfo>

namespace {

// The stable name of the destination the user chose last, and the SoundFont file chosen for
// the built-in synthesizer.
const QString kDestinationKey = QStringLiteral("destination");
const QString kSoundFontKey = QStringLiteral("soundFont");
// The entry under the built-in synthesizer that asks for a SoundFont file; its data is no
// destination's name.
const QString kChooseSoundFontText = QStringLiteral("Choose SoundFont…");
const QString kChooseSoundFontData = QStringLiteral("choose SoundFont");
const QString kDestinationToolTip = QStringLiteral("Where Test sends its messages");
// How often the control looks at the mapper: quick enough that a device coming or going
// shows at once, rare enough to cost nothing.
constexpr int kWatchIntervalMs = 100;

// The current destination as the control shows it: its text, and its state when messages
// do not reach it or are not heard there.
QString shownText(const velbrin::Destination &destination, velbrin::DestinationState state,
                  const velbrin::ChoiceResult &problem)
{
    const QString text = qtText(destination.text);
    if (destination.kind == velbrin::DestinationKind::Nowhere ||
        state == velbrin::DestinationState::Opening) {
        return text;
    }
    if (state == velbrin::DestinationState::Gone) {
        return text + QStringLiteral(" — gone");
    }
    if (problem.ok) {
        return text;
    }
    // The short state, where the failure says more: the tooltip tells all of it.
    const std::string &word = problem.state.empty() ? problem.failure : problem.state;
    return text + QStringLiteral(" — ") +
           (word.empty() ? QStringLiteral("cannot open") : qtText(word));
}

// The control's tooltip: what it is for, or why the destination is not heard and what to do.
QString shownToolTip(const velbrin::ChoiceResult &problem)
{
    if (problem.ok) {
        return kDestinationToolTip;
    }
    return qtText(problem.failure) + QLatin1Char('\n') + qtText(problem.remedy);
}

} // namespace

void ZEMBRITA::buildDestinationControl()
{
    // Between the "Test" row (bottom at 5145 twips) and "Controller Type" (top at 5490).
    destinationBox = new StateComboBox(this);
    destinationBox->setObjectName(QStringLiteral("Destination"));
    // The left half; the source control has the right half.
    destinationBox->setGeometry(twipsBox(6840, 5160, 2100, 315));
    destinationBox->setToolTip(kDestinationToolTip);
    destinationBox->addItem(qtText(velbrin::kNowhereText),
                            QString::fromLatin1(velbrin::kNowhereName));
    connect(destinationBox, &QComboBox::activated, this, &ZEMBRITA::chooseDestination);
    m_destinationWatch = new QTimer(this);
    m_destinationWatch->setInterval(kWatchIntervalMs);
    connect(m_destinationWatch, &QTimer::timeout, this, &ZEMBRITA::refreshDestinationList);
}

velbrin::MidiResult ZEMBRITA::openDefaultOutput(velbrin::MidiOutPort &port)
{
    velbrin::StartupChoice startup;
    startup.remembered = programSettings().value(kDestinationKey).toString().toStdString();
    startup.soundFont = programSettings().value(kSoundFontKey).toString().toStdString();
    startup.held = true; // until releaseMapper()
    velbrin::midiOutOpenMapper(port, startup);
    // Whether anything opens is known only once the mapper has looked: refreshDestinationList
    // reports it then.
    return velbrin::kMidiOk;
}

void ZEMBRITA::releaseMapper()
{
    if (velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort)) {
        mapper->release();
    }
}

void ZEMBRITA::refreshDestinationList()
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    if (mapper == nullptr) {
        return; // closed, or a stand-in output: the control keeps saying "nowhere"
    }
    // The start-up result is read before the list, so that the list behind the box it may
    // bring already shows the state it tells of.
    const std::optional<velbrin::MidiResult> startup = mapper->startupResult();
    showDestinationList();
    if (startup && *startup != velbrin::kMidiOk && !m_startupReported) {
        m_startupReported = true;
        showNotice(this, QStringLiteral("Couldn't open midi out, rc = %1").arg(*startup));
    }
}

void ZEMBRITA::showDestinationList()
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    // A list that changes under the user's pointer would make them pick the wrong entry.
    const std::uint64_t changes = mapper->changeCount();
    if ((m_destinationShown && changes == m_destinationChanges) ||
        destinationBox->view()->isVisible()) {
        return;
    }
    m_destinationShown = true;
    m_destinationChanges = changes;

    const velbrin::Destination current = mapper->currentDestination();
    const velbrin::DestinationState state = mapper->destinationState();
    const velbrin::ChoiceResult problem = mapper->destinationProblem();
    destinationBox->clear();
    int currentIndex = -1;
    for (const velbrin::Destination &entry : mapper->destinations()) {
        const bool isCurrent = entry.name == current.name;
        if (isCurrent) {
            currentIndex = destinationBox->count();
        }
        destinationBox->addItem(isCurrent ? shownText(entry, state, problem) : qtText(entry.text),
                                QString::fromStdString(entry.name));
        if (entry.kind == velbrin::DestinationKind::Synthesizer) {
            destinationBox->addItem(kChooseSoundFontText, kChooseSoundFontData);
        }
    }
    if (currentIndex < 0) {
        // Gone from the system, but still the choice: shown first, with its state.
        destinationBox->insertItem(0, shownText(current, state, problem),
                                   QString::fromStdString(current.name));
        currentIndex = 0;
    }
    destinationBox->setCurrentIndex(currentIndex);
    destinationBox->setToolTip(shownToolTip(problem) +
                               (m_settingsUnwritable ? unwritableSettingsNote() : QString()));
}

void ZEMBRITA::chooseDestination(int index)
{
    velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort);
    if (mapper == nullptr) {
        return;
    }
    // The mapper makes the change on its own thread; the watch shows how it went. The choice
    // stands, and is remembered, even when its port is not there now: it is taken when it is.
    const QString name = destinationBox->itemData(index).toString();
    if (name == kChooseSoundFontData) {
        chooseSoundFont();
        // The entry is no destination: the control shows the current one again.
        m_destinationShown = false;
        refreshDestinationList();
        return;
    }
    mapper->requestDestination(name.toStdString());
    QSettings settings = programSettings();
    settings.setValue(kDestinationKey, name);
    settings.sync();
    if (settings.status() != QSettings::NoError && !m_settingsUnwritable) {
        // Said in the tooltip from now on; the choice itself holds for this run.
        m_settingsUnwritable = true;
        destinationBox->setToolTip(destinationBox->toolTip() + unwritableSettingsNote());
    }
}

void ZEMBRITA::chooseSoundFont()
{
    QSettings settings = programSettings();
    const QString previous = settings.value(kSoundFontKey).toString();
    std::string filter = std::string("SoundFont") + '\0' + "*.sf2 *.sf3 *.SF2 *.SF3";
    const QString path =
        ShowOpenDialog(this, filter, QStringLiteral("Choose SoundFont"),
                       previous.isEmpty() ? QString() : QFileInfo(previous).absolutePath());
    if (path.isEmpty()) {
        return; // cancelled: the synthesizer keeps the font it has
    }
    settings.setValue(kSoundFontKey, path);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // Said in the destination's tooltip, which the list's refresh rebuilds, as for a
        // destination that cannot be remembered; the font itself is taken for this run.
        m_settingsUnwritable = true;
    }
    if (velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort)) {
        mapper->chooseSoundFont(path.toStdString());
    }
}
