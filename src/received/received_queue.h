#pragma once

#include "model/channel_message.h"
#include "received/arrival_bell.h"
#include "received/port_names.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// One received message as the user-interface thread takes it.
struct ReceivedMessage
{
    std::vector<std::uint8_t> bytes; // status first; a long System Exclusive only its start
    std::size_t length = 0;          // of the whole message; more than bytes.size() when cut
    std::int64_t arrivalMicros = 0;  // on the steady clock
    // A piece of the stream that makes no message (data bytes with no status, a message cut
    // short, a status that starts nothing), for a monitor: never logged.
    bool damaged = false;
    // Real-time bytes that stood inside this System Exclusive message: they came as messages
    // of their own, before it.
    std::size_t realTimeInside = 0;
    // The port it came from, as the client that received it names it; null when the client
    // cannot tell (several ports feed one JACK input).
    std::shared_ptr<const std::string> port = nullptr;
};

// What a system message brings beside its bytes.
struct SystemArrival
{
    // Where its bytes stand in a System Exclusive message that came in pieces: its last piece.
    std::size_t offset = 0;
    // Real-time bytes that stood inside a System Exclusive message.
    std::size_t realTimeInside = 0;
    // The number in the queue's port names of the port it came from; 0: not known.
    std::uint32_t port = 0;
};

// What the sound server dropped before the program saw it, each in the unit the server knows
// it by: a count of messages cannot be known, since nothing says what was on its way then.
struct MissedInput
{
    // JACK cycles that went by without the program's process callback while a source was
    // connected, and the frames they held, also in microseconds of the server's clock.
    std::uint64_t jackCycles = 0;
    std::uint64_t jackFrames = 0;
    std::uint64_t jackMicros = 0;
    // Times the ALSA sequencer's input pool for the program overflowed (an overrun).
    std::uint64_t alsaOverruns = 0;

    bool operator==(const MissedInput &) const = default;
    MissedInput &operator+=(const MissedInput &more);
    // What came after `earlier`, a reading of the same counts.
    MissedInput operator-(const MissedInput &earlier) const;
};

// Which system messages the log takes; System Exclusive always.
struct SystemLogging
{
    bool common = false; // song position and select, tune request, time code, start, stop...
    bool clockAndSensing = false;
    // Damaged pieces of the stream, which a monitor shows and the log never does.
    bool damaged = false;
};

// Whether a log that takes `logging` takes the message of `status`: every channel message and
// System Exclusive, the others as chosen.
bool logTakes(SystemLogging logging, std::uint8_t status);

// The messages that one receiving thread (JACK's process thread, or the ALSA sequencer's
// reader) hands to the user-interface thread: rings with one writer and one reader, without a
// lock or an allocation on the writer's side, so the audio thread never waits for the window.
// Channel messages have a ring of their own; the rest go by length into a ring of bytes.
class ReceivedQueue
{
public:
    // Room for `capacity` channel messages, rounded up to a power of two.
    explicit ReceivedQueue(std::size_t capacity = kDefaultCapacity);

    // Writer: queues one message, which came from the port numbered `port` in portNames();
    // false (and counted as lost) when the ring is full.
    bool push(const ChannelMessage &message, std::int64_t arrivalMicros = 0,
              std::uint32_t port = 0);
    // Writer: queues a system message, of which `kept` holds the start when `length` is
    // more; false (and counted as lost) when the ring is full.
    bool pushSystem(std::span<const std::uint8_t> kept, std::size_t length,
                    std::int64_t arrivalMicros, const SystemArrival &arrival = {});
    // Writer: queues a damaged piece of the stream, for a monitor; false (and counted as lost)
    // when the ring is full.
    bool pushDamaged(std::span<const std::uint8_t> kept, std::size_t length,
                     std::int64_t arrivalMicros, std::uint32_t port = 0);
    // Writer: queues a piece of a System Exclusive message that more of it follows, `offset`
    // bytes into it; an empty piece at 0 gives up a message that was cut short. False when the
    // ring is full: then the message comes with a gap, so only its bytes before it are kept.
    bool pushPiece(std::span<const std::uint8_t> piece, std::size_t offset);
    // Any thread: whether System Exclusive messages longer than kKeptSysExBytes are to come
    // whole, up to kRecordedSysExBytes (in pieces, put together again by the reader), from the
    // next message on; otherwise only their start comes.
    void setWholeSysEx(bool whole) { m_wholeSysEx.store(whole, std::memory_order_relaxed); }
    bool wholeSysEx() const { return m_wholeSysEx.load(std::memory_order_relaxed); }
    // Writer: `count` more messages went by that the log does not take.
    void addLeftOut(std::uint64_t count)
    {
        m_leftOut.fetch_add(count, std::memory_order_relaxed);
        wakeReader();
    }
    // The names of the ports arrivals come from, which the writer's client numbers.
    PortNames &portNames() { return m_portNames; }
    // Writer: true when the log takes the system message of `status` (0xF0..0xFF).
    bool logs(std::uint8_t status) const;
    // Writer: true when damaged pieces of the stream are taken, for a monitor.
    bool takesDamaged() const { return m_takeDamaged.load(std::memory_order_relaxed); }

    // Before the writer starts: `bell`, which outlives the queue, is rung when something comes
    // while the reader sleeps.
    void setBell(const ArrivalBell *bell) { m_bell = bell; }
    // Reader: true when nothing waits, and then the next message, loss or count rings the bell;
    // false when something waits already.
    bool sleepUntilArrival();

    // Any thread but the writer's: makes the rings resident now (keepResident), before a
    // real-time writer touches them first. For the client that writes, as it opens: making the
    // queue stays free. Only the first call does it: the pages stay resident and locked for the
    // queue's life, and a client tried again every second must not walk megabytes each time.
    void keepResident();

    // Any thread: which system messages the log takes from now on.
    void setSystemLogging(SystemLogging logging);
    SystemLogging systemLogging() const;

    // Reader: appends every queued channel message to `out`, oldest first, and drops the
    // queued system messages; returns how many it appended.
    std::size_t takeAll(std::vector<ChannelMessage> &out);
    // Reader: appends every queued message to `out`, in the order they arrived; returns how
    // many. A System Exclusive message that came in pieces is one message here, holding its
    // bytes up to kRecordedSysExBytes, or up to a piece that was lost; the room it took while
    // it came goes with it.
    std::size_t takeAll(std::vector<ReceivedMessage> &out);

    // Messages that the log did not take since the queue was made.
    std::uint64_t leftOut() const { return m_leftOut.load(std::memory_order_relaxed); }
    // Messages that found their ring full.
    std::uint64_t lost() const { return m_lost.load(std::memory_order_relaxed); }

    // Writer: JACK ran `cycles` cycles of `frames` frames in all (`micros` long) without the
    // program while a source was connected; what the source sent in them is gone.
    void addMissedCycles(std::uint64_t cycles, std::uint64_t frames, std::uint64_t micros)
    {
        m_missedCycles.fetch_add(cycles, std::memory_order_relaxed);
        m_missedFrames.fetch_add(frames, std::memory_order_relaxed);
        m_missedMicros.fetch_add(micros, std::memory_order_relaxed);
        wakeReader();
    }
    // Writer: the ALSA sequencer's input for the program overflowed once more.
    void addOverrun()
    {
        m_overruns.fetch_add(1, std::memory_order_relaxed);
        wakeReader();
    }
    // Any thread: what the sound server dropped since the queue was made.
    MissedInput missed() const;

    // Eight seconds of a fast source's 8,000 messages a second.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;
    // Bytes of the system ring: a burst of a thousand 4 KiB dumps; four times what a JACK
    // port buffer carries in the window's frame.
    static constexpr std::size_t kSystemRingBytes = std::size_t{4} << 20;

private:
    struct Slot
    {
        ChannelMessage message;
        std::uint32_t port;
        std::int64_t arrivalMicros;
    };
    // What stands in the byte ring before each system message's bytes.
    struct SystemRecord
    {
        std::uint64_t channelsBefore; // channel messages written before this one
        std::int64_t arrivalMicros;
        std::uint64_t length; // of the whole message; 0 for a piece that more of it follows
        std::uint64_t kept;
        std::uint64_t offset = 0;         // where the kept bytes stand in their message
        std::uint64_t damaged = 0;        // 1 for a damaged piece
        std::uint64_t realTimeInside = 0; // real-time bytes that stood inside it
        std::uint64_t port = 0;           // its number in m_portNames
    };
    bool writeRecord(const SystemRecord &record, std::span<const std::uint8_t> kept);
    // writeRecord(), counting a message the ring has no room for as lost.
    bool writeMessage(const SystemRecord &record, std::span<const std::uint8_t> kept);
    static ReceivedMessage systemMessage(const SystemRecord &record,
                                         std::vector<std::uint8_t> bytes,
                                         std::shared_ptr<const std::string> port);
    // Reader: adds the piece of `record`, whose bytes stand at `at` in the ring, to the
    // message being put together, when it follows on what came before it and fits the bound.
    void assemble(const SystemRecord &record, std::size_t at);
    // Rings the bell once when the reader sleeps.
    void wakeReader()
    {
        // Against the reader's store and look in sleepUntilArrival: one of them sees the other.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_bell != nullptr && m_readerAsleep.load(std::memory_order_relaxed) &&
            m_readerAsleep.exchange(false, std::memory_order_acq_rel)) {
            m_bell->ring();
        }
    }
    void copyIn(std::size_t at, const void *from, std::size_t size);
    void copyOut(std::size_t at, void *to, std::size_t size) const;
    static std::size_t recordBytes(std::size_t kept);

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask;
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::once_flag m_madeResident;
    alignas(64) std::atomic<std::size_t> m_written = 0; // only the writer stores it
    std::atomic<std::size_t> m_bytesWritten = 0;        // likewise
    alignas(64) std::atomic<std::size_t> m_read = 0;    // only the reader stores it
    std::atomic<std::size_t> m_bytesRead = 0;           // likewise
    alignas(64) std::atomic<std::uint64_t> m_leftOut = 0;
    std::atomic<std::uint64_t> m_lost = 0;
    std::atomic<std::uint64_t> m_missedCycles = 0;
    std::atomic<std::uint64_t> m_missedFrames = 0;
    std::atomic<std::uint64_t> m_missedMicros = 0;
    std::atomic<std::uint64_t> m_overruns = 0;
    std::vector<std::uint8_t> m_assembling; // the reader's: a message that comes in pieces
    const ArrivalBell *m_bell = nullptr;
    std::atomic<bool> m_wholeSysEx = false;
    PortNames m_portNames;
    std::atomic<bool> m_readerAsleep = false;
    std::atomic<bool> m_logCommon = false;
    std::atomic<bool> m_logClock = false;
    std::atomic<bool> m_takeDamaged = false;
};

} // namespace velbrin
