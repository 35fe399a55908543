#include "log/log_line_store.h"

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

    store.replace(0, "a much longer first line");
    store.replace(3, "4");
    EXPECT_EQ(store.at(0), "a much longer first line");
    EXPECT_EQ(store.at(3), "4");
    EXPECT_EQ(store.at(1), "line 1");

    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_THROW(store.at(0), std::out_of_range);
}

TEST(LogLineStore, ManyEditsStayCorrectWhileTheArenaIsCompacted)
{
    LogLineStore store;
    // Enough replaced text to fill several blocks, so the store must compact on the way.
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i) {
        store.append("Note ON:  \t144\t60\t100\t1");
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kLines; ++i) {
            store.replace(static_cast<std::size_t>(i), "Pitch Bend:  \t239\t127\t127\t" +
                                                           std::to_string(i) + "." +
                                                           std::to_string(round));
        }
    }
    for (int i = 0; i < kLines; ++i) {
        store.replace(static_cast<std::size_t>(i),
                      "Pitch Bend:  \t239\t127\t127\t" + std::to_string(i));
    }
    for (int i = 0; i < 1000; ++i) {
        store.removeAt(0);
    }
    ASSERT_EQ(store.size(), std::size_t(kLines - 1000));
    EXPECT_EQ(store.at(0), "Pitch Bend:  \t239\t127\t127\t1000");
    EXPECT_EQ(store.at(kLines - 1001),
              "Pitch Bend:  \t239\t127\t127\t" + std::to_string(kLines - 1));
    // Without compaction the four rounds of text would hold over 13 MB; compacted, the
    // 99,000 live lines of about 33 bytes fit in a few 2 MiB blocks.
    EXPECT_LE(store.memoryBytes(), std::size_t{8} << 20);
}

} // namespace
} // namespace velbrin
