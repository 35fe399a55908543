/*
 * Checks the table that turns port names into small numbers and back, first alone and then inside
 * the queue. A stream stamps each arrival with a number, and takeAll turns it into a pointer to
 * the name, null when the number is 0.
 */
#include "received/port_names.h"
#include "received/received_queue.h"
#include "received/received_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velbrin {
namespace {

TEST(PortNamesTest, NumbersEachNameOnceAndNamesTheNumbers)
{
    PortNames names;
    const std::uint32_t keyboard = names.number("midi_source:out");
    const std::uint32_t through = names.number("Midi Through:Midi Through Port-0");
    EXPECT_NE(keyboard, 0u);
    EXPECT_NE(through, 0u);
    EXPECT_NE(keyboard, through);
    EXPECT_EQ(names.number("midi_source:out"), keyboard);
    // Asserted rather than expected, as the next line dereferences the pointer.
    ASSERT_NE(names.name(keyboard), nullptr);
    EXPECT_EQ(*names.name(keyboard), "midi_source:out");
    EXPECT_EQ(*names.name(through), "Midi Through:Midi Through Port-0");
    // Zero stands for no port in both directions: the empty name gets it, and it has no name.
    EXPECT_EQ(names.number(""), 0u);
    EXPECT_EQ(names.name(0), nullptr);
    // The second name was the last one added, so the number after it is still unused.
    EXPECT_EQ(names.name(through + 1), nullptr);
}

TEST(PortNamesTest, AFullTableNumbersNoMoreAndKeepsWhatItHas)
{
    PortNames names;
    for (std::size_t i = 0; i < PortNames::kMaxNames; ++i) {
        ASSERT_NE(names.number("client:port " + std::to_string(i)), 0u);
    }
    EXPECT_EQ(names.number("one too many:out"), 0u);
    // A full table refuses new names with 0 but must still find the old ones, so the search cannot
    // depend on free room.
    EXPECT_NE(names.number("client:port 7"), 0u);
}

// Every kind of arrival carries its port's number through the queue, named on the reader's
// side; an arrival with no number has no name.
TEST(PortNamesTest, EveryArrivalIsNamedByTheNumberItWasStampedWith)
{
    ReceivedQueue queue;
    // With these flags off, the clock byte and the stray data byte would not be queued, and fewer
    // than four messages would come out.
    queue.setSystemLogging({true, true, true});
    const std::uint32_t keyboard = queue.portNames().number("keyboard:out");
    const std::uint32_t pads = queue.portNames().number("pads:out");
    ReceivedStream stream(queue);
    stream.take(std::vector<std::uint8_t>{0x90, 60, 100}, 0, keyboard);
    stream.take(std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0, pads);
    stream.take(std::vector<std::uint8_t>{0x3C}, 0, pads); // a data byte with no status
    stream.take(std::vector<std::uint8_t>{0xF8}, 0, 0);
    std::vector<ReceivedMessage> taken;
    ASSERT_EQ(queue.takeAll(taken), 4u);
    // Only the first three arrivals have a name; the fourth, stamped 0, is checked on its own
    // below.
    const std::vector<std::string> expected{"keyboard:out", "pads:out", "pads:out"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NE(taken[i].port, nullptr) << i;
        EXPECT_EQ(*taken[i].port, expected[i]) << i;
    }
    EXPECT_TRUE(taken[2].damaged);
    EXPECT_EQ(taken[3].port, nullptr);
}

} // namespace
} // namespace velbrin
