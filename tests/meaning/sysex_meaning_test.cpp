/*
 * Checks the readable account that describeSysEx gives of a System Exclusive message: one text for
 * the manufacturer and one for what the message says. A single parameterised test serves three
 * tables, for universal messages, address-and-checksum messages, and damaged or unknown ones. Each
 * row hands raw bytes to the function and compares both texts exactly, so wording, spacing and the
 * case of hex digits are held fixed too. The rows share no state and can run in any order.
 */
#include "meaning/sysex_meaning.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One row: the bytes that go in and the two texts that must come out. Rows are filled by position,
// so the order of the fields matters: the last two are both strings, and swapping them would still
// compile.
struct MeaningCase
{
    // GoogleTest takes only letters, digits and underscores in the names a generator returns, and
    // no repeats within one instantiation, so names here keep to that form.
    const char *name;
    // The message as it stands on the wire, F0 and F7 included; rows that leave one out test just
    // that. In the universal rows the third byte is the device: 7F must read as all devices, and
    // 10 as device 10, in hex.
    std::vector<std::uint8_t> message;
    // For 7E and 7F this is the kind of universal message, not a maker. It is empty where no ID
    // can be read, as in F0 F7. An ID that is read but not known keeps its bytes, as 00 21 7F
    // does, where the leading 00 marks three bytes.
    std::string manufacturer;
    // Empty means that nothing is said about the content, as for Roland's command 20 or an unknown
    // manufacturer. Unknown sub-IDs of a universal message are not left empty but shown, as 70 01
    // is. A missing F7 is noted last, after the device.
    std::string what;
};

using velbrin::test::PrintTo;

// Holds no state, since the parameter carries all that a test needs. It has the same name as the
// result type in velbrin, so that type is written with its namespace in the test body.
class SysExMeaning : public testing::TestWithParam<MeaningCase>
{
};

TEST_P(SysExMeaning, SaysWhatTheMessageIs)
{
    // The expected numbers follow from the bytes. A 14-bit value is LSB + 128 * MSB: 7F 7F gives
    // 127 + 128 * 127 = 16383. Fine tuning is the distance from 8192 as a share of 8192, in cents,
    // so 0 gives -100.00. Coarse tuning is the MSB less 40 hex: 3E gives -2, 4C gives +12.
    const velbrin::SysExMeaning meaning = velbrin::describeSysEx(GetParam().message);
    EXPECT_EQ(meaning.manufacturer, GetParam().manufacturer);
    // Roland's checksum covers address and data. For GS Reset 40 + 00 + 7F + 00 is BF hex, its low
    // seven bits are 3F, and 80 - 3F gives 41. For the master volume the sum is C3, the low bits
    // 43 and the checksum 3D. A wrong one must be named beside the right one.
    EXPECT_EQ(meaning.what, GetParam().what);
}

// MIDI 1.0's Universal System Exclusive messages: General MIDI, Device Control, Time Code and
// Machine Control among them, with the values worked out by hand from the units MIDI gives.
INSTANTIATE_TEST_SUITE_P(
    Universal, SysExMeaning,
    testing::Values(
        MeaningCase{"IdentityRequest",
                    {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                    "Universal Non-Real Time",
                    "Identity Request, all devices"},
        // Manufacturer 41, family 45 03, member 00 00, revision 00 03 00 00, from device 11.
        MeaningCase{"IdentityReplyOneByteId",
                    {0xF0, 0x7E, 0x11, 0x06, 0x02, 0x41, 0x45, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00,
                     0x00, 0xF7},
                    "Universal Non-Real Time",
                    "Identity Reply: Roland Corporation, family 45 03, member 00 00, software "
                    "revision 00 03 00 00, device 11"},
        MeaningCase{"IdentityReplyThreeByteId",
                    {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29, 0x33, 0x01, 0x00, 0x00, 0x01,
                     0x02, 0x03, 0x04, 0xF7},
                    "Universal Non-Real Time",
                    "Identity Reply: Focusrite/Novation, family 33 01, member 00 00, software "
                    "revision 01 02 03 04, device 00"},
        MeaningCase{"IdentityReplyCutShort",
                    {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x45, 0xF7},
                    "Universal Non-Real Time",
                    "Identity Reply: Roland Corporation (cut short), device 00"},
        MeaningCase{"GeneralMidiOn",
                    {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                    "Universal Non-Real Time",
                    "General MIDI System On, all devices"},
        MeaningCase{"GeneralMidiOff",
                    {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7},
                    "Universal Non-Real Time",
                    "General MIDI System Off, all devices"},
        MeaningCase{"GeneralMidi2On",
                    {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7},
                    "Universal Non-Real Time",
                    "General MIDI 2 System On, all devices"},
        MeaningCase{"SampleDumpRequest",
                    {0xF0, 0x7E, 0x00, 0x03, 0x05, 0x00, 0xF7},
                    "Universal Non-Real Time",
                    "Sample Dump Request, device 00"},
        MeaningCase{"SampleDumpAck",
                    {0xF0, 0x7E, 0x00, 0x7F, 0x03, 0xF7},
                    "Universal Non-Real Time",
                    "ACK, device 00"},
        MeaningCase{"LoopPointsRequest",
                    {0xF0, 0x7E, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0xF7},
                    "Universal Non-Real Time",
                    "Loop Points Request, device 00"},
        MeaningCase{"TuningBulkDumpRequest",
                    {0xF0, 0x7E, 0x00, 0x08, 0x00, 0x05, 0xF7},
                    "Universal Non-Real Time",
                    "MIDI Tuning: Bulk Dump Request, device 00"},
        MeaningCase{"SingleNoteTuningChange",
                    {0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x01, 0x45, 0x45, 0x00, 0x00, 0xF7},
                    "Universal Real Time",
                    "MIDI Tuning: Single Note Tuning Change, all devices"},
        // 14-bit values, LSB first: 7F 7F is full, 00 40 is the centre 8192.
        MeaningCase{"MasterVolumeFull",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x7F, 0x7F, 0xF7},
                    "Universal Real Time",
                    "Master Volume 100 % (16383 of 16383), all devices"},
        MeaningCase{"MasterVolumeSilent",
                    {0xF0, 0x7F, 0x10, 0x04, 0x01, 0x00, 0x00, 0xF7},
                    "Universal Real Time",
                    "Master Volume 0 % (0 of 16383), device 10"},
        MeaningCase{"MasterBalanceCentre",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x40, 0xF7},
                    "Universal Real Time",
                    "Master Balance centre (8192), all devices"},
        MeaningCase{"MasterBalanceHardLeft",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x00, 0xF7},
                    "Universal Real Time",
                    "Master Balance 100 % left (0), all devices"},
        MeaningCase{"MasterFineTuningA440",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x03, 0x00, 0x40, 0xF7},
                    "Universal Real Time",
                    "Master Fine Tuning +0.00 cents (8192), all devices"},
        MeaningCase{"MasterFineTuningLowest",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x03, 0x00, 0x00, 0xF7},
                    "Universal Real Time",
                    "Master Fine Tuning -100.00 cents (0), all devices"},
        // 40 is A440; the LSB is ignored.
        MeaningCase{"MasterCoarseTuningDown",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x3E, 0xF7},
                    "Universal Real Time",
                    "Master Coarse Tuning -2 semitones, all devices"},
        MeaningCase{"MasterCoarseTuningUp",
                    {0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x4C, 0xF7},
                    "Universal Real Time",
                    "Master Coarse Tuning +12 semitones, all devices"},
        // Hours byte 0rrhhhhh: 61 is rate 3 (30 fps) and hour 1.
        MeaningCase{"TimeCodeFullFrame30",
                    {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x0A, 0x14, 0x05, 0xF7},
                    "Universal Real Time",
                    "MIDI Time Code Full Frame 01:10:20:05 at 30 fps, all devices"},
        MeaningCase{"TimeCodeFullFrameDropFrame",
                    {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x40, 0x00, 0x00, 0x00, 0xF7},
                    "Universal Real Time",
                    "MIDI Time Code Full Frame 00:00:00:00 at 29.97 fps drop-frame, all devices"},
        MeaningCase{"MachineControlStop",
                    {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7},
                    "Universal Real Time",
                    "MIDI Machine Control: Stop, all devices"},
        MeaningCase{"MachineControlRecordStrobe",
                    {0xF0, 0x7F, 0x01, 0x06, 0x06, 0xF7},
                    "Universal Real Time",
                    "MIDI Machine Control: Record Strobe, device 01"},
        // Locate TARGET: 44 06 01, then hours (21: 25 fps, hour 1), minutes, seconds, frames,
        // subframes.
        MeaningCase{"MachineControlLocate",
                    {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x21, 0x0A, 0x14, 0x05, 0x00, 0xF7},
                    "Universal Real Time",
                    "MIDI Machine Control: Locate to 01:10:20:05 at 25 fps, all devices"},
        MeaningCase{"UnknownSubId",
                    {0xF0, 0x7E, 0x7F, 0x70, 0x01, 0xF7},
                    "Universal Non-Real Time",
                    "Universal Non-Real Time 70 01, all devices"},
        MeaningCase{"WithoutItsEnd",
                    {0xF0, 0x7E, 0x7F, 0x09, 0x01},
                    "Universal Non-Real Time",
                    "General MIDI System On, all devices, without its F7"}),
    velbrin::test::CaseName{});

// Roland's published examples: GS Reset and the GS master volume at 127 (checksums 41 and 3D).
INSTANTIATE_TEST_SUITE_P(
    AddressAndChecksum, SysExMeaning,
    testing::Values(MeaningCase{"GsReset",
                                {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
                                "Roland Corporation",
                                "Data Set to 40 00 7F: 00, checksum right"},
                    MeaningCase{"GsMasterVolume",
                                {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x7F, 0x3D, 0xF7},
                                "Roland Corporation",
                                "Data Set to 40 00 04: 7F, checksum right"},
                    MeaningCase{"GsResetWrongChecksum",
                                {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x40, 0xF7},
                                "Roland Corporation",
                                "Data Set to 40 00 7F: 00, checksum 40 wrong: should be 41"},
                    // Another command than Data Set or Data Request is no message of that form.
                    MeaningCase{"OtherRolandCommand",
                                {0xF0, 0x41, 0x10, 0x42, 0x20, 0x01, 0xF7},
                                "Roland Corporation",
                                ""}),
    velbrin::test::CaseName{});

// Input that starts wrongly or breaks off is still described. Without F0 nothing is read as an ID,
// although 41 stands first. In F0 F7 the end must not be taken for an ID. The unknown ID belongs
// to a whole message and gets no remark. In the last row there is no other text, so the remark on
// the missing F7 stands without a leading comma.
INSTANTIATE_TEST_SUITE_P(
    Damaged, SysExMeaning,
    testing::Values(
        MeaningCase{"NoStart",
                    {0x41, 0x10, 0xF7},
                    "",
                    "no System Exclusive message: it does not begin with F0"},
        MeaningCase{"NoManufacturer", {0xF0, 0xF7}, "", "cut short before its manufacturer ID"},
        MeaningCase{
            "UnknownThreeByteId", {0xF0, 0x00, 0x21, 0x7F, 0x01, 0xF7}, "unknown (00 21 7F)", ""},
        MeaningCase{"NonCommercialWithoutEnd",
                    {0xF0, 0x7D, 0x01, 0x02},
                    "non-commercial",
                    "without its F7"}),
    velbrin::test::CaseName{});

} // namespace
