/*
 * Brings the main window up with what the command line asked for, and later ends the process
 * without running exit handlers.
 */
#include "app/start_window.h"

#include "window/zembrita.h"

#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

void startWindow(ZEMBRITA &window, const QString &file, const QString &sysexFile, bool monitor)
{
    window.Form_Load();
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    if (monitor) {
        window.openMonitor();
    }
    if (!file.isEmpty()) {
        // The name is captured by copy, because the lambda runs after this function has returned.
        QTimer::singleShot(0, &window, [&window, file] { window.importFile(file); });
    }
    if (!sysexFile.isEmpty()) {
        window.openInSysExWindow(sysexFile);
    }
}

void endProgram(int status)
{
    // _Exit writes out no buffered output, so every open output stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}
