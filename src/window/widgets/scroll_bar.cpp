#include "window/widgets/scroll_bar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

ScrollBar::ScrollBar(Qt::Orientation orientation, int first, int last, QWidget *parent)
    : QScrollBar(orientation, parent), m_first(first), m_last(last)
{
    setFocusPolicy(Qt::StrongFocus);
    setRange(std::min(first, last), std::max(first, last));
    // The first value sits at the left or top end; a bar that counts down from its top
    // shows its maximum there.
    setInvertedAppearance(first > last);
    setSingleStep(1);
    setPageStep(1);
    setValue(std::min(first, last));
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (isSliderDown()) {
            Q_EMIT Scroll();
        } else {
            Q_EMIT Change();
        }
    });
    if (first > last) {
        // QScrollBar draws a backwards bar upside down but still steps its arrows, trough
        // and keys as if it were not; turn each step around before it takes effect.
        connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBar::turnStepAround);
    }
    connect(this, &QScrollBar::sliderPressed, this, [this] { m_valueAtPress = value(); });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (value() != m_valueAtPress) {
            Q_EMIT Change();
        }
    });
}

void ScrollBar::turnStepAround(int action)
{
    int step = 0;
    switch (action) {
    case SliderSingleStepAdd:
        step = -singleStep();
        break;
    case SliderSingleStepSub:
        step = singleStep();
        break;
    case SliderPageStepAdd:
        step = -pageStep();
        break;
    case SliderPageStepSub:
        step = pageStep();
        break;
    default:
        return;
    }
    setSliderPosition(std::clamp(value() + step, minimum(), maximum()));
}

void ScrollBar::stepTowardLast(int steps)
{
    const int direction = m_last > m_first ? 1 : -1;
    setValue(std::clamp(value() + direction * steps, minimum(), maximum()));
}

void ScrollBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        stepTowardLast(-singleStep());
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        stepTowardLast(singleStep());
        break;
    case Qt::Key_PageUp:
        stepTowardLast(-m_keyPageStep);
        break;
    case Qt::Key_PageDown:
        stepTowardLast(m_keyPageStep);
        break;
    case Qt::Key_Home:
        setValue(m_first);
        break;
    case Qt::Key_End:
        setValue(m_last);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void ScrollBar::wheelEvent(QWheelEvent *event)
{
    constexpr int kNotch = 120;
    const QPoint turned = event->angleDelta();
    m_wheelRemainder += turned.y() != 0 ? turned.y() : turned.x();
    const int notches = m_wheelRemainder / kNotch;
    m_wheelRemainder -= notches * kNotch;
    // Turned up (away from the user) it moves toward the top or left end.
    stepTowardLast(-notches * singleStep());
    event->accept();
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Inside the thumb's own edge, so the mark never covers the arrows or the trough.
    painter.drawRect(thumb.adjusted(2, 2, -3, -3));
}
