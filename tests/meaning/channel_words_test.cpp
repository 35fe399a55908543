/*
 * Table-driven checks of firstDataByteWords, which puts a message's first data byte into a few
 * words according to its status. Each row gives the status, the byte and the middle C setting, and
 * the one test body compares the exact text. A row that expects empty text says that there is
 * nothing to name.
 */
#include "meaning/channel_words.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using velbrin::MiddleC;
using velbrin::test::PrintTo;

struct DataByteCase
{
    const char *name;
    // The low four bits are the channel counted from 0, so 0xC9 is channel 10: there 40 reads as
    // drum kit 41, while on 0xC0 it reads as program 41.
    std::uint8_t status;
    // Wider than a byte, so that a row can hold 128, one past the highest data byte, for which no
    // words are expected.
    int data1;
    MiddleC middleC;
    std::string expected;
};

class FirstDataByte : public testing::TestWithParam<DataByteCase>
{
};

TEST_P(FirstDataByte, SaysWhatItNames)
{
    const DataByteCase &data = GetParam();
    EXPECT_EQ(velbrin::firstDataByteWords(data.status, data.data1, data.middleC), data.expected);
}

// Notes by name at the chosen middle C (note 60), controllers by the program's list, programs
// by their General MIDI number and, on channel 10, their General MIDI 2 drum kit.
INSTANTIATE_TEST_SUITE_P(
    Tooltips, FirstDataByte,
    testing::Values(DataByteCase{"NoteOn", 0x90, 60, MiddleC::C4, "C4 (60)"},
                    DataByteCase{"NoteOffAtC3", 0x8F, 69, MiddleC::C3, "A3 (69)"},
                    DataByteCase{"KeyPressure", 0xA0, 0, MiddleC::C4, "C-1 (0)"},
                    DataByteCase{"Volume", 0xB0, 7, MiddleC::C4, "7 Volume MSB"},
                    DataByteCase{"Sustain", 0xB5, 64, MiddleC::C4, "64 Sustain Pedal"},
                    DataByteCase{"Program", 0xC0, 40, MiddleC::C4, "program 41 Violin"},
                    DataByteCase{"DrumKit", 0xC9, 40, MiddleC::C4, "drum kit 41 Brush Set"},
                    DataByteCase{"ChannelPressure", 0xD0, 40, MiddleC::C4, ""},
                    DataByteCase{"PitchBend", 0xE0, 40, MiddleC::C4, ""},
                    DataByteCase{"NoDataByte", 0x90, 128, MiddleC::C4, ""}),
    velbrin::test::CaseName{});

} // namespace
