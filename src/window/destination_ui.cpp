// The destination control: where "Test", the log and "Sysex" send, chosen by the user and
// remembered by name for the next start.
#include "window/zembrita.h"

#include "window/captions.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/program_settings.h"
#include "window/shown_list_ui.h"
#include "window/widgets/control_look.h"

#include <QAbstractItemView>
#include <QFileInfo>

namespace {

// The stable name of the destination the user chose last, and the SoundFont file chosen for
// the built-in synthesizer.
const QString kDestinationKey = QStringLiteral("destination");
const QString kSoundFontKey = QStringLiteral("soundFont");

} // namespace

void ZEMBRITA::buildDestinationControl()
{
    // Between the "Test" row (bottom at 5145 twips) and "Controller Type" (top at 5490).
    destinationBox = new StateComboBox(this);
    destinationBox->setObjectName(QStringLiteral("Destination"));
    // The left half; the source control has the right half.
    destinationBox->setGeometry(twipsBox(6840, 5160, 2100, 315));
    const velbrin::ShownList first = velbrin::firstDestinationList();
    showChoiceList(*destinationBox, first);
    destinationBox->setToolTip(qtText(first.toolTip));
    connect(destinationBox, &QComboBox::activated, this, &ZEMBRITA::chooseDestination);
}

velbrin::MidiResult ZEMBRITA::openDefaultOutput(velbrin::MidiOutPort &port)
{
    // Held until releaseMapper().
    velbrin::MidiFace::openHeld(port,
                                programSettings().value(kDestinationKey).toString().toStdString(),
                                programSettings().value(kSoundFontKey).toString().toStdString());
    // Whether anything opens is known only once the mapper has looked: refreshDestinationList
    // reports it then.
    return velbrin::kMidiOk;
}

void ZEMBRITA::releaseMapper()
{
    m_face.release();
}

void ZEMBRITA::refreshDestinationList()
{
    if (!m_face.open()) {
        return; // closed, or a stand-in output: the control keeps saying "nowhere"
    }
    // The start-up result is read before the list, so that the list behind the box it may
    // bring already shows the state it tells of.
    const std::optional<velbrin::MidiResult> startup = m_face.startupResult();
    showDestinationList();
    if (startup && *startup != velbrin::kMidiOk && !m_destinationWatch.startupReported) {
        m_destinationWatch.startupReported = true;
        showNotice(this, QStringLiteral("Couldn't open midi out, rc = %1").arg(*startup));
    }
}

void ZEMBRITA::showDestinationList()
{
    // A list that changes under the user's pointer would make them pick the wrong entry.
    if (!m_face.destinationsChanged() || destinationBox->view()->isVisible()) {
        return;
    }
    const velbrin::ShownList list = m_face.destinationList();
    showChoiceList(*destinationBox, list);
    destinationBox->setToolTip(qtText(list.toolTip) +
                               (m_settingsUnwritable ? unwritableSettingsNote() : QString()));
}

void ZEMBRITA::chooseDestination(int index)
{
    if (!m_face.open()) {
        return;
    }
    // The mapper makes the change on its own thread; the watch shows how it went. The choice
    // stands, and is remembered, even when its port is not there now: it is taken when it is.
    const QString name = destinationBox->itemData(index).toString();
    if (name == QLatin1String(velbrin::kChooseSoundFontName)) {
        chooseSoundFont();
        // The entry is no destination: the control shows the current one again.
        m_face.showDestinationsAgain();
        refreshDestinationList();
        return;
    }
    m_face.chooseDestination(name.toStdString());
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
    m_face.chooseSoundFont(path.toStdString());
}
