#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for.
struct CommandLine
{
    enum class Action
    {
        OpenWindow,
        PrintHelp,
        PrintVersion,
        Refuse,
    };
    Action action = Action::OpenWindow;
    // The Standard MIDI File to import once the window is up; empty when none was given.
    QString file;
    // What to print: the help or the version for stdout, or for Refuse one line for stderr.
    QString text;
    // The .syx file to open in the System Exclusive window once the window is up; empty when
    // none was given.
    QString sysexFile{};
    // --monitor: the monitor window opens beside the main one.
    bool monitor = false;
};

// The exit status for a command line the program does not understand.
constexpr int kUsageExitStatus = 2;

// Reads the arguments the program was started with, its own name first. Needs no
// QCoreApplication, so --help and --version work where no display can be reached.
CommandLine parseCommandLine(const QStringList &arguments);
