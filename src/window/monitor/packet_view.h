#pragma once

#include "ump/packet.h"

#include <QWidget>

class QPainter;

#include <vector>

// Universal MIDI Packets drawn bit by bit, as the byte panels draw bytes: each 32-bit word a
// row of bits, most significant first, and above it every field's bits bracketed and named
// with the field's value.
class PacketView : public QWidget
{
    Q_OBJECT
public:
    explicit PacketView(QWidget *parent = nullptr);

    // Shows `packets` under their titles; none: `emptyText` alone.
    void showPackets(std::vector<velbrin::Packet> packets, const QString &emptyText);
    const std::vector<velbrin::Packet> &packets() const { return m_packets; }

    // The cell of bit `bit` (from the packet's first bit as 0) of packet `packet`.
    QRect bitCell(std::size_t packet, int bit) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The bits of packet `p`, each a cell saying 0 or 1; and one field's bits, named above them
    // with its value.
    void drawBits(QPainter &painter, std::size_t p) const;
    void drawField(QPainter &painter, std::size_t p, const velbrin::PacketField &field) const;
    int packetTop(std::size_t packet) const;

    std::vector<velbrin::Packet> m_packets;
    QString m_emptyText;
};
