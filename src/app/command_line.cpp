#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <initializer_list>

namespace {

CommandLine refuse(QString reason)
{
    // Qt's messages end in a full stop; the pointer to the help follows here.
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return {CommandLine::Action::Refuse,
            {},
            QStringLiteral("velbrin: %1 (see velbrin --help)\n").arg(reason)};
}

// The first option of the arguments that is none of the known ones, as the user typed it
// (up to an "=value"): Qt's own message names it without its dashes, and a word after one
// dash letter by letter.
QString unknownOptionAsTyped(const QStringList &arguments,
                             std::initializer_list<const QCommandLineOption *> known)
{
    QStringList typedNames;
    for (const QCommandLineOption *option : known) {
        for (const QString &name : option->names()) {
            typedNames << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        }
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            break;
        }
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option.startsWith(QLatin1Char('-')) && option.size() > 1 &&
            !typedNames.contains(option)) {
            return option;
        }
    }
    return {};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    // Qt's own options (-platform, -style, ...) are not taken from the command line: this
    // parser is its only reader, so a file name can never be mistaken for one of them.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Build, inspect and send MIDI messages."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption sysex(
        QStringLiteral("sysex"),
        QStringLiteral("Open the System Exclusive window with the messages of FILE.syx."),
        QStringLiteral("FILE.syx"));
    const QCommandLineOption monitor(
        QStringLiteral("monitor"),
        QStringLiteral("Open the monitor as well: every message in and out, with its time and "
                       "what it means."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(sysex);
    parser.addOption(monitor);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A Standard MIDI File whose events are listed in the log at "
                       "start, as \"Import SMF\" lists them."),
        QStringLiteral("[FILE]"));

    if (!parser.parse(arguments)) {
        const QString unknown =
            parser.unknownOptionNames().isEmpty()
                ? QString()
                : unknownOptionAsTyped(arguments, {&help, &version, &sysex, &monitor});
        return refuse(unknown.isEmpty() ? parser.errorText()
                                        : QStringLiteral("Unknown option '%1'").arg(unknown));
    }
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("velbrin"));
        return {CommandLine::Action::PrintHelp, {}, text};
    }
    if (parser.isSet(version)) {
        return {
            CommandLine::Action::PrintVersion, {}, QStringLiteral("velbrin " VELBRIN_VERSION "\n")};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return refuse(QStringLiteral("%1 files given; the window imports one").arg(files.size()));
    }
    if (files.size() == 1 && files.front().isEmpty()) {
        return refuse(QStringLiteral("the file name is empty"));
    }
    const QString sysexFile = parser.value(sysex);
    if (parser.isSet(sysex) && sysexFile.isEmpty()) {
        return refuse(QStringLiteral("the file name after --sysex is empty"));
    }
    return {CommandLine::Action::OpenWindow, files.value(0), {}, sysexFile, parser.isSet(monitor)};
}
