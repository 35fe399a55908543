#include "window/widgets/control_look.h"

#include <cmath>

namespace {
// Rounds to the nearest pixel: 100 twips give 7, where integer division would give 6.
int pixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// The light desktop's colours, as Qt's own defaults give them on a desktop without a theme;
// only the highlight is a darker blue than Qt's (48, 140, 198), so that a selected entry's
// white text stands out from it at 5.2 to 1, over the 4.5 that WCAG asks of text.
struct RoleColour
{
    QPalette::ColorRole role;
    QColor normal;   // active and inactive
    QColor disabled; // a disabled control's
};
const RoleColour kLightColours[] = {
    {QPalette::WindowText, QColor(0, 0, 0), QColor(190, 190, 190)},
    {QPalette::Button, QColor(239, 239, 239), QColor(239, 239, 239)},
    {QPalette::Light, QColor(255, 255, 255), QColor(255, 255, 255)},
    {QPalette::Midlight, QColor(202, 202, 202), QColor(202, 202, 202)},
    {QPalette::Dark, QColor(159, 159, 159), QColor(190, 190, 190)},
    {QPalette::Mid, QColor(184, 184, 184), QColor(184, 184, 184)},
    {QPalette::Text, QColor(0, 0, 0), QColor(190, 190, 190)},
    {QPalette::BrightText, QColor(255, 255, 255), QColor(255, 255, 255)},
    {QPalette::ButtonText, QColor(0, 0, 0), QColor(190, 190, 190)},
    {QPalette::Base, QColor(255, 255, 255), QColor(239, 239, 239)},
    {QPalette::Window, QColor(239, 239, 239), QColor(239, 239, 239)},
    {QPalette::Shadow, QColor(118, 118, 118), QColor(177, 177, 177)},
    {QPalette::Highlight, QColor(49, 106, 197), QColor(145, 145, 145)},
    {QPalette::HighlightedText, QColor(255, 255, 255), QColor(255, 255, 255)},
    {QPalette::Link, QColor(0, 0, 255), QColor(0, 0, 255)},
    {QPalette::LinkVisited, QColor(255, 0, 255), QColor(255, 0, 255)},
    {QPalette::AlternateBase, QColor(247, 247, 247), QColor(247, 247, 247)},
    {QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220)},
    {QPalette::ToolTipText, QColor(0, 0, 0), QColor(0, 0, 0)},
    {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
};

QFont fontOf(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
} // namespace

// Each measure is rounded on its own, so edges that meet in twips can lie a pixel apart.
QRect twipsBox(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

// Pixels are points times 96/72: 18 points give 24, 9.75 give 13.
QFont controlFont(FontChoice choice)
{
    const QStringList sans{"Liberation Sans", "DejaVu Sans"};
    switch (choice) {
    case FontChoice::Sans18:
        return fontOf(sans, 24);
    case FontChoice::Sans13_5:
        return fontOf(sans, 18);
    case FontChoice::Mono9_75:
        return fontOf({"Liberation Mono", "DejaVu Sans Mono"}, 13);
    case FontChoice::Sans8_25:
    case FontChoice::Default:
        break;
    }
    return fontOf(sans, 11);
}

QPalette lightWindowPalette()
{
    QPalette palette;
    for (const RoleColour &colour : kLightColours) {
        palette.setColor(QPalette::Active, colour.role, colour.normal);
        palette.setColor(QPalette::Inactive, colour.role, colour.normal);
        palette.setColor(QPalette::Disabled, colour.role, colour.disabled);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Newer styles draw some marks in the desktop's accent; here it is the highlight's.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Accent, palette.color(group, QPalette::Highlight));
    }
#endif
    return palette;
}
