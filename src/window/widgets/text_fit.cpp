#include "window/widgets/text_fit.h"

namespace {
// Narrower than this a face stops reading as itself.
constexpr int kNarrowestStretch = 70;
} // namespace

int captionRoom(const QLabel *label)
{
    int room = label->contentsRect().width() - 2 * label->margin();
    const bool sideAligned = !(label->alignment() & Qt::AlignHCenter);
    if (sideAligned && label->frameWidth() > 0) {
        room -= label->indent() >= 0 ? label->indent()
                                     : label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    }
    return room;
}

void fitCaption(QLabel *label)
{
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    const int room = captionRoom(label);
    for (int stretch = QFont::Unstretched; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= room) {
            break;
        }
    }
    label->setFont(font);
}
