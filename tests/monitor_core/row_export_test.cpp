/*
 * Compares whole exports, as CSV and as aligned text, with the exact output expected. The rows are
 * column texts that are already formatted, so only quoting, padding and line ends are at stake
 * here.
 */
#include "monitor_core/row_export.h"

#include <gtest/gtest.h>

namespace {

const velbrin::RowTexts kNote{
    "0.000000", "", "in Keys", "90 3C 64", "Notes", "1", "Note ON C4 (60), velocity 100"};
// The port holds quotation marks and the meaning a comma, the two characters that force quoting in
// these tests.
const velbrin::RowTexts kQuoted{"0.100000",    "+0.100000", "in \"Keys\"",      "B0 07 64",
                                "Controllers", "1",         "7 Volume MSB, 100"};

TEST(RowExport, CsvQuotesWhatNeedsItAndEndsLinesWithCrLf)
{
    // A quotation mark inside a quoted field is doubled, and fields with spaces alone, such as the
    // bytes, stay bare.
    EXPECT_EQ(velbrin::exportCsv({kNote, kQuoted}),
              "Time,Δ,Port,Bytes,Kind,Channel,Meaning\r\n"
              "0.000000,,in Keys,90 3C 64,Notes,1,\"Note ON C4 (60), velocity 100\"\r\n"
              "0.100000,+0.100000,\"in \"\"Keys\"\"\",B0 07 64,Controllers,1,"
              "\"7 Volume MSB, 100\"\r\n");
}

TEST(RowExport, TextLinesTheColumnsUp)
{
    const velbrin::RowTexts sysex{"1.000000",          "+0.900000",        "out synth",
                                  "F0 7E 7F 09 01 F7", "System Exclusive", "",
                                  "GM System On"};
    // Each column but the last is as wide as its longest cell, header included, plus two spaces. Δ
    // has to count as one character, though it takes two bytes in UTF-8, or the header would shift
    // against the rows.
    EXPECT_EQ(velbrin::exportText({kNote, sysex}),
              "Time      Δ          Port       Bytes              Kind              Channel  "
              "Meaning\n"
              "0.000000             in Keys    90 3C 64           Notes             1        "
              "Note ON C4 (60), velocity 100\n"
              "1.000000  +0.900000  out synth  F0 7E 7F 09 01 F7  System Exclusive           "
              "GM System On\n");
}

TEST(RowExport, NothingShownIsTheHeaderAlone)
{
    EXPECT_EQ(velbrin::exportCsv({}), "Time,Δ,Port,Bytes,Kind,Channel,Meaning\r\n");
}

} // namespace
