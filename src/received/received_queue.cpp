/*
 * Hands arriving MIDI from one writing thread to one reading thread through two rings without
 * locks: slots for channel messages, and bytes for system messages, each behind a SystemRecord.
 * The writer fills a place and then moves its written counter on; the reader copies and then moves
 * the read counter on. Each system record notes how many channel messages were written before it,
 * which takeAll uses to merge the two rings. Whatever finds no room is dropped rather than waited
 * for.
 */
#include "received/received_queue.h"

#include "model/midi_status.h"
#include "received/resident_memory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velbrin {

MissedInput &MissedInput::operator+=(const MissedInput &more)
{
    jackCycles += more.jackCycles;
    jackFrames += more.jackFrames;
    jackMicros += more.jackMicros;
    alsaOverruns += more.alsaOverruns;
    return *this;
}

// Subtracts an earlier reading of the running totals from this one, which gives what was missed
// between the two.
MissedInput MissedInput::operator-(const MissedInput &earlier) const
{
    return {jackCycles - earlier.jackCycles, jackFrames - earlier.jackFrames,
            jackMicros - earlier.jackMicros, alsaOverruns - earlier.alsaOverruns};
}

MissedInput ReceivedQueue::missed() const
{
    return {m_missedCycles.load(std::memory_order_relaxed),
            m_missedFrames.load(std::memory_order_relaxed),
            m_missedMicros.load(std::memory_order_relaxed),
            m_overruns.load(std::memory_order_relaxed)};
}

// Rounding up to a power of two lets `& m_mask` stand for a modulo: a capacity of 1000 makes 1024
// slots and a mask of 1023.
ReceivedQueue::ReceivedQueue(std::size_t capacity)
    // Left unwritten: a slot is read only after the writer filled it, and untouched slots take
    // no memory, so making the queue costs the window's start-up nothing.
    : m_slots(std::make_unique_for_overwrite<Slot[]>(std::bit_ceil(capacity))),
      m_mask(std::bit_ceil(capacity) - 1),
      m_bytes(std::make_unique_for_overwrite<std::uint8_t[]>(kSystemRingBytes))
{
}

void ReceivedQueue::keepResident()
{
    // Does the work once, however often it is asked for. The qualified name is needed: inside the
    // class a plain keepResident would mean this method.
    std::call_once(m_madeResident, [this] {
        velbrin::keepResident(m_slots.get(), (m_mask + 1) * sizeof(Slot));
        velbrin::keepResident(m_bytes.get(), kSystemRingBytes);
    });
}

bool ReceivedQueue::push(const ChannelMessage &message, std::int64_t arrivalMicros,
                         std::uint32_t port)
{
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    // Both counters run on and are masked only on access, so their difference is the number of
    // unread messages: with 1024 slots, 1024 unread is more than the mask of 1023 and the ring is
    // full. The new message is dropped, the older ones stay.
    if (written - m_read.load(std::memory_order_acquire) > m_mask) {
        m_lost.fetch_add(1, std::memory_order_relaxed);
        wakeReader();
        return false;
    }
    m_slots[written & m_mask] = {message, port, arrivalMicros};
    // Release makes the filled slot visible before the counter that announces it; takeAll's
    // acquire load is the other half.
    m_written.store(written + 1, std::memory_order_release);
    wakeReader();
    return true;
}

// The header plus the kept bytes rounded up: 13 bytes take 16, 8 take 8, none take none.
std::size_t ReceivedQueue::recordBytes(std::size_t kept)
{
    // Records start on 8-byte boundaries.
    return sizeof(SystemRecord) + (kept + 7) / 8 * 8;
}

void ReceivedQueue::copyIn(std::size_t at, const void *from, std::size_t size)
{
    if (size == 0) {
        return; // an empty piece, whose bytes may be no pointer at all
    }
    // A piece that runs over the ring's end goes in two: with 10 bytes left, one of 48 puts 10
    // there and 38 at the start. When it fits, the second copy is of zero bytes.
    const std::size_t start = at % kSystemRingBytes;
    const std::size_t first = std::min(size, kSystemRingBytes - start);
    std::memcpy(m_bytes.get() + start, from, first);
    std::memcpy(m_bytes.get(), static_cast<const std::uint8_t *>(from) + first, size - first);
}

void ReceivedQueue::copyOut(std::size_t at, void *to, std::size_t size) const
{
    if (size == 0) {
        return; // into an empty vector, whose data may be no pointer at all
    }
    const std::size_t start = at % kSystemRingBytes;
    const std::size_t first = std::min(size, kSystemRingBytes - start);
    std::memcpy(to, m_bytes.get() + start, first);
    std::memcpy(static_cast<std::uint8_t *>(to) + first, m_bytes.get(), size - first);
}

bool ReceivedQueue::writeRecord(const SystemRecord &record, std::span<const std::uint8_t> kept)
{
    const std::size_t written = m_bytesWritten.load(std::memory_order_relaxed);
    const std::size_t size = recordBytes(kept.size());
    if (written + size - m_bytesRead.load(std::memory_order_acquire) > kSystemRingBytes) {
        return false;
    }
    copyIn(written, &record, sizeof record);
    copyIn(written + sizeof record, kept.data(), kept.size());
    // Moved on once, after both copies, so that the reader never meets a header without its bytes.
    m_bytesWritten.store(written + size, std::memory_order_release);
    wakeReader();
    return true;
}

bool ReceivedQueue::writeMessage(const SystemRecord &record, std::span<const std::uint8_t> kept)
{
    if (!writeRecord(record, kept)) {
        m_lost.fetch_add(1, std::memory_order_relaxed);
        wakeReader();
        return false;
    }
    return true;
}

// Takes a complete system message, or the last part of one begun with pushPiece, when
// `arrival.offset` is the count of bytes before it. `length` is the whole message's and must not
// be 0, which would mark the record as a piece.
bool ReceivedQueue::pushSystem(std::span<const std::uint8_t> kept, std::size_t length,
                               std::int64_t arrivalMicros, const SystemArrival &arrival)
{
    SystemRecord record{m_written.load(std::memory_order_relaxed), arrivalMicros, length,
                        kept.size()};
    record.offset = arrival.offset;
    record.realTimeInside = arrival.realTimeInside;
    record.port = arrival.port;
    return writeMessage(record, kept);
}

bool ReceivedQueue::pushDamaged(std::span<const std::uint8_t> kept, std::size_t length,
                                std::int64_t arrivalMicros, std::uint32_t port)
{
    SystemRecord record{m_written.load(std::memory_order_relaxed), arrivalMicros, length,
                        kept.size()};
    record.damaged = 1;
    record.port = port;
    return writeMessage(record, kept);
}

// Length 0 marks a message still coming in; its time, port and length come with the closing
// pushSystem. A message of 250 bytes may come as pieces at 0 and 100 and a closing record at 200.
// A piece that finds no room is not counted as lost here: takeAll counts the message if nothing of
// it is left.
bool ReceivedQueue::pushPiece(std::span<const std::uint8_t> piece, std::size_t offset)
{
    SystemRecord record{m_written.load(std::memory_order_relaxed), 0, 0, piece.size()};
    record.offset = offset;
    return writeRecord(record, piece);
}

bool ReceivedQueue::sleepUntilArrival()
{
    m_readerAsleep.store(true, std::memory_order_relaxed);
    // The flag must be set before the counters are looked at, and only a sequentially consistent
    // fence orders a store before later loads. Without it the reader could find the rings empty
    // and sleep while the writer still saw it awake.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_written.load(std::memory_order_relaxed) != m_read.load(std::memory_order_relaxed) ||
        m_bytesWritten.load(std::memory_order_relaxed) !=
            m_bytesRead.load(std::memory_order_relaxed)) {
        m_readerAsleep.store(false, std::memory_order_relaxed);
        return false;
    }
    return true;
}

bool logTakes(SystemLogging logging, std::uint8_t status)
{
    // Channel messages and SysEx are taken whatever the switches say, as their status bytes lie at
    // or below kSysExStart. Of the rest, the clock and active sensing follow their own switch and
    // everything else follows `common`.
    if (status <= kSysExStart) {
        return true;
    }
    if (status == kTimingClock || status == kActiveSensing) {
        return logging.clockAndSensing;
    }
    return logging.common;
}

bool ReceivedQueue::logs(std::uint8_t status) const
{
    return logTakes(
        {m_logCommon.load(std::memory_order_relaxed), m_logClock.load(std::memory_order_relaxed)},
        status);
}

void ReceivedQueue::setSystemLogging(SystemLogging logging)
{
    m_logCommon.store(logging.common, std::memory_order_relaxed);
    m_logClock.store(logging.clockAndSensing, std::memory_order_relaxed);
    m_takeDamaged.store(logging.damaged, std::memory_order_relaxed);
}

SystemLogging ReceivedQueue::systemLogging() const
{
    return {m_logCommon.load(std::memory_order_relaxed), m_logClock.load(std::memory_order_relaxed),
            m_takeDamaged.load(std::memory_order_relaxed)};
}

std::size_t ReceivedQueue::takeAll(std::vector<ChannelMessage> &out)
{
    m_assembling = {};
    // System messages waiting are skipped without being counted as lost, since this overload hands
    // out channel messages alone.
    m_bytesRead.store(m_bytesWritten.load(std::memory_order_acquire), std::memory_order_release);
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    const std::size_t written = m_written.load(std::memory_order_acquire);
    for (std::size_t at = read; at != written; ++at) {
        out.push_back(m_slots[at & m_mask].message);
    }
    m_read.store(written, std::memory_order_release);
    return written - read;
}

std::size_t ReceivedQueue::takeAll(std::vector<ReceivedMessage> &out)
{
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    const std::size_t bytesRead = m_bytesRead.load(std::memory_order_relaxed);
    // The byte ring first: its records name how many channel messages were written before
    // them, and each of those is in the channel ring by then.
    const std::size_t bytesWritten = m_bytesWritten.load(std::memory_order_acquire);
    const std::size_t written = m_written.load(std::memory_order_acquire);
    const std::size_t before = out.size();
    // The last port named, as one port sends most of what comes.
    std::uint32_t lastPort = 0;
    std::shared_ptr<const std::string> lastName;
    // Asks m_portNames, which takes a lock, only when the number differs from the last one.
    // Starting at 0 with a null name fits, as 0 names nothing.
    const auto portName = [&](std::uint32_t port) {
        if (port != lastPort) {
            lastPort = port;
            lastName = m_portNames.name(port);
        }
        return lastName;
    };
    std::size_t at = read;
    const auto takeChannelsUpTo = [&](std::size_t end) {
        for (; at != end; ++at) {
            const Slot &slot = m_slots[at & m_mask];
            const ChannelMessage &m = slot.message;
            ReceivedMessage message{
                {static_cast<std::uint8_t>(m.status), static_cast<std::uint8_t>(m.data1)},
                0,
                slot.arrivalMicros};
            message.port = portName(slot.port);
            // data2 counts only for a status with two data bytes: a note-on (0x90) gives three
            // bytes in all, a program change (0xC0) two.
            if (dataByteCount(message.bytes[0]) == 2) {
                message.bytes.push_back(static_cast<std::uint8_t>(m.data2));
            }
            message.length = message.bytes.size();
            out.push_back(std::move(message));
        }
    };
    for (std::size_t byte = bytesRead; byte != bytesWritten;) {
        SystemRecord record;
        copyOut(byte, &record, sizeof record);
        const std::size_t keptAt = byte + sizeof record;
        // Steps by the writer's own rounding, and before the branches below, so that each
        // `continue` leaves `byte` at the next header.
        byte += recordBytes(static_cast<std::size_t>(record.kept));
        takeChannelsUpTo(static_cast<std::size_t>(record.channelsBefore));
        // An offset of 0 with a length is a whole message in one record; a length of 0 is a piece,
        // and a length with an offset above 0 closes the pieces before it.
        if (record.offset == 0 && record.length != 0) {
            m_assembling = {}; // a message in pieces that was cut short, if any
            std::vector<std::uint8_t> kept(static_cast<std::size_t>(record.kept));
            copyOut(keptAt, kept.data(), kept.size());
            out.push_back(systemMessage(record, std::move(kept),
                                        portName(static_cast<std::uint32_t>(record.port))));
            continue;
        }
        assemble(record, keptAt);
        if (record.length == 0) {
            continue;
        }
        ReceivedMessage message = systemMessage(record, std::move(m_assembling),
                                                portName(static_cast<std::uint32_t>(record.port)));
        m_assembling = {};
        if (message.bytes.empty()) {
            // Its first piece found the ring full: nothing of it is left to show.
            m_lost.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        out.push_back(std::move(message));
    }
    takeChannelsUpTo(written);
    // Stored after the copying: the writer may refill these slots as soon as it sees the new
    // count.
    m_read.store(written, std::memory_order_release);
    m_bytesRead.store(bytesWritten, std::memory_order_release);
    return out.size() - before;
}

ReceivedMessage ReceivedQueue::systemMessage(const SystemRecord &record,
                                             std::vector<std::uint8_t> bytes,
                                             std::shared_ptr<const std::string> port)
{
    return {
        std::move(bytes),    static_cast<std::size_t>(record.length),         record.arrivalMicros,
        record.damaged != 0, static_cast<std::size_t>(record.realTimeInside), std::move(port)};
}

void ReceivedQueue::assemble(const SystemRecord &record, std::size_t at)
{
    if (record.offset == 0) {
        m_assembling = {};
    }
    // After a lost piece, or past the bound, the offsets run ahead of what is kept: nothing
    // more is added.
    const std::size_t have = m_assembling.size();
    if (record.offset != have) {
        return;
    }
    // Takes no more than the room left under kRecordedSysExBytes, so a longer message keeps its
    // beginning while its `length` still tells the full size.
    const std::size_t taken =
        std::min(static_cast<std::size_t>(record.kept), kRecordedSysExBytes - have);
    m_assembling.resize(have + taken);
    copyOut(at, m_assembling.data() + have, taken);
}

} // namespace velbrin
