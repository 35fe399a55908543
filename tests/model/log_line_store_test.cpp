/*
 * Exercises LogLineStore as an indexed list of text lines: edits must keep order and content,
 * blocks must split into lines, and memory must stay bounded after many edits.
 */
#include "model/log_line_store.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

TEST(LogLineStore, AppendReplaceRemoveKeepOrderAndText)
{
    LogLineStore store;
    for (int i = 0; i < 5; ++i) {
        store.append("line " + std::to_string(i));
    }
    store.removeAt(2);
    ASSERT_EQ(store.size(), 4u);
    EXPECT_EQ(store.at(1), "line 1");
    EXPECT_EQ(store.at(2), "line 3");

    // One replacement is longer than the old text and one shorter; the neighbour at index 1 must
    // survive both.
    store.replace(0, "a much longer first line");
    store.replace(3, "4");
    EXPECT_EQ(store.at(0), "a much longer first line");
    EXPECT_EQ(store.at(3), "4");
    EXPECT_EQ(store.at(1), "line 1");

    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_THROW(store.at(0), std::out_of_range);
}

TEST(LogLineStore, BlockOfLinesSplitsAtLineEnds)
{
    LogLineStore store;
    store.append("first");
    // Two line ends in a row yield an empty line, and the last piece counts without a line end:
    // three lines on top of the first.
    store.appendBlock("a\tb\n\nc");
    ASSERT_EQ(store.size(), 4u);
    EXPECT_EQ(store.at(1), "a\tb");
    EXPECT_EQ(store.at(2), "");
    EXPECT_EQ(store.at(3), "c");
}

TEST(LogLineStore, ManyEditsStayCorrectWhileTheArenaIsCompacted)
{
    LogLineStore store;
    for (int i = 0; i < 3000; ++i) {
        store.append("Note ON:  \t144\t60\t100\t1");
    }
    for (int i = 0; i < 3000; ++i) {
        store.replace(static_cast<std::size_t>(i),
                      "Pitch Bend:  \t239\t127\t127\t" + std::to_string(i));
    }
    for (int i = 0; i < 1000; ++i) {
        store.removeAt(0);
    }
    ASSERT_EQ(store.size(), 2000u);
    EXPECT_EQ(store.at(0), "Pitch Bend:  \t239\t127\t127\t1000");
    EXPECT_EQ(store.at(1999), "Pitch Bend:  \t239\t127\t127\t2999");
    // The limit is 256000 bytes, or 128 for each remaining line, whose text is 30 bytes long.
    EXPECT_LT(store.memoryBytes(), 2000u * 64u * 2u);
}

} // namespace
} // namespace velbrin
