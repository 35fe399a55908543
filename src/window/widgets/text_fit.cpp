#include "window/widgets/text_fit.h"

#include <QFontMetrics>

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

QFont fittedFont(QFont font, const QString &text, int room)
{
    for (int stretch = QFont::Unstretched; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) {
            break;
        }
    }
    return font;
}

void fitCaption(QLabel *label)
{
    label->setFont(fittedFont(label->font(), label->text(), captionRoom(label)));
}
