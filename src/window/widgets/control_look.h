#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <optional>

// Places and looks of the controls are laid out in twips, 15 to a pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;
QRect twipsBox(int left, int top, int width, int height);

enum class Border
{
    None,
    Sunken,
    Flat
};
enum class FontChoice
{
    Default,
    Sans18,
    Sans13_5,
    Mono9_75,
    Sans8_25
};

// Everything a label's look is made of.
struct LabelLook
{
    std::optional<QColor> background; // empty: the window or frame shows through
    std::optional<QColor> text;       // empty: the system's window text
    Border border = Border::None;
    Qt::Alignment alignment = Qt::AlignLeft;
    FontChoice font = FontChoice::Default;
};

// The font of a choice, sized in pixels as the point sizes are at 96 dots per inch so the
// layout holds on every screen.
QFont controlFont(FontChoice choice);

// The window's background.
inline const QColor kWindowGrey(224, 224, 224);

// The window's own colours: a light desktop's at its defaults, set on the window so that a
// dark palette or theme changes nothing in it. The coloured boxes were drawn for black text,
// and the window's text, borders and buttons for a light desktop; the dialogs, menus and
// other windows are windows of their own and keep the desktop's colours.
QPalette lightWindowPalette();
