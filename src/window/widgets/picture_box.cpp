/*
 * Keeps a list of horizontal segments and repaints them from scratch on every paint event; adding
 * segments or clearing them just changes the list and schedules a repaint.
 */
#include "window/widgets/picture_box.h"

#include <QPainter>

namespace {
const QColor kSurface(0, 128, 128);
const QColor kInk(255, 255, 255);
} // namespace

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    // A one-pixel sunken edge leaves the full width of the eight dashes inside.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // Qt then skips erasing the background, so paintEvent() has to cover the whole widget itself,
    // frame and surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Cls()
{
    m_segments.clear();
    update();
}

void PictureBox::drawSegments(const std::vector<velbrin::Segment> &segments)
{
    m_segments.insert(m_segments.end(), segments.begin(), segments.end());
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.fillRect(inside, kSurface);
    painter.setClipRect(inside);
    painter.translate(inside.topLeft());
    for (const velbrin::Segment &segment : m_segments) {
        // x2 is exclusive: x1 = 10 and x2 = 30 fill 20 pixels, 10 to 29.
        painter.fillRect(QRectF(segment.x1, segment.y, segment.x2 - segment.x1, 1), kInk);
    }
}
