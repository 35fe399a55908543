/*
 * Feeds hand-built MIDI messages to a MonitorFeed and checks the row each one becomes. The tests
 * share two helpers: feed() sends a message under a port name that follows from its direction, and
 * lastMeaning() reads back the text of the newest row. A feed keeps state between messages, such
 * as the chosen bend range and the tempo, so the order of the calls within a test matters. Tests
 * that need a shortened length, a damage mark or enclosed real-time bytes call take() themselves,
 * since feed() leaves those at their plain values.
 */
#include "monitor_core/monitor_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using velbrin::Direction;
using velbrin::MonitorFeed;

// Takes the bytes by value, so a braced list at the call becomes a vector that lives until take()
// has returned. The time matters only to tests of the clock; the others leave it at 0.
void feed(MonitorFeed &monitor, Direction direction, std::vector<std::uint8_t> bytes,
          std::int64_t micros = 0)
{
    monitor.take({direction, bytes, 0, micros, 0}, direction == Direction::In ? "Keys" : "synth");
}

// Needs at least one row, because the index is size() - 1.
const std::string &lastMeaning(const MonitorFeed &monitor)
{
    return monitor.rows().at(monitor.rows().size() - 1).meaning;
}

TEST(MonitorFeed, KeepsKindChannelPortAndDirection)
{
    MonitorFeed monitor;
    // In 0xB5 the high half, B, is Control Change and the low half, 5, is the channel counted from
    // 0, so the row says 5 and not 6.
    feed(monitor, Direction::Out, {0xB5, 7, 100});
    const velbrin::MonitorRow &row = monitor.rows().at(0);
    EXPECT_EQ(row.direction, Direction::Out);
    EXPECT_EQ(row.port, "synth");
    EXPECT_EQ(row.kind, velbrin::MessageKind::Controllers);
    EXPECT_EQ(row.channel, 5);
    EXPECT_EQ(row.length, 3u);
}

TEST(MonitorFeed, EachDirectionIsAStreamOfItsOwn)
{
    MonitorFeed monitor;
    // Pitch Bend Sensitivity (RPN 0/0) set to 12 semitones on what goes out.
    for (const std::uint8_t controller : {101, 100}) {
        // Controllers 101 and 100 select the parameter by its high and low halves. They have to
        // come before the data entry below, which carries only a value and applies to whatever is
        // selected.
        feed(monitor, Direction::Out, {0xB0, controller, 0});
    }
    // Controller 6 carries the semitones and controller 38 the cents, here 12 and 0.
    feed(monitor, Direction::Out, {0xB0, 6, 12});
    feed(monitor, Direction::Out, {0xB0, 38, 0});
    // The highest bend, 0x7F 0x7F.
    feed(monitor, Direction::Out, {0xE0, 0x7F, 0x7F});
    EXPECT_NE(lastMeaning(monitor).find("±12 semitones"), std::string::npos)
        << lastMeaning(monitor);
    // What comes in keeps the default of two semitones.
    feed(monitor, Direction::In, {0xE0, 0x7F, 0x7F});
    EXPECT_NE(lastMeaning(monitor).find("±2 semitones"), std::string::npos) << lastMeaning(monitor);
}

TEST(MonitorFeed, NamesNotesWithTheMiddleCChosen)
{
    MonitorFeed monitor;
    feed(monitor, Direction::In, {0x90, 60, 100});
    EXPECT_NE(lastMeaning(monitor).find("C4 (60)"), std::string::npos);
    monitor.setMiddleC(velbrin::MiddleC::C3);
    feed(monitor, Direction::In, {0x90, 60, 100});
    EXPECT_NE(lastMeaning(monitor).find("C3 (60)"), std::string::npos);
    monitor.setMiddleC(velbrin::MiddleC::C5);
    // Note 72 is an octave above middle C.
    feed(monitor, Direction::In, {0x90, 72, 100});
    EXPECT_NE(lastMeaning(monitor).find("C6 (72)"), std::string::npos);
    // The rows kept still say what they said.
    EXPECT_NE(monitor.rows().at(0).meaning.find("C4 (60)"), std::string::npos);
}

TEST(MonitorFeed, SaysWhatIsWrongAndWhatWasNotKept)
{
    MonitorFeed monitor;
    // A Note ON cut short after its note.
    feed(monitor, Direction::In, {0x90, 60});
    EXPECT_NE(lastMeaning(monitor).find(" — "), std::string::npos) << lastMeaning(monitor);
    // Three bytes are handed over while the message says it was 70000 long, as when only the start
    // of a long dump is kept.
    const std::vector<std::uint8_t> start{0xF0, 0x43, 0x10};
    monitor.take({Direction::In, start, 70'000, 0, 0}, "Keys");
    EXPECT_NE(lastMeaning(monitor).find("only the first 3 of 70000 bytes kept"), std::string::npos)
        << lastMeaning(monitor);
    // The row's length is that of the whole message, not of the bytes kept.
    EXPECT_EQ(monitor.rows().at(1).length, 70'000u);
}

TEST(MonitorFeed, SaysWhenRealTimeBytesStoodInsideASysEx)
{
    MonitorFeed monitor;
    // General MIDI System On, with two clocks that came inside it.
    const std::vector<std::uint8_t> gmOn{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    velbrin::SeenMessage message{Direction::In, gmOn, 0, 0, 0};
    // The clocks are not among the bytes themselves; the message carries only their count, and the
    // note in the meaning comes from it.
    message.realTimeInside = 2;
    monitor.take(message, "Keys");
    EXPECT_NE(lastMeaning(monitor).find("General MIDI"), std::string::npos) << lastMeaning(monitor);
    EXPECT_NE(lastMeaning(monitor).find(" — 2 real-time bytes stood inside it"), std::string::npos)
        << lastMeaning(monitor);
    // MIDI allows real-time bytes between the bytes of a SysEx, so the row mentions them without
    // being marked as damaged.
    EXPECT_FALSE(monitor.rows().at(0).damaged);
}

TEST(MonitorFeed, ALoneStatusIsADamagedRowThatSaysWhatIsWrong)
{
    MonitorFeed monitor;
    for (const std::uint8_t status : {0xF4, 0xF5, 0xF9, 0xFD}) {
        const std::vector<std::uint8_t> lone{status};
        velbrin::SeenMessage message{Direction::In, lone, 0, 0, 0};
        // The mark is set on the message by the caller, and the row has to carry it on.
        message.damaged = true;
        monitor.take(message, "Keys");
        EXPECT_TRUE(monitor.rows().at(monitor.rows().size() - 1).damaged);
        EXPECT_NE(lastMeaning(monitor).find("is undefined in MIDI 1.0"), std::string::npos)
            << lastMeaning(monitor);
    }
    const std::vector<std::uint8_t> end{0xF7};
    velbrin::SeenMessage message{Direction::In, end, 0, 0, 0};
    message.damaged = true;
    monitor.take(message, "Keys");
    EXPECT_NE(lastMeaning(monitor).find("no System Exclusive message before it"), std::string::npos)
        << lastMeaning(monitor);
}

TEST(MonitorFeed, FollowsTheClockOfWhatComesInAndClearForgetsIt)
{
    MonitorFeed monitor;
    // 25 ms a clock: 60 s / (24 × 0.025 s) = 100 BPM.
    for (int i = 0; i < 25; ++i) {
        // Times run from 0 to 600000 µs: 25 clocks make 24 intervals, one full quarter note.
        feed(monitor, Direction::In, {0xF8}, i * 25'000);
    }
    ASSERT_TRUE(monitor.clock().bpm.has_value());
    EXPECT_NEAR(*monitor.clock().bpm, 100.0, 1e-9);
    // The program's own clock out does not move it.
    for (int i = 0; i < 25; ++i) {
        // These are 10 ms apart, which would read as 60 s / (24 × 0.01 s) = 250 BPM if they were
        // counted, so a mix-up of directions shows in the next check.
        feed(monitor, Direction::Out, {0xF8}, 1'000'000 + i * 10'000);
    }
    EXPECT_NEAR(*monitor.clock().bpm, 100.0, 1e-9);
    monitor.clear();
    EXPECT_EQ(monitor.rows().size(), 0u);
    EXPECT_FALSE(monitor.clock().bpm.has_value());
}

} // namespace
