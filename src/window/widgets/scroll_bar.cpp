#include "window/widgets/scroll_bar.h"

#include <algorithm>

ScrollBar::ScrollBar(Qt::Orientation orientation, int first, int last, QWidget *parent)
    : QScrollBar(orientation, parent)
{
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
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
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
        });
    }
    connect(this, &QScrollBar::sliderPressed, this, [this] { m_valueAtPress = value(); });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (value() != m_valueAtPress) {
            Q_EMIT Change();
        }
    });
}
