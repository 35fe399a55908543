#include "window/zembrita.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a long message when no display can be reached; say it in one line instead.
bool displayReachable()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayReachable()) {
        std::fprintf(stderr, "velbrin: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY "
                             "to the desktop to open the window on\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    ZEMBRITA window;
    window.Form_Load();
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
