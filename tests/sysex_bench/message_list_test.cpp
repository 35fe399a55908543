/*
 * Exercises a list of System Exclusive messages and the text of its rows: what a row says of the
 * bytes, how adding, duplicating, deleting and moving change the order, and when typed hex
 * replaces stored bytes. The tests of order start from the same three tagged messages and read the
 * tags back, so a few small numbers show where each message went. The operations take the selected
 * index and return the index to select next, which is checked along with the order.
 */
#include "sysex_bench/message_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using velbrin::BenchMessage;
using velbrin::MessageList;
using Bytes = std::vector<std::uint8_t>;

// Three messages told apart by their one data byte (non-commercial ID 7D, then the byte).
MessageList listOfThree()
{
    MessageList list;
    for (const std::uint8_t tag : {0x01, 0x02, 0x03}) {
        list.append(BenchMessage{{0xF0, 0x7D, tag, 0xF7}});
    }
    return list;
}

// The tag is the third byte, behind F0 and 7D; at() throws on a message shorter than that instead
// of reading past its end.
std::vector<int> tags(const MessageList &list)
{
    std::vector<int> out;
    for (const BenchMessage &message : list.messages()) {
        out.push_back(message.bytes.at(2));
    }
    return out;
}

TEST(BenchRow, SaysNumberLengthManufacturerAndWhat)
{
    // MIDI 1.0, General Information: F0 7E <device> 06 01 F7 is an Identity Request.
    const Bytes identity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    const velbrin::BenchRow row = velbrin::benchRow(0, identity);
    EXPECT_EQ(row.number, "1");
    EXPECT_EQ(row.length, "6");
    EXPECT_EQ(row.manufacturer, "Universal Non-Real Time");
    EXPECT_NE(row.what.find("Identity Request"), std::string::npos) << row.what;

    // Roland's ID is 41 in the Manufacturers' list; the GS reset is a DT1 (12) to 40 00 7F.
    const Bytes gsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    // The index passed in counts from 0 and the number shown from 1, so 11 reads as 12. The length
    // counts F0 and F7 too.
    const velbrin::BenchRow roland = velbrin::benchRow(11, gsReset);
    EXPECT_EQ(roland.number, "12");
    EXPECT_EQ(roland.length, "11");
    EXPECT_NE(roland.manufacturer.find("Roland"), std::string::npos) << roland.manufacturer;
}

TEST(BenchRow, HexTextIsCapitalPairsWithSpaces)
{
    EXPECT_EQ(velbrin::hexText(Bytes{0xF0, 0x7e, 0x0a, 0xF7}), "F0 7E 0A F7");
    EXPECT_EQ(velbrin::hexText(Bytes{}), "");
}

TEST(MessageList, NewAddsAnIdentityRequestBehindTheSelection)
{
    MessageList list = listOfThree();
    // The result is the index of the new message: behind 0 means 1.
    EXPECT_EQ(list.addNew(0), 1u);
    EXPECT_EQ(list.at(1).bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    // Without a selection the new message goes to the end. The list holds four by now, at 0 to 3,
    // so it lands at 4; in an empty list it lands at 0.
    EXPECT_EQ(list.addNew(std::nullopt), 4u);
    EXPECT_EQ(list.size(), 5u);
    MessageList empty;
    EXPECT_EQ(empty.addNew(std::nullopt), 0u);
}

struct Operation
{
    const char *name;
    // One table can drive all four operations only while they share this signature.
    std::optional<std::size_t> (MessageList::*apply)(std::optional<std::size_t>);
    std::optional<std::size_t> selected;
    std::vector<int> after;
    std::optional<std::size_t> selectedAfter;
};

TEST(MessageList, ButtonsActOnTheSelectedMessage)
{
    // The selection goes to the copy after duplicating and follows a message that moves; a move
    // past either end changes nothing. After deleting it keeps its index, unless that was the
    // last: removing 2 of three selects 1.
    const std::optional<std::size_t> none;
    const Operation cases[] = {
        {"duplicate middle", &MessageList::duplicate, 1, {1, 2, 2, 3}, 2},
        {"duplicate last", &MessageList::duplicate, 2, {1, 2, 3, 3}, 3},
        {"duplicate none", &MessageList::duplicate, none, {1, 2, 3}, none},
        {"delete first", &MessageList::remove, 0, {2, 3}, 0},
        {"delete last", &MessageList::remove, 2, {1, 2}, 1},
        {"delete none", &MessageList::remove, none, {1, 2, 3}, none},
        {"delete out of range", &MessageList::remove, 3, {1, 2, 3}, none},
        {"up middle", &MessageList::moveUp, 1, {2, 1, 3}, 0},
        {"up top", &MessageList::moveUp, 0, {1, 2, 3}, 0},
        {"down middle", &MessageList::moveDown, 1, {1, 3, 2}, 2},
        {"down bottom", &MessageList::moveDown, 2, {1, 2, 3}, 2},
        {"down none", &MessageList::moveDown, none, {1, 2, 3}, none},
    };
    for (const Operation &c : cases) {
        MessageList list = listOfThree();
        // The parentheses are needed, as a call binds more tightly than the member pointer
        // operator.
        const std::optional<std::size_t> selected = (list.*c.apply)(c.selected);
        EXPECT_EQ(tags(list), c.after) << c.name;
        EXPECT_EQ(selected, c.selectedAfter) << c.name;
    }
}

TEST(MessageList, DeletingTheOnlyMessageLeavesNothingSelected)
{
    MessageList list;
    list.append(BenchMessage{{0xF0, 0x7D, 0xF7}});
    EXPECT_EQ(list.remove(0), std::nullopt);
    EXPECT_TRUE(list.empty());
}

TEST(MessageList, EditKeepsTheLastGoodBytesUntilTheTextIsRight)
{
    MessageList list = listOfThree();
    // Places count from one with F0 as the first, so 9A, at index 3, is byte 4.
    const Bytes before = list.at(1).bytes;
    // 9A is a Note On status byte: a status byte may not stand inside a System Exclusive message.
    const std::string statusFault = list.edit(1, "F0 7D 01 9A F7");
    EXPECT_NE(statusFault.find("byte 4"), std::string::npos) << statusFault;
    EXPECT_NE(statusFault.find("9A"), std::string::npos) << statusFault;
    EXPECT_EQ(list.at(1).bytes, before);
    // Half a pair typed so far.
    EXPECT_FALSE(list.edit(1, "F0 7D 0").empty());
    EXPECT_EQ(list.at(1).bytes, before);
    // Whole again, without spaces and in small letters.
    EXPECT_EQ(list.edit(1, "f07d1122f7"), "");
    EXPECT_EQ(list.at(1).bytes, (Bytes{0xF0, 0x7D, 0x11, 0x22, 0xF7}));
    // The edit of message 1 must leave its neighbour as it was.
    EXPECT_EQ(tags(list)[0], 1);
}

} // namespace
