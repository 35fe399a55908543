// Why the built-in synthesizer is silent, as the destination control tells it: each cause is
// made for real in a child process of the test's own. The FluidSynth library and the
// system's SoundFonts are hidden by bind mounts in a private mount namespace (unshare -m), and
// the sound output is an ALSA null device or nothing at all; no sound server runs. The child
// starts the program's window, reads the control back and prints what it shows.
#include "window/zembrita.h"

#include "mapper/midi_mapper.h"
#include "modal_watcher.h"
#include "synth/synth_output.h"
#include "temp_dir.h"
#include "window_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace velbrin::test;

namespace {

// An ALSA configuration whose default device takes sound and throws it away: a sound output
// that opens on any machine, with no card and no server.
constexpr const char *kNullDeviceConfig = "pcm.!default { type null }\n";

// What the child saw, one "key=value" line each, newlines in values written as "\n".
constexpr const char *kProbeFlag = "--show-destination";
const QString kChooseFontText = QStringLiteral("Choose SoundFont…");
// A file that is no SoundFont (no RIFF file of form "sfbk"): a Standard MIDI File.
// MThd, length 6, format 0, one track, 96 ticks; MTrk, length 4, End of Track at delta 0.
const std::vector<std::uint8_t> kMidiFileBytes{'M', 'T', 'h', 'd', 0,  0,    0,    6,   0,
                                               0,   0,   1,   0,   96, 'M',  'T',  'r', 'k',
                                               0,   0,   0,   4,   0,  0xFF, 0x2F, 0};

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Opens the control's list with the mouse and clicks the entry whose text is `text`.
bool clickEntry(ZEMBRITA &window, const QString &text)
{
    QTest::mouseClick(window.destinationBox, Qt::LeftButton);
    QAbstractItemView *list = window.destinationBox->view();
    if (!QTest::qWaitForWindowExposed(list->window())) {
        return false;
    }
    // The list takes a release as quick as a double click's for the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int row = window.destinationBox->findText(text);
    if (row < 0) {
        return false;
    }
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// True once the synthesizer has settled (opened or not, its SoundFont loaded or known to be
// missing; with a `font`, that one loaded) and the control shows what the mapper then says:
// the reason in its text and its remedy in the tooltip when there is one, the plain tooltip
// when not.
bool settledAndShown(const ZEMBRITA &window, const std::string &font)
{
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    if (mapper == nullptr || mapper->destinationState() == velbrin::DestinationState::Opening) {
        return false;
    }
    const std::shared_ptr<velbrin::SynthOutput> synth = mapper->synthesizer();
    if (synth && synth->soundFontState() == velbrin::SoundFontState::Loading) {
        return false;
    }
    if (!font.empty() && (!synth || !synth->soundFontLoaded() || synth->soundFont() != font)) {
        return false;
    }
    const velbrin::ChoiceResult problem = mapper->destinationProblem();
    const QString toolTip = window.destinationBox->toolTip();
    if (problem.ok) {
        return toolTip.startsWith(QStringLiteral("Where Test sends its messages"));
    }
    // The control shows the failure's short state where it has one, the whole of it in the tip.
    const std::string &shown = problem.state.empty() ? problem.failure : problem.state;
    return toolTip.contains(QString::fromStdString(problem.remedy)) &&
           window.destinationBox->currentText().contains(QString::fromStdString(shown));
}

// Types `path` into the open-file dialog once it shows, as a user does.
void typeIntoFileDialog(QObject *parent, const QString &path)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, parent, [timer, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
}

// Copies the system's General MIDI font to `font`, the user's own copy outside the folders
// that are hidden; false when the machine has none.
bool copyGeneralMidiFont(const std::filesystem::path &font)
{
    std::filesystem::remove(font);
    for (const char *system :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"}) {
        if (std::filesystem::exists(system)) {
            return std::filesystem::copy_file(system, font);
        }
    }
    return false;
}

// The child: the program's window, started as the program starts it; with a font path, the
// user then picks it through "Choose SoundFont…". Prints what the control shows once the
// synthesizer has settled.
int showDestination(const QString &chosenFont)
{
    QStandardPaths::setTestModeEnabled(true);
    ZEMBRITA window;
    // The control under the start-up box, read while the box is up.
    ModalWatcher watcher([&window] { return window.destinationBox->currentText(); });
    if (!showStarted(window)) {
        return 2;
    }
    const auto synthShown = [&] {
        return window.destinationBox->currentText().startsWith(QStringLiteral("Built-in synth"));
    };
    // The SoundFont loads after the synthesizer opens; what the control says after that stays.
    if (!QTest::qWaitFor(synthShown, 10000)) {
        return 3;
    }
    if (!QTest::qWaitFor([&] { return settledAndShown(window, {}); }, 10000)) {
        return 5;
    }
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    if (!chosenFont.isEmpty()) {
        // The choice opens the synthesizer again. The one before is held, so that the new one
        // is told apart from it, and what the control shows is read once the new one settled.
        const std::shared_ptr<velbrin::SynthOutput> before = mapper->synthesizer();
        typeIntoFileDialog(&window, chosenFont);
        if (!clickEntry(window, kChooseFontText)) {
            return 4;
        }
        const auto reopenedAndShown = [&] {
            const std::shared_ptr<velbrin::SynthOutput> now = mapper->synthesizer();
            return now != nullptr && now != before && settledAndShown(window, {});
        };
        if (!QTest::qWaitFor(reopenedAndShown, 10000)) {
            return 6;
        }
    }
    QTextStream out(stdout);
    const std::shared_ptr<velbrin::SynthOutput> synth = mapper->synthesizer();
    out << "font=" << QString::fromStdString(synth ? synth->soundFont() : std::string()) << '\n';
    out << "state=" << escaped(window.destinationBox->currentText()) << '\n';
    out << "shown=" << escaped(window.destinationBox->shownText()) << '\n';
    out << "tooltip=" << escaped(window.destinationBox->toolTip()) << '\n';
    for (const ModalWatcher::Seen &seen : watcher.seen()) {
        out << "notice=" << escaped(seen.text) << '\n';
        out << "behind=" << escaped(seen.behind) << '\n';
    }
    return 0;
}

} // namespace

class DestinationReasonsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tellsWhyAndWhatToDo_data();
    void tellsWhyAndWhatToDo();
    void chosenSoundFontIsUsedAndRemembered();
    void chosenFileThatIsNoSoundFontIsRefused();
    void soundFontThatCannotBeRememberedSaysSo();

private:
    // Runs the child in a mount namespace of its own where the `hidden` paths are covered
    // (a file by /dev/null, a folder by an empty one), with `alsaConfig` as ALSA's
    // configuration. Returns its "key=value" lines.
    QStringList runChild(const QStringList &hidden, const QString &alsaConfig,
                         const QString &chosenFont = {});

    TempDir m_dir;
    QString m_nullDeviceConfig;
    QString m_home;
};

void DestinationReasonsTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty() || geteuid() != 0) {
        QSKIP("hiding files needs unshare and the right to mount (root)");
    }
    m_nullDeviceConfig = QString::fromStdString(
        m_dir
            .write("null-device.conf",
                   {kNullDeviceConfig, kNullDeviceConfig + std::strlen(kNullDeviceConfig)})
            .string());
    m_home = QString::fromStdString((m_dir.path() / "home").string());
    std::filesystem::create_directories(m_dir.path() / "home");
    std::filesystem::create_directories(m_dir.path() / "empty");
}

QStringList DestinationReasonsTest::runChild(const QStringList &hidden, const QString &alsaConfig,
                                             const QString &chosenFont)
{
    const QString empty = QString::fromStdString((m_dir.path() / "empty").string());
    QString script;
    for (const QString &path : hidden) {
        if (!std::filesystem::exists(path.toStdString())) {
            continue;
        }
        const QString cover =
            std::filesystem::is_directory(path.toStdString()) ? empty : QStringLiteral("/dev/null");
        script += QStringLiteral("mount --bind '%1' '%2' || exit 9; ").arg(cover, path);
    }
    script += QStringLiteral("exec \"$0\" \"$@\"");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home);
    environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsaConfig);
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"),
                       QStringLiteral("velbrin-none-%1").arg(getpid()));
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:%1/no-pulse-server").arg(m_home));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess child;
    child.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-m"),
                          QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          script,
                          QCoreApplication::applicationFilePath(),
                          QString::fromLatin1(kProbeFlag)};
    if (!chosenFont.isEmpty()) {
        arguments << chosenFont;
    }
    child.start(QStringLiteral("unshare"), arguments);
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return {QStringLiteral("timed out")};
    }
    if (child.exitCode() != 0) {
        return {QStringLiteral("exit=%1").arg(child.exitCode()),
                QString::fromUtf8(child.readAllStandardError())};
    }
    return QString::fromUtf8(child.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The value of `key` in the child's lines; null when it printed none.
QString valueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        if (line.startsWith(key + QLatin1Char('='))) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

void DestinationReasonsTest::tellsWhyAndWhatToDo_data()
{
    const QString library = QStringLiteral(VELBRIN_TEST_FLUIDSYNTH_FILE);
    const QStringList fonts{QStringLiteral("/usr/share/sounds"),
                            QStringLiteral("/usr/share/soundfonts")};
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("soundOutput");
    QTest::addColumn<QString>("state");  // the control's text: the name and a short state
    QTest::addColumn<QString>("reason"); // the tooltip's first line: the whole reason
    QTest::addColumn<QString>("remedyMentions");
    QTest::addColumn<QString>("notice");

    QTest::newRow("plays") << QStringList{} << true << "Built-in synth" << QString() << QString()
                           << QString();
    QTest::newRow("library not installed")
        << QStringList{library} << true << "Built-in synth — not installed"
        << "the FluidSynth library is not installed (libfluidsynth3)"
        << "Install libfluidsynth3"
        << "Couldn't open midi out, rc = 4";
    QTest::newRow("no sound output")
        << QStringList{} << false << "Built-in synth — no audio"
        << "no sound output: no PipeWire, PulseAudio, JACK or ALSA device answered"
        << "sound server"
        << "Couldn't open midi out, rc = 4";
    QTest::newRow("no SoundFont") << fonts << true << "Built-in synth — no SoundFont"
                                  << "no SoundFont"
                                  << "fluid-soundfont-gm" << QString();
}

void DestinationReasonsTest::tellsWhyAndWhatToDo()
{
    QFETCH(QStringList, hidden);
    QFETCH(bool, soundOutput);
    QFETCH(QString, state);
    QFETCH(QString, reason);
    QFETCH(QString, remedyMentions);
    QFETCH(QString, notice);

    const QStringList seen =
        runChild(hidden, soundOutput ? m_nullDeviceConfig : QStringLiteral("/dev/null"));
    // A child that never showed the window says why (unshare -m, for one, refuses in a root
    // that is no mount point of its own), rather than an empty state.
    QVERIFY2(!valueOf(seen, QStringLiteral("state")).isNull(), qPrintable(seen.join('\n')));
    QCOMPARE(valueOf(seen, QStringLiteral("state")), state);
    // In the control's own width the name and the state both stay whole.
    QCOMPARE(valueOf(seen, QStringLiteral("shown")), state);
    const QStringList tooltip =
        valueOf(seen, QStringLiteral("tooltip")).split(QStringLiteral("\\n"));
    if (remedyMentions.isEmpty()) {
        QCOMPARE(tooltip, QStringList{QStringLiteral("Where Test sends its messages")});
    } else {
        // The whole reason, then the remedy: one short line each.
        QCOMPARE(tooltip.size(), 2);
        QCOMPARE(tooltip[0], reason);
        QVERIFY2(tooltip[1].contains(remedyMentions), qPrintable(tooltip[1]));
    }
    QCOMPARE(valueOf(seen, QStringLiteral("notice")), notice);
    if (!notice.isEmpty()) {
        // While the box is up, the control already shows the state it tells of.
        QCOMPARE(valueOf(seen, QStringLiteral("behind")), state);
    }
}

void DestinationReasonsTest::chosenSoundFontIsUsedAndRemembered()
{
    // The user's own copy of a General MIDI font, outside the folders that are hidden.
    const std::filesystem::path font = m_dir.path() / "My GM Font.sf2";
    if (!copyGeneralMidiFont(font)) {
        QSKIP("no General MIDI font on this machine to copy");
    }
    const QStringList fonts{QStringLiteral("/usr/share/sounds"),
                            QStringLiteral("/usr/share/soundfonts")};

    const QStringList chosen =
        runChild(fonts, m_nullDeviceConfig, QString::fromStdString(font.string()));
    QVERIFY2(!valueOf(chosen, QStringLiteral("state")).isNull(), qPrintable(chosen.join('\n')));
    QCOMPARE(valueOf(chosen, QStringLiteral("state")), QStringLiteral("Built-in synth"));
    QCOMPARE(valueOf(chosen, QStringLiteral("font")), QString::fromStdString(font.string()));

    // The next start takes it again, with nothing chosen.
    const QStringList restarted = runChild(fonts, m_nullDeviceConfig);
    QCOMPARE(valueOf(restarted, QStringLiteral("state")), QStringLiteral("Built-in synth"));
    QCOMPARE(valueOf(restarted, QStringLiteral("tooltip")),
             QStringLiteral("Where Test sends its messages"));
}

// The user picks a file that is no SoundFont through "Choose SoundFont…", with no other font
// on the machine: the synthesizer loads nothing, and the control says that no SoundFont is
// there and where to pick one.
void DestinationReasonsTest::chosenFileThatIsNoSoundFontIsRefused()
{
    const std::filesystem::path notAFont = m_dir.write("Not A Font.sf2", kMidiFileBytes);
    const QStringList fonts{QStringLiteral("/usr/share/sounds"),
                            QStringLiteral("/usr/share/soundfonts")};

    const QStringList seen =
        runChild(fonts, m_nullDeviceConfig, QString::fromStdString(notAFont.string()));
    QVERIFY2(!valueOf(seen, QStringLiteral("state")).isNull(), qPrintable(seen.join('\n')));
    QCOMPARE(valueOf(seen, QStringLiteral("font")), QString());
    QCOMPARE(valueOf(seen, QStringLiteral("state")),
             QStringLiteral("Built-in synth — no SoundFont"));
    const QStringList tooltip =
        valueOf(seen, QStringLiteral("tooltip")).split(QStringLiteral("\\n"));
    QCOMPARE(tooltip.size(), 2);
    QCOMPARE(tooltip[0], QStringLiteral("no SoundFont"));
    QVERIFY2(tooltip[1].contains(kChooseFontText), qPrintable(tooltip[1]));
}

// The settings cannot be written (a file stands where their folder belongs, which stops even
// root): choosing a SoundFont still takes it, and the destination's tooltip says once that the
// choice will not be remembered.
void DestinationReasonsTest::soundFontThatCannotBeRememberedSaysSo()
{
    const std::filesystem::path font = m_dir.path() / "My GM Font.sf2";
    if (!copyGeneralMidiFont(font)) {
        QSKIP("no General MIDI font on this machine to copy");
    }
    // Where the child's settings go: it runs in QStandardPaths' test mode.
    const std::filesystem::path settingsFolder =
        m_dir.path() / "home" / ".qttest" / "config" / "Velbrin";
    std::filesystem::remove_all(settingsFolder);
    std::filesystem::create_directories(settingsFolder.parent_path());
    QFile blocker(QString::fromStdString(settingsFolder.string()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto unblock = qScopeGuard([&] { std::filesystem::remove(settingsFolder); });

    const QStringList chosen =
        runChild({QStringLiteral("/usr/share/sounds"), QStringLiteral("/usr/share/soundfonts")},
                 m_nullDeviceConfig, QString::fromStdString(font.string()));
    QVERIFY2(valueOf(chosen, QStringLiteral("state")) == QStringLiteral("Built-in synth"),
             qPrintable(chosen.join('\n')));
    const QString tooltip = valueOf(chosen, QStringLiteral("tooltip"));
    QVERIFY2(tooltip.startsWith(QStringLiteral("Where Test sends its messages")),
             qPrintable(tooltip));
    QCOMPARE(tooltip.count(QStringLiteral("This choice cannot be remembered for the next start")),
             1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], kProbeFlag) == 0) {
        return showDestination(argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    }
    DestinationReasonsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "destination_reasons_test.moc"
