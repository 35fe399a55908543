/*
 * Runs a state machine over single bytes. take() deals with real-time bytes first, then with an
 * open System Exclusive message, and hands the rest to takeStatus or takeData, which share one
 * three-byte buffer. Results stay in members, and flags that each take() resets tell message() and
 * length() which buffer to read, so a caller must use them before the next byte. Stray data bytes
 * and messages cut short share the damaged buffer.
 */
#include "model/midi_stream_reader.h"

#include <algorithm>

namespace velbrin {

MidiStreamReader::MidiStreamReader(std::size_t keptSysExBytes)
    // Zeroed, so touched, from the start: the reader runs on JACK's process thread, and a page
    // first touched there waits for the kernel while another thread changes the memory map.
    : m_keptSysExBytes(keptSysExBytes), m_sysEx(std::make_unique<std::uint8_t[]>(keptSysExBytes)),
      m_damaged(std::make_unique<std::uint8_t[]>(keptSysExBytes + 1))
{
}

std::span<const std::uint8_t> MidiStreamReader::damaged() const
{
    return {m_damaged.get(), m_damagedKept};
}

bool MidiStreamReader::endRead()
{
    // No take() has cleared the flag for this call, so without this line an older piece would be
    // reported again.
    m_damagedTaken = false;
    closeStray();
    return m_damagedTaken;
}

void MidiStreamReader::closeStray()
{
    if (m_strayLength == 0) {
        return;
    }
    m_damagedLength = m_strayLength;
    // The bytes already lie in m_damaged, where takeData put them, so closing the run only sets
    // its lengths.
    m_damagedKept = std::min(m_strayLength, m_keptSysExBytes);
    m_strayLength = 0;
    m_damagedTaken = true;
}

void MidiStreamReader::closeCutShort(std::span<const std::uint8_t> bytes, std::size_t length,
                                     std::uint8_t cutBy)
{
    const std::size_t kept = std::min(bytes.size(), m_keptSysExBytes);
    std::copy_n(bytes.begin(), kept, m_damaged.get());
    m_damagedKept = kept;
    // Only a piece kept whole ends with the status that cut it.
    if (kept == length) {
        // This fits even when the piece fills the room, because m_damaged has one byte more than
        // m_keptSysExBytes.
        m_damaged[m_damagedKept++] = cutBy;
    }
    // The cutting status counts even when it was not stored: 90 3C cut by 80 is 3 bytes long.
    m_damagedLength = length + 1;
    m_damagedTaken = true;
}

MidiStreamReader::Outcome MidiStreamReader::lone(std::uint8_t status)
{
    m_lone = status;
    m_loneLast = true;
    return Outcome::Lone;
}

std::span<const std::uint8_t> MidiStreamReader::message() const
{
    // The lone and real-time flags must be asked first: such a byte can come at any point and
    // leaves m_lastWasSysEx as an earlier message set it.
    if (m_loneLast) {
        return {&m_lone, 1};
    }
    if (m_realTimeLast) {
        return {&m_realTime, 1};
    }
    if (m_lastWasSysEx) {
        // With room for 4 bytes, a 10-byte message in pieces ends with m_pieceStart at 8 and 2
        // bytes here. When it is cut instead, m_pieceStart stays 0 and the room limits the 10 to
        // 4.
        const std::size_t inRoom = m_sysExLength - m_pieceStart;
        return {m_sysEx.get(), inRoom < m_keptSysExBytes ? inRoom : m_keptSysExBytes};
    }
    return {m_short, m_shortLength};
}

std::size_t MidiStreamReader::length() const
{
    if (m_realTimeLast || m_loneLast) {
        return 1;
    }
    return m_lastWasSysEx ? m_sysExLength : m_shortLength;
}

MidiStreamReader::Outcome MidiStreamReader::take(std::uint8_t byte)
{
    m_realTimeLast = false;
    m_loneLast = false;
    m_damagedTaken = false;
    if (byte >= kFirstRealTime) {
        if (m_inSysEx) {
            ++m_sysExRealTime;
        }
        // An empty optional compares unequal to 0, so F9 and FD enter here while the defined
        // real-time statuses, with a count of 0, go on.
        if (dataByteCount(byte) != 0) {
            ++m_undefined; // F9, FD
            return lone(byte);
        }
        m_realTime = byte;
        m_realTimeLast = true;
        return Outcome::Message;
    }
    if (m_inSysEx) {
        if (!isStatus(byte) || byte == kSysExEnd) {
            keepSysEx(byte);
            // An F7 that just fills the room skips the piece test, so the last piece comes as
            // Message even when it is full.
            if (byte != kSysExEnd) {
                if (m_inPieces && m_sysExLength - m_pieceStart == m_keptSysExBytes) {
                    m_lastWasSysEx = true;
                    return Outcome::Piece;
                }
                return Outcome::None;
            }
            m_inSysEx = false;
            m_lastWasSysEx = true;
            return Outcome::Message;
        }
        // There is no return in this branch: the status goes on to takeStatus, so one call can
        // both close a damaged piece and finish a message, as F6 does after F0 01.
        m_inSysEx = false;
        ++m_cutShort;
        // Once it went in pieces, the room holds its latest piece: of its start, only F0 is
        // still known.
        const std::span<const std::uint8_t> start =
            m_pieceStart == 0
                ? std::span<const std::uint8_t>{m_sysEx.get(),
                                                std::min(m_sysExLength, m_keptSysExBytes)}
                : std::span<const std::uint8_t>{&kSysExStart, 1};
        closeCutShort(start, m_sysExLength, byte);
    }
    return isStatus(byte) ? takeStatus(byte) : takeData(byte);
}

MidiStreamReader::Outcome MidiStreamReader::takeStatus(std::uint8_t status)
{
    closeStray();
    // A count of 0 means that nothing is half read, so a new status after a complete 90 3C 40
    // closes no piece.
    if (m_shortNeeded != 0) {
        closeCutShort({m_short, m_shortLength}, m_shortLength, status);
    }
    m_shortNeeded = 0;
    if (status < kSysExStart) {
        m_runningStatus = status;
        m_short[0] = status;
        m_shortLength = 1;
        m_shortNeeded = *dataByteCount(status);
        return Outcome::None;
    }
    // System Exclusive and system common messages cancel the running status.
    m_runningStatus = 0;
    if (status == kSysExStart) {
        m_sysExLength = 0;
        m_pieceStart = 0;
        // The choice is copied at F0, so a later setPieces() cannot change how the message under
        // way is split.
        m_inPieces = m_piecesAsked;
        m_sysExRealTime = 0;
        keepSysEx(status);
        m_inSysEx = true;
        return Outcome::None;
    }
    if (status == kSysExEnd) {
        return lone(status); // an F7 without its F0
    }
    const std::optional<std::size_t> needed = dataByteCount(status);
    if (!needed) {
        ++m_undefined; // F4, F5
        return lone(status);
    }
    m_short[0] = status;
    m_shortLength = 1;
    m_shortNeeded = *needed;
    if (m_shortNeeded != 0) {
        return Outcome::None;
    }
    m_lastWasSysEx = false;
    return Outcome::Message;
}

MidiStreamReader::Outcome MidiStreamReader::takeData(std::uint8_t byte)
{
    if (m_shortNeeded == 0) {
        if (m_runningStatus == 0) {
            // A data byte without a status to belong to.
            if (m_strayLength < m_keptSysExBytes) {
                // Bytes beyond the room are only counted, which keeps the run's length right.
                m_damaged[m_strayLength] = byte;
            }
            ++m_strayLength;
            return Outcome::None;
        }
        // The next message of the running status.
        m_short[0] = m_runningStatus;
        m_shortLength = 1;
        m_shortNeeded = *dataByteCount(m_runningStatus);
    }
    // After 90 3C 40, a 3E makes the buffer 90 3E with one byte still to come, and 00 completes
    // it. A status and at most two data bytes never exceed the three places.
    m_short[m_shortLength++] = byte;
    if (--m_shortNeeded != 0) {
        return Outcome::None;
    }
    m_lastWasSysEx = false;
    return Outcome::Message;
}

void MidiStreamReader::keepSysEx(std::uint8_t byte)
{
    // The start moves on with the byte after a full piece, not when the piece is given, so that
    // message() and pieceOffset() still describe that piece until then.
    if (m_inPieces && m_sysExLength - m_pieceStart == m_keptSysExBytes) {
        m_pieceStart = m_sysExLength; // the room was given as a piece: the next one starts
    }
    if (m_sysExLength - m_pieceStart < m_keptSysExBytes) {
        m_sysEx[m_sysExLength - m_pieceStart] = byte;
    }
    ++m_sysExLength;
}

void MidiStreamReader::lostBytes()
{
    // Unlike a cut by another status, this closes no damaged piece; the bytes gathered so far are
    // simply given up.
    if (m_inSysEx) {
        m_inSysEx = false;
        ++m_cutShort;
    }
    m_shortNeeded = 0;
    m_runningStatus = 0;
}

std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes)
{
    // Room for the longest System Exclusive message the bytes can hold.
    MidiStreamReader reader(bytes.size());
    std::vector<std::vector<std::uint8_t>> messages;
    for (const std::uint8_t byte : bytes) {
        if (reader.take(byte) == MidiStreamReader::Outcome::Message) {
            // The span points into the reader's own buffers, which later bytes overwrite, so the
            // message is copied out at once.
            const std::span<const std::uint8_t> message = reader.message();
            messages.emplace_back(message.begin(), message.end());
        }
    }
    return messages;
}

std::span<const std::uint8_t> upToSysExEnd(std::span<const std::uint8_t> bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), kSysExEnd);
    // The result is a view of the caller's bytes, and the 1 takes in the F7 itself: F0 01 F7 05
    // gives three bytes.
    return end == bytes.end() ? bytes
                              : bytes.first(static_cast<std::size_t>(end - bytes.begin()) + 1);
}

} // namespace velbrin
