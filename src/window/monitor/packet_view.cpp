/*
 * Draws packets one below the other, each with a title and then its 32-bit words as rows of bit
 * cells with the fields bracketed above them. Bits are numbered from 0 at the top bit of the first
 * word on through the later words, and the geometry, the fields and the description share this
 * numbering. Both the size hint and the painting get their positions from packetTop(), so a change
 * to the heights reaches both. New packets come in through showPackets(), which also puts them
 * into words for the tooltip and assistive technology.
 */
#include "window/monitor/packet_view.h"

#include "window/captions.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBitWidth = 22;
constexpr int kBitHeight = 22;
constexpr int kFieldHeight = 30; // two lines of small text above each word
constexpr int kTitleHeight = 20;
constexpr int kMargin = 6;
constexpr int kWordBits = 32;

// The field captions, the cells and a gap of 4: 30 + 22 + 4 = 56 pixels.
int wordHeight()
{
    return kFieldHeight + kBitHeight + 4;
}

// A packet of one word takes 20 + 56 + 6 = 82 pixels, one of two words 138.
int packetHeight(const velbrin::Packet &packet)
{
    return kTitleHeight + static_cast<int>(packet.words.size()) * wordHeight() + kMargin;
}

// Bit 0 is the highest bit of word 0. Bit 35 is in word 1 at place 3 from the left, so that word
// is shifted right by 31 - 3 = 28. The bit must lie within the packet's words.
bool bitOf(const velbrin::Packet &packet, int bit)
{
    const std::uint32_t word = packet.words[static_cast<std::size_t>(bit / kWordBits)];
    return ((word >> (kWordBits - 1 - bit % kWordBits)) & 1u) != 0;
}

QString fieldText(const velbrin::PacketField &field)
{
    return qtText(field.name) + QStringLiteral(" = %1").arg(field.value);
}

// What the view shows, in words, for assistive technology and a tooltip.
QString packetsDescription(const std::vector<velbrin::Packet> &packets)
{
    QStringList lines;
    for (const velbrin::Packet &packet : packets) {
        QString words;
        for (const std::uint32_t word : packet.words) {
            // Eight hexadecimal digits with leading zeros, so each word shows all its 32 bits.
            words += QStringLiteral(" %1").arg(word, 8, 16, QLatin1Char('0')).toUpper();
        }
        lines << qtText(packet.name) + QLatin1Char(':') + words;
        for (const velbrin::PacketField &field : packet.fields) {
            lines << QStringLiteral("  bits %1–%2 %3")
                         .arg(field.firstBit)
                         .arg(field.firstBit + field.bitCount - 1)
                         .arg(fieldText(field));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

PacketView::PacketView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PacketView"));
    setAccessibleName(QStringLiteral("Universal MIDI Packets"));
}

void PacketView::showPackets(std::vector<velbrin::Packet> packets, const QString &emptyText)
{
    // The packets are stored first, because the size hint below is worked out from them.
    m_packets = std::move(packets);
    m_emptyText = emptyText;
    const QString description = m_packets.empty() ? emptyText : packetsDescription(m_packets);
    setAccessibleDescription(description);
    setToolTip(description);
    updateGeometry();
    // The size is set directly as well, so the view fits its packets without waiting for a layout.
    resize(sizeHint());
    update();
}

// Adds up the heights of the packets before this one. The number of packets is allowed too and
// gives the end of the last one, which sizeHint() uses.
int PacketView::packetTop(std::size_t packet) const
{
    int top = kMargin;
    for (std::size_t i = 0; i < packet; ++i) {
        top += packetHeight(m_packets[i]);
    }
    return top;
}

// For bit 35 of the first packet the column is 3 and the word 1, so the cell starts at x = 6 + 3 *
// 22 = 72 and y = 6 + 20 + 56 + 30 = 112.
QRect PacketView::bitCell(std::size_t packet, int bit) const
{
    const int word = bit / kWordBits;
    return {kMargin + (bit % kWordBits) * kBitWidth,
            packetTop(packet) + kTitleHeight + word * wordHeight() + kFieldHeight, kBitWidth,
            kBitHeight};
}

QSize PacketView::sizeHint() const
{
    int height = 2 * kMargin + kTitleHeight;
    if (!m_packets.empty()) {
        height = packetTop(m_packets.size()) + kMargin;
    }
    return {2 * kMargin + kWordBits * kBitWidth, height};
}

void PacketView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    if (m_packets.empty()) {
        painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, m_emptyText);
        return;
    }
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.75);
    for (std::size_t p = 0; p < m_packets.size(); ++p) {
        const velbrin::Packet &packet = m_packets[p];
        // Set again for each packet, since the fields of the one before left the small font in
        // place.
        painter.setFont(font());
        painter.drawText(QRect(kMargin, packetTop(p), width() - 2 * kMargin, kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, qtText(packet.name));
        drawBits(painter, p);
        painter.setFont(small);
        // drawBits() leaves the pen in the colour of the last bit it drew.
        painter.setPen(palette().text().color());
        for (const velbrin::PacketField &field : packet.fields) {
            drawField(painter, p, field);
        }
    }
}

void PacketView::drawBits(QPainter &painter, std::size_t p) const
{
    const velbrin::Packet &packet = m_packets[p];
    const int bits = static_cast<int>(packet.words.size()) * kWordBits;
    for (int bit = 0; bit < bits; ++bit) {
        const QRect cell = bitCell(p, bit);
        const bool set = bitOf(packet, bit);
        // One pixel is left free on each side, so neighbouring cells stay apart.
        painter.fillRect(cell.adjusted(1, 1, -1, -1),
                         set ? palette().highlight() : palette().window());
        painter.setPen(set ? palette().highlightedText().color() : palette().text().color());
        painter.drawText(cell, Qt::AlignCenter, set ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Draws a bracket with the name and value above the field's cells. A field from bit 28 with 8 bits
// would be drawn as 28 to 31 and then 32 to 35, each part with its own caption. A field of no bits
// draws nothing.
void PacketView::drawField(QPainter &painter, std::size_t p,
                           const velbrin::PacketField &field) const
{
    // A field never crosses a word's end in these packets; drawn word by word anyway.
    for (int bit = field.firstBit; bit < field.firstBit + field.bitCount;) {
        const int wordEnd = (bit / kWordBits + 1) * kWordBits;
        const int last = std::min(field.firstBit + field.bitCount, wordEnd) - 1;
        const QRect first = bitCell(p, bit);
        // QRect::right() is the last pixel inside the cell, hence the + 1 for the width. Two
        // pixels of the height are left free so that the line stays clear of the cells.
        const QRect span(first.left(), first.top() - kFieldHeight,
                         bitCell(p, last).right() - first.left() + 1, kFieldHeight - 2);
        painter.drawLine(span.bottomLeft(), span.bottomRight());
        painter.drawLine(span.bottomLeft(), span.bottomLeft() - QPoint(0, 4));
        painter.drawLine(span.bottomRight(), span.bottomRight() - QPoint(0, 4));
        // A narrow field cuts its words off with an ellipsis, one bit having just 22 pixels; the
        // tooltip has them whole.
        const QString name =
            painter.fontMetrics().elidedText(qtText(field.name), Qt::ElideRight, span.width());
        const QString value = painter.fontMetrics().elidedText(QString::number(field.value),
                                                               Qt::ElideRight, span.width());
        painter.drawText(span.adjusted(0, 0, 0, -span.height() / 2), Qt::AlignCenter, name);
        // The value starts two pixels above the middle and ends three above the bottom, which
        // keeps it off the bracket's line.
        painter.drawText(span.adjusted(0, span.height() / 2 - 2, 0, -3), Qt::AlignCenter, value);
        bit = last + 1;
    }
}
