#include "received/received_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace velbrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct StreamCase
{
    const char *name;
    std::vector<Bytes> reads; // as the input delivers them, each its own read
    SystemLogging logging;
    std::vector<Bytes> logged;
    std::uint64_t leftOut;
};

void PrintTo(const StreamCase &param, std::ostream *out)
{
    *out << param.name;
}

class ReceivedStreamTest : public testing::TestWithParam<StreamCase>
{
};

TEST_P(ReceivedStreamTest, LogsWhatTheUserChoseInArrivalOrderAndCountsTheRest)
{
    ReceivedQueue queue;
    queue.setSystemLogging(GetParam().logging);
    ReceivedStream stream(queue);
    std::int64_t time = 0;
    for (const Bytes &read : GetParam().reads) {
        stream.take(read, time += 1000);
    }
    std::vector<ReceivedMessage> taken;
    queue.takeAll(taken);
    std::vector<Bytes> logged;
    for (const ReceivedMessage &message : taken) {
        logged.push_back(message.bytes);
        EXPECT_EQ(message.length, message.bytes.size());
    }
    EXPECT_EQ(logged, GetParam().logged);
    EXPECT_EQ(queue.leftOut(), GetParam().leftOut);
}

const SystemLogging kDefault{};
const SystemLogging kCommon{true, false};
const SystemLogging kEverything{true, true};

INSTANTIATE_TEST_SUITE_P(
    Streams, ReceivedStreamTest,
    testing::Values(
        StreamCase{"SysExAcrossReads",
                   {{0xF0, 0x7E}, {0x7F, 0x06}, {0x01, 0xF7}},
                   kDefault,
                   {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
                   0},
        // Clock inside a SysEx: left out by default, logged first when chosen.
        StreamCase{"ClockInsideSysEx",
                   {{0xF0, 0x43, 0xF8, 0x10}, {0xF8, 0xF7}},
                   kDefault,
                   {{0xF0, 0x43, 0x10, 0xF7}},
                   2},
        StreamCase{"ClockInsideSysExLogged",
                   {{0xF0, 0x43, 0xF8, 0x10, 0xF7}},
                   kEverything,
                   {{0xF8}, {0xF0, 0x43, 0x10, 0xF7}},
                   0},
        // Channel messages and SysEx keep their order, also under running status.
        StreamCase{"ChannelAroundSysEx",
                   {{0x90, 60, 100}, {0xF0, 0x01, 0xF7}, {0x80, 60, 0}, {62, 0}},
                   kDefault,
                   {{0x90, 60, 100}, {0xF0, 0x01, 0xF7}, {0x80, 60, 0}, {0x80, 62, 0}},
                   0},
        // Cut short by a status: lost and counted; the status starts its own message.
        StreamCase{
            "SysExCutShort", {{0xF0, 0x01, 0x02, 0x90, 60, 100}}, kDefault, {{0x90, 60, 100}}, 1},
        StreamCase{"SystemCommonWhenChosen",
                   {{0xF2, 0x00, 0x08, 0xF3, 0x05, 0xF6, 0xF1, 0x21, 0xFA, 0xFE}},
                   kCommon,
                   {{0xF2, 0x00, 0x08}, {0xF3, 0x05}, {0xF6}, {0xF1, 0x21}, {0xFA}},
                   1},
        StreamCase{
            "SystemCommonByDefault", {{0xF2, 0x00, 0x08, 0xF3, 0x05, 0xF6, 0xFC}}, kDefault, {}, 4},
        // Undefined statuses are no message at all.
        StreamCase{"Undefined", {{0xF4, 0xF5, 0xF9, 0xFD, 0xF7}}, kEverything, {}, 0}),
    [](const auto &param) { return std::string(param.param.name); });

// While a monitor asks for them, the damaged pieces of the stream are queued in place, marked;
// the log's counts stay as they are without a monitor.
struct DamagedCase
{
    const char *name;
    std::vector<Bytes> reads;
    std::vector<std::pair<bool, Bytes>> taken; // damaged, bytes
    std::uint64_t leftOut;
};

void PrintTo(const DamagedCase &param, std::ostream *out)
{
    *out << param.name;
}

class ReceivedStreamDamagedTest : public testing::TestWithParam<DamagedCase>
{
};

TEST_P(ReceivedStreamDamagedTest, QueuesDamagedPiecesForAMonitor)
{
    ReceivedQueue queue;
    queue.setSystemLogging({true, true, true});
    ReceivedStream stream(queue);
    for (const Bytes &read : GetParam().reads) {
        stream.take(read, 0);
    }
    std::vector<ReceivedMessage> messages;
    queue.takeAll(messages);
    std::vector<std::pair<bool, Bytes>> taken;
    for (const ReceivedMessage &message : messages) {
        taken.emplace_back(message.damaged, message.bytes);
    }
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(queue.leftOut(), GetParam().leftOut);
}

INSTANTIATE_TEST_SUITE_P(Streams, ReceivedStreamDamagedTest,
                         testing::Values(
                             // Each read ends a run of data bytes with no status.
                             DamagedCase{"DataBytesWithNoStatus",
                                         {{60, 100}, {0x90, 60, 100}},
                                         {{true, {60, 100}}, {false, {0x90, 60, 100}}},
                                         0},
                             DamagedCase{"NoteOnCutShort",
                                         {{0x90, 60}, {0xB0, 7, 100}},
                                         {{true, {0x90, 60, 0xB0}}, {false, {0xB0, 7, 100}}},
                                         0},
                             DamagedCase{
                                 "SysExCutShortIsStillLeftOutOfTheLog",
                                 {{0xF0, 0x01, 0x02, 0x90, 60, 100}},
                                 {{true, {0xF0, 0x01, 0x02, 0x90}}, {false, {0x90, 60, 100}}},
                                 1},
                             // F4, F5, F9 and FD are undefined in MIDI 1.0; an F7 with no F0
                             // before it ends nothing.
                             DamagedCase{"StatusesThatStartNothingComeAlone",
                                         {{0xF4, 0x90, 60, 100, 0xF7}, {0xF9, 0xF5, 0xFD}},
                                         {{true, {0xF4}},
                                          {false, {0x90, 60, 100}},
                                          {true, {0xF7}},
                                          {true, {0xF9}},
                                          {true, {0xF5}},
                                          {true, {0xFD}}},
                                         0}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(ReceivedStreamTest, LeavesDamagedPiecesOutWithoutAMonitor)
{
    ReceivedQueue queue;
    ReceivedStream stream(queue);
    stream.take(Bytes{60, 100, 0x90, 60, 0xB0, 7, 100}, 0);
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 1u);
    EXPECT_EQ(taken[0].bytes, (Bytes{0xB0, 7, 100}));
    EXPECT_FALSE(taken[0].damaged);
}

TEST(ReceivedStreamTest, ASysExSaysHowManyRealTimeBytesStoodInsideIt)
{
    ReceivedQueue queue;
    queue.setSystemLogging({true, true, true});
    ReceivedStream stream(queue);
    // A clock and an active sensing inside a Yamaha message, across two reads.
    stream.take(Bytes{0xF0, 0x43, 0xF8, 0x10}, 0);
    stream.take(Bytes{0xFE, 0x4C, 0xF7, 0xF0, 0x7E, 0xF7}, 0);
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 4u);
    EXPECT_EQ(taken[0].bytes, Bytes{0xF8});
    EXPECT_EQ(taken[1].bytes, Bytes{0xFE});
    EXPECT_EQ(taken[2].bytes, (Bytes{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    EXPECT_EQ(taken[2].realTimeInside, 2u);
    EXPECT_FALSE(taken[2].damaged);
    EXPECT_EQ(taken[3].realTimeInside, 0u);
}

TEST(ReceivedStreamTest, ALongSysExKeepsItsStartAndWholeLength)
{
    ReceivedQueue queue;
    ReceivedStream stream(queue);
    Bytes message(70000, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    // In pieces of 1000, as a slow cable brings them.
    for (std::size_t at = 0; at < message.size(); at += 1000) {
        stream.take(
            std::span(message).subspan(at, std::min<std::size_t>(1000, message.size() - at)), 5);
    }
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 1u);
    EXPECT_EQ(taken[0].length, 70000u);
    EXPECT_EQ(taken[0].bytes, Bytes(message.begin(), message.begin() + kKeptSysExBytes));
    EXPECT_EQ(taken[0].arrivalMicros, 5);
}

TEST(ReceivedStreamTest, AFullSystemRingCountsWhatItRefusesAsLost)
{
    ReceivedQueue queue;
    ReceivedStream stream(queue);
    Bytes message(kKeptSysExBytes, 0x22);
    message.front() = 0xF0;
    message.back() = 0xF7;
    const std::size_t fit = ReceivedQueue::kSystemRingBytes / (kKeptSysExBytes + 32);
    for (std::size_t i = 0; i < fit + 3; ++i) {
        stream.take(message, 0);
    }
    EXPECT_EQ(queue.lost(), 3u);
    std::vector<ReceivedMessage> taken;
    EXPECT_EQ(queue.takeAll(taken), fit);
    // Room again once taken.
    stream.take(message, 0);
    EXPECT_EQ(queue.takeAll(taken), 1u);
    EXPECT_EQ(taken.back().bytes, message);
}

// A System Exclusive message of `length` bytes, F0 to F7, its data bytes counting up.
Bytes longSysEx(std::size_t length)
{
    Bytes message(length);
    for (std::size_t i = 0; i < length; ++i) {
        message[i] = static_cast<std::uint8_t>(i % 0x80);
    }
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// Gives `bytes` to `stream` in reads of `read` bytes, the first at `firstMicros`, each a
// microsecond after the last, a timing clock byte in the middle of each; takes what the queue
// holds after every `takeEvery` reads.
std::vector<ReceivedMessage> readWithClocks(ReceivedStream &stream, ReceivedQueue &queue,
                                            const Bytes &bytes, std::size_t read,
                                            std::int64_t firstMicros, std::size_t takeEvery = 1)
{
    std::vector<ReceivedMessage> taken;
    std::int64_t micros = firstMicros;
    std::size_t reads = 0;
    for (std::size_t at = 0; at < bytes.size(); at += read, ++micros) {
        const std::span<const std::uint8_t> part =
            std::span(bytes).subspan(at, std::min(read, bytes.size() - at));
        Bytes withClock(part.begin(), part.end());
        withClock.insert(withClock.begin() + static_cast<std::ptrdiff_t>(part.size() / 2), 0xF8);
        stream.take(withClock, micros);
        if (++reads % takeEvery == 0) {
            queue.takeAll(taken);
        }
    }
    queue.takeAll(taken);
    return taken;
}

TEST(ReceivedStreamTest, AMegabyteSysExComesWholeWhenAskedWithoutItsClockBytes)
{
    ReceivedQueue queue;
    queue.setWholeSysEx(true);
    ReceivedStream stream(queue);
    const Bytes message = longSysEx(std::size_t{1} << 20);
    // 4 KiB reads, as JACK events of a fast source bring them.
    const std::vector<ReceivedMessage> taken =
        readWithClocks(stream, queue, message, 4096, 1000, 64);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].length, message.size());
    EXPECT_TRUE(taken[0].bytes == message);
    // When its last byte came: the 256th read.
    EXPECT_EQ(taken[0].arrivalMicros, 1000 + 255);
    EXPECT_EQ(queue.lost(), 0u);
    // The clock bytes are left out of the log, one for each read.
    EXPECT_EQ(queue.leftOut(), 256u);
}

TEST(ReceivedStreamTest, ASysExOverTheBoundKeepsTheBoundAndItsWholeLength)
{
    ReceivedQueue queue;
    queue.setWholeSysEx(true);
    ReceivedStream stream(queue);
    const Bytes message = longSysEx(kRecordedSysExBytes + 4096);
    const std::vector<ReceivedMessage> taken = readWithClocks(stream, queue, message, 65536, 0);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].length, message.size());
    ASSERT_EQ(taken[0].bytes.size(), kRecordedSysExBytes);
    EXPECT_TRUE(std::equal(taken[0].bytes.begin(), taken[0].bytes.end(), message.begin()));
}

TEST(ReceivedStreamTest, ALostPieceLeavesOnlyTheBytesBeforeIt)
{
    ReceivedQueue queue;
    queue.setWholeSysEx(true);
    ReceivedStream stream(queue);
    // Twice the ring: its first half, read at once, fills the ring before its last piece.
    const Bytes message = longSysEx(2 * ReceivedQueue::kSystemRingBytes);
    const std::size_t half = message.size() / 2;
    stream.take(std::span(message).first(half), 1);
    std::vector<ReceivedMessage> taken;
    EXPECT_EQ(queue.takeAll(taken), 0u);
    // The rest is taken as it comes.
    for (std::size_t at = half; at < message.size(); at += 65536) {
        stream.take(
            std::span(message).subspan(at, std::min<std::size_t>(65536, message.size() - at)), 2);
        queue.takeAll(taken);
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].length, message.size());
    EXPECT_GT(taken[0].bytes.size(), 0u);
    EXPECT_LT(taken[0].bytes.size(), half);
    EXPECT_TRUE(std::equal(taken[0].bytes.begin(), taken[0].bytes.end(), message.begin()));
}

TEST(ReceivedStreamTest, ALongSysExWithBytesLostIsNotTakenAsWhole)
{
    ReceivedQueue queue;
    queue.setWholeSysEx(true);
    ReceivedStream stream(queue);
    const Bytes message = longSysEx(200'000);
    const std::size_t third = message.size() / 3;
    stream.take(std::span(message).first(third), 1);
    // The sound server dropped what came next, as an overrun of the sequencer's input does.
    stream.lostBytes();
    stream.take(std::span(message).subspan(2 * third), 2);
    const Bytes identityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    stream.take(identityRequest, 3);
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 1u);
    EXPECT_EQ(taken[0].bytes, identityRequest);
    EXPECT_EQ(queue.leftOut(), 1u);
}

TEST(ReceivedStreamTest, ALongSysExCutShortIsGivenUpAndWhatFollowsComes)
{
    ReceivedQueue queue;
    queue.setWholeSysEx(true);
    ReceivedStream stream(queue);
    Bytes bytes = longSysEx(100'000);
    bytes.back() = 0x90; // a Note On instead of the F7
    bytes.insert(bytes.end(), {60, 100, 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    stream.take(bytes, 7);
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 2u);
    EXPECT_EQ(taken[0].bytes, (Bytes{0x90, 60, 100}));
    EXPECT_EQ(taken[1].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(taken[1].length, 6u);
    EXPECT_EQ(queue.leftOut(), 1u);
}

} // namespace
} // namespace velbrin
