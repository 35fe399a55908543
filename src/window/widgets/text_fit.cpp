#include "window/widgets/text_fit.h"

#include <QCache>
#include <QFontMetrics>

#include <algorithm>

namespace {
// Narrower than this a face stops reading as itself.
constexpr int kNarrowestStretch = 70;
// How far above the proportional stretch the search starts: the rounding of each advance lets
// a stretch a step wider than the proportion fit now and then.
constexpr int kStretchHeadroom = 1;
// Enough for every caption of the window and the entries of a few screens of lists.
constexpr int kRecentAnswers = 512;

QFont narrowestFitting(QFont font, const QString &text, int room)
{
    // Text that fits keeps its font untouched: a font with its stretch set is another font to
    // load and draw, even at the normal width.
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= 0 || qRound(width) <= room) { // rounded as QFontMetrics rounds it
        return font;
    }
    // Advances shrink about in proportion to the stretch: start a step above the proportional
    // width and narrow from there, so the widest stretch that fits is found in a try or two.
    // Each stretch tried is a font of its own to load.
    const int estimate = int(int(QFont::Unstretched) * (room + 0.5) / width) + kStretchHeadroom;
    for (int stretch = std::clamp(estimate, kNarrowestStretch, int(QFont::Unstretched) - 1);
         stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) {
            break;
        }
    }
    return font;
}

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
    // Rows of bit labels and list entries painted again ask the same question many times, and
    // each answer lays the text out: keep the recent answers.
    static QCache<QString, QFont> recent(kRecentAnswers);
    const QString key = font.key() + QChar(0) + QString::number(room) + QChar(0) + text;
    if (const QFont *known = recent.object(key)) {
        return *known;
    }
    const QFont fitted = narrowestFitting(std::move(font), text, room);
    recent.insert(key, new QFont(fitted));
    return fitted;
}

void fitCaption(QLabel *label)
{
    if (!label->text().isEmpty()) {
        label->setFont(fittedFont(label->font(), label->text(), captionRoom(label)));
    }
}
