#include "app/command_line.h"
#include "app/display_check.h"
#include "app/end_on_signal.h"
#include "app/start_window.h"
#include "midi_out/midi_out.h"
#include "window/font_warmup.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before any thread starts: it sets environment variables.
    velbrin::prepareSoundEnvironment();
    velbrin::endProgramWithoutWaitingForSound();

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::PrintHelp:
    case CommandLine::Action::PrintVersion:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Refuse:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return kUsageExitStatus;
    case CommandLine::Action::OpenWindow:
        break;
    }

    // Qt aborts with a long dump when the display cannot be reached; say it in one line.
    if (const std::optional<std::string> reason = unreachableDisplay()) {
        std::fprintf(stderr, "velbrin: %s\n", reason->c_str());
        return 1;
    }
    int status = 0;
    {
        FontWarmup fonts;
        // Qt sees the program's name only: the command line was read above.
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Lets Wayland desktops find the program's entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("velbrin"));

        fonts.wait();
        ZEMBRITA window;
        startWindow(window, commandLine.file, commandLine.sysexFile, commandLine.monitor);
        endOnSignal(window);
        status = app.exec();
    }
    endProgram(status);
}
