#include "received/received_stream.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace velbrin
