/*
 * Converts the layout's twips into pixel rectangles and its font choices into fonts sized in
 * pixels.
 */
#include "window/widgets/control_look.h"

#include <cmath>

namespace {
// Rounds to the nearest pixel: 100 twips give 7, where integer division would give 6.
int pixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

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
