/*
 * Checks both steps from a filter string to its entries: rewriteOpenFilter turns bars into NULs in
 * place, and openFilterEntries splits such NUL-separated text into descriptions and patterns.
 */
#include "smf/open_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin {
namespace {

using namespace std::string_literals;

TEST(OpenFilter, BarsBecomeNulWithOneFinalSeparator)
{
    const struct
    {
        // A std::string keeps its length, so fields behind an embedded NUL are compared too; a
        // plain char pointer would end at the first one.
        std::string filter;
        std::string rewritten;
    } cases[] = {
        {"MIDI File (*.mid)|*.mid|", "MIDI File (*.mid)\0*.mid\0"s},
        {"MIDI File (*.mid)|*.mid", "MIDI File (*.mid)\0*.mid\0"s},
        {"MIDI (*.mid)|*.mid|All (*.*)|*.*", "MIDI (*.mid)\0*.mid\0All (*.*)\0*.*\0"s},
        // The import's own filter already holds a NUL; it stays, one NUL closes the list.
        {"MIDI File (*.mid)\0*.mid"s, "MIDI File (*.mid)\0*.mid\0"s},
        {"", "\0"s},
    };
    for (const auto &c : cases) {
        std::string filter = c.filter;
        rewriteOpenFilter(filter);
        EXPECT_EQ(filter, c.rewritten) << c.filter;
    }
}

TEST(OpenFilter, EntriesPairDescriptionsWithPatterns)
{
    const auto entries = openFilterEntries("MIDI (*.mid)\0*.mid\0All (*.*)\0*.*\0"s);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "MIDI (*.mid)");
    EXPECT_EQ(entries[0].pattern, "*.mid");
    EXPECT_EQ(entries[1].description, "All (*.*)");
    EXPECT_EQ(entries[1].pattern, "*.*");

    // A description with no pattern after it still makes an entry, with the pattern left empty.
    const auto lone = openFilterEntries("Lonely\0"s);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].description, "Lonely");
    EXPECT_EQ(lone[0].pattern, "");

    // An empty filter is rewritten to this lone NUL, which must give no entry.
    EXPECT_TRUE(openFilterEntries("\0"s).empty());
}

} // namespace
} // namespace velbrin
