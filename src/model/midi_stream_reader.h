#pragma once

#include "model/midi_status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velbrin {

// Reads a MIDI byte stream as it arrives, one byte at a time, and gives each complete message
// as its last byte comes: channel messages, also under running status; System Exclusive
// messages (F0 ... F7, also across many reads); system common messages; and real-time
// messages, which may stand inside any other message and come out on their own without
// changing it. Stray data bytes, a stray F7 and undefined statuses make no message; a System
// Exclusive message cut short by another status is no message either, and that status starts
// its own message. Every status but a real-time one ends the running status of a channel
// message and any unfinished message.
//
// Data bytes with no status and messages cut short are not thrown away: each such damaged
// piece comes out on its own as its last byte comes (tookDamaged(), damaged()), for a monitor
// that shows the stream as it came. A stray F7 and an undefined status come out alone, each
// as it comes (Outcome::Lone), and undefined statuses are counted too.
//
// It holds the room for one whole kept message from the start, so taking bytes never
// allocates: it runs on JACK's process thread. A System Exclusive message longer than that
// room is either cut to its start or, while pieces are asked for, given in pieces of the
// room's size, so that a message of any length can be put together again elsewhere.
class MidiStreamReader
{
public:
    enum class Outcome
    {
        None,    // the byte finishes no message
        Message, // the byte finished a message: message() and length() tell it
        // The byte filled the room of a System Exclusive message taken in pieces: message()
        // is this piece, pieceOffset() where it stands in the message, length() its bytes so
        // far. The last piece comes with Message.
        Piece,
        // The byte is a status that starts nothing, a stray F7 or an undefined status (F4, F5,
        // F9, FD): a damaged piece of one byte, which message() gives. F9 and FD, in the
        // real-time range, leave the message under way and the running status as they are;
        // F4, F5 and F7 end them as any other status does.
        Lone,
    };

    // Keeps the first `keptSysExBytes` of each System Exclusive message.
    explicit MidiStreamReader(std::size_t keptSysExBytes = kKeptSysExBytes);

    Outcome take(std::uint8_t byte);
    // One read of the stream ends here: data bytes with no status taken so far close as a
    // damaged piece, as the next read may come long after. True when one did.
    bool endRead();

    // Whether the last take (or endRead) closed a damaged piece, which came before the message
    // that take finished, if any: data bytes with no status, or a message cut short by the
    // status byte that ends it.
    bool tookDamaged() const { return m_damagedTaken; }
    // That piece, valid until the next take: its bytes as they came, a message cut short with
    // its status first (also under running status) and the status byte that cut it last; of a
    // long one only the start.
    std::span<const std::uint8_t> damaged() const;
    // Its whole length.
    std::size_t damagedLength() const { return m_damagedLength; }

    // From the next F0 on, whether a System Exclusive message longer than the kept bytes comes
    // in pieces (true) or cut to its start (false, the default). A message under way keeps
    // the way it started with.
    void setPieces(bool pieces) { m_piecesAsked = pieces; }
    // Bytes of the stream were lost before the next one: the message under way cannot be
    // whole, so it is dropped (a System Exclusive one counted as cut short), and the running
    // status ends, since the next data bytes may be another message's.
    void lostBytes();

    // The message the last Message finished, status first (also under running status); a
    // System Exclusive message longer than the kept bytes only its start. Valid until the next
    // take.
    std::span<const std::uint8_t> message() const;
    // Its whole length, F0 and F7 included.
    std::size_t length() const;
    // Where message() stands in its System Exclusive message: 0 but for the pieces after the
    // first.
    std::size_t pieceOffset() const { return !m_realTimeLast && m_lastWasSysEx ? m_pieceStart : 0; }
    // The real-time bytes that stood inside the System Exclusive message the last Message
    // finished, and came out before it as messages of their own; 0 for any other message.
    std::size_t realTimeInside() const { return m_lastWasSysEx ? m_sysExRealTime : 0; }

    // System Exclusive messages cut short by another status byte so far.
    std::uint64_t cutShort() const { return m_cutShort; }
    // Undefined status bytes so far (F4, F5, F9, FD): they start no message.
    std::uint64_t undefined() const { return m_undefined; }

private:
    // A status byte other than real-time.
    Outcome takeStatus(std::uint8_t status);
    // A data byte outside a System Exclusive message.
    Outcome takeData(std::uint8_t byte);
    // Adds a byte of the System Exclusive message under way.
    void keepSysEx(std::uint8_t byte);
    // Closes the damaged piece of `bytes`, `length` long in all, then `cutBy`.
    void closeCutShort(std::span<const std::uint8_t> bytes, std::size_t length, std::uint8_t cutBy);
    // Closes the run of data bytes with no status under way, if any.
    void closeStray();
    // `status` starts nothing: it comes out alone.
    Outcome lone(std::uint8_t status);

    std::size_t m_keptSysExBytes;
    std::unique_ptr<std::uint8_t[]> m_sysEx; // m_keptSysExBytes of room
    std::size_t m_sysExLength = 0;           // bytes of the current or last SysEx so far
    std::size_t m_pieceStart = 0;            // where the bytes in the room stand in it
    bool m_inSysEx = false;
    bool m_piecesAsked = false;
    bool m_inPieces = false;          // the SysEx under way comes in pieces
    std::uint8_t m_short[3] = {};     // a channel, system common or real-time message
    std::size_t m_shortLength = 0;    // bytes of it so far
    std::size_t m_shortNeeded = 0;    // its data bytes still to come; 0 when none is under way
    std::uint8_t m_runningStatus = 0; // 0 while no channel status is in force
    bool m_lastWasSysEx = false;
    std::size_t m_sysExRealTime = 0; // real-time bytes inside the current or last SysEx
    std::uint8_t m_realTime = 0;     // a real-time message taken inside another one
    bool m_realTimeLast = false;
    std::uint8_t m_lone = 0; // the status byte the last Lone gave
    bool m_loneLast = false;
    std::uint64_t m_cutShort = 0;
    std::uint64_t m_undefined = 0;
    // The last damaged piece, or the run of stray data bytes under way: m_keptSysExBytes + 1
    // of room.
    std::unique_ptr<std::uint8_t[]> m_damaged;
    std::size_t m_damagedLength = 0;
    std::size_t m_damagedKept = 0;
    bool m_damagedTaken = false;
    std::size_t m_strayLength = 0; // data bytes with no status in a row so far
};

// Cuts a MIDI byte stream into the complete messages it holds, in the order they complete, as
// MidiStreamReader reads them; System Exclusive messages come whole. Incomplete fragments are
// dropped.
std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes);

// The bytes up to and with the first End of Exclusive (F7), where a System Exclusive message
// that goes out stops; all of them when none is F7.
std::span<const std::uint8_t> upToSysExEnd(std::span<const std::uint8_t> bytes);

} // namespace velbrin
