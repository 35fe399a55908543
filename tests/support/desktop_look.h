#pragma once

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velbrin::test {

// A dark desktop's palette: light grey text on dark grey, as GNOME's dark Adwaita gives it
// to Qt through the GTK platform theme.
inline QPalette darkDesktopPalette()
{
    const QColor window(50, 50, 50);
    const QColor text(240, 240, 240);
    const QColor disabledText(127, 127, 127);
    QPalette dark(text, window, QColor(75, 75, 75), QColor(33, 33, 33), QColor(38, 38, 38), text,
                  QColor(240, 240, 240), QColor(36, 36, 36), window);
    dark.setColor(QPalette::Shadow, QColor(25, 25, 25));
    dark.setColor(QPalette::Midlight, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(43, 43, 43));
    dark.setColor(QPalette::Highlight, QColor(53, 132, 228));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::ToolTipBase, QColor(43, 43, 43));
    dark.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, disabledText);
    }
    return dark;
}

// True when a palette draws light text on a dark window.
inline bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 &&
           palette.color(QPalette::WindowText).lightness() > 128;
}

// Puts the application on the desktop that VELBRIN_TEST_DESKTOP names, before any window is
// made: "dark" is Qt's Fusion style with a dark palette set app-wide; "gtk-dark" is the GTK
// platform theme with GTK_THEME=Adwaita:dark, which the test's environment sets, and is only
// checked to be dark here. Unset: the desktop as the machine's Qt gives it. False when the
// desktop asked for is not the one the application got.
inline bool applyTestDesktop()
{
    const char *desktop = std::getenv("VELBRIN_TEST_DESKTOP");
    if (desktop == nullptr || *desktop == '\0') {
        return true;
    }
    if (std::strcmp(desktop, "dark") == 0) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(darkDesktopPalette());
    } else if (std::strcmp(desktop, "gtk-dark") != 0) {
        std::fprintf(stderr, "unknown VELBRIN_TEST_DESKTOP \"%s\"\n", desktop);
        return false;
    }
    if (!isDark(QApplication::palette())) {
        std::fprintf(stderr, "the desktop \"%s\" did not give a dark palette\n", desktop);
        return false;
    }
    return true;
}

} // namespace velbrin::test

// QTEST_MAIN for the window's tests that also run on the desktops of applyTestDesktop().
#define VELBRIN_WINDOW_TEST_MAIN(TestObject)                                                       \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        if (!velbrin::test::applyTestDesktop()) {                                                  \
            return 1;                                                                              \
        }                                                                                          \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
