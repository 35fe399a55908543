#include "received/received_stream.h"

#include <chrono>

namespace velbrin {

void ReceivedStream::take(std::span<const std::uint8_t> bytes, std::int64_t arrivalMicros,
                          std::uint32_t port)
{
    const std::uint64_t cutShortBefore = m_reader.cutShort();
    m_reader.setPieces(m_queue.wholeSysEx());
    std::uint64_t leftOut = 0;
    for (const std::uint8_t byte : bytes) {
        const MidiStreamReader::Outcome outcome = m_reader.take(byte);
        if (m_reader.tookDamaged()) {
            takeDamaged(arrivalMicros, port);
        }
        if (outcome == MidiStreamReader::Outcome::Piece) {
            m_queue.pushPiece(m_reader.message(), m_reader.pieceOffset());
            m_inPieces = true;
            continue;
        }
        giveUpPiecesWhenCutShort();
        if (outcome == MidiStreamReader::Outcome::Lone) {
            // A status that starts nothing: for a monitor alone, as a damaged piece.
            if (m_queue.takesDamaged()) {
                m_queue.pushDamaged(m_reader.message(), 1, arrivalMicros, port);
            }
            continue;
        }
        if (outcome != MidiStreamReader::Outcome::Message) {
            continue;
        }
        const std::span<const std::uint8_t> message = m_reader.message();
        if (m_reader.pieceOffset() != 0) {
            // The last piece of a long System Exclusive message.
            m_queue.pushSystem(message, m_reader.length(), arrivalMicros,
                               {m_reader.pieceOffset(), m_reader.realTimeInside(), port});
            m_inPieces = false;
        } else if (isChannelStatus(message.front())) {
            // A kind with one data byte has data 2 at 0.
            m_queue.push({message[0], message[1], message.size() == 3 ? int{message[2]} : 0},
                         arrivalMicros, port);
        } else if (m_queue.logs(message.front())) {
            m_queue.pushSystem(message, m_reader.length(), arrivalMicros,
                               {0, m_reader.realTimeInside(), port});
        } else {
            ++leftOut;
        }
    }
    if (m_reader.endRead()) {
        takeDamaged(arrivalMicros, port);
    }
    // A System Exclusive message cut short is no message: the log never has it.
    leftOut += m_reader.cutShort() - cutShortBefore;
    if (leftOut != 0) {
        m_queue.addLeftOut(leftOut);
    }
}

void ReceivedStream::takeDamaged(std::int64_t arrivalMicros, std::uint32_t port)
{
    if (m_queue.takesDamaged()) {
        m_queue.pushDamaged(m_reader.damaged(), m_reader.damagedLength(), arrivalMicros, port);
    }
}

void ReceivedStream::lostBytes()
{
    const std::uint64_t cutShortBefore = m_reader.cutShort();
    m_reader.lostBytes();
    giveUpPiecesWhenCutShort();
    if (m_reader.cutShort() != cutShortBefore) {
        m_queue.addLeftOut(1);
    }
}

void ReceivedStream::giveUpPiecesWhenCutShort()
{
    if (m_inPieces && m_reader.cutShort() != m_cutShortSeen) {
        // Its pieces so far are given up where they are put together.
        m_queue.pushPiece({}, 0);
        m_inPieces = false;
    }
    m_cutShortSeen = m_reader.cutShort();
}

std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace velbrin
