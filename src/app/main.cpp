#include "app/display_check.h"
#include "midi_out/midi_out.h"
#include "window/font_warmup.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before any thread starts: it sets environment variables.
    velbrin::prepareSoundEnvironment();
    // Qt aborts with a long dump when the display cannot be reached; say it in one line.
    if (const std::optional<std::string> reason = unreachableDisplay()) {
        std::fprintf(stderr, "velbrin: %s\n", reason->c_str());
        return 1;
    }
    FontWarmup fonts;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    fonts.wait();
    ZEMBRITA window;
    window.Form_Load();
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
