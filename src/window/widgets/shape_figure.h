#pragma once

#include <QColor>
#include <QRect>

// A figure drawn straight on the window's surface rather than a control of its own: a frame
// (a one-pixel rectangle outline, no fill) or the round activity LED with its fill colour.
struct ShapeFigure
{
    QRect box;
    QColor fillColor;
};
