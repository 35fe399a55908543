/*
 * Puts the numbers in MIDI channel messages into English words. The functions keep no state, so
 * the caller supplies what earlier messages established, such as the bend sensitivity or the
 * selected parameter. Channels and programs come in as they are on the wire, from 0, and are
 * written counting from 1. An empty result means there are no words for that input. The names and
 * the values of registered parameters are chosen in two separate switches over the same numbers,
 * so a parameter added to one needs its case in the other.
 */
#include "meaning/channel_words.h"

#include "model/midi_status.h"
#include "model/names.h"

#include <array>
#include <cstdio>
#include <utility>

namespace velbrin {

namespace {

constexpr int kBendCentre = 8192;
constexpr int kCentsPerSemitone = 100;
constexpr int kDataCentre = 64;

// The General MIDI 2 percussion sets, by their program number on the wire.
constexpr std::array<std::pair<int, std::string_view>, 9> kDrumKits{{
    {0, "Standard Set"},
    {8, "Room Set"},
    {16, "Power Set"},
    {24, "Electronic Set"},
    {25, "Analog Set"},
    {32, "Jazz Set"},
    {40, "Brush Set"},
    {48, "Orchestra Set"},
    {56, "SFX Set"},
}};

// `format` must hold exactly one conversion for a double. The buffer has room for 47 characters
// and the closing zero, and snprintf cuts anything longer.
std::string printed(const char *format, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string semitonesAndCents(int semitones, int cents)
{
    return std::to_string(semitones) + (semitones == 1 ? " semitone " : " semitones ") +
           std::to_string(cents) + (cents == 1 ? " cent" : " cents");
}

std::string mpeZoneWords(int memberChannels, int channel)
{
    constexpr int kLowerZoneManager = 0;
    constexpr int kUpperZoneManager = 15;
    // Channels count from 0 here, so only 0 and 15, written as 1 and 16, can set up a zone.
    if (channel != kLowerZoneManager && channel != kUpperZoneManager) {
        return "sent on channel " + std::to_string(channel + 1) +
               ", which manages no zone (channel 1 sets the lower zone, 16 the upper)";
    }
    const std::string zone = channel == kLowerZoneManager ? "lower zone" : "upper zone";
    if (memberChannels == 0) {
        return zone + " off";
    }
    // The lower zone's members follow channel 1 upwards, the upper zone's precede 16.
    const int first = channel == kLowerZoneManager ? 2 : 16 - memberChannels;
    // Three members give channels 2-4 in the lower zone and 16 - 3 = 13 to 15 in the upper one. A
    // single member gives 2 or 15, where first equals last and one channel is named.
    const int last = channel == kLowerZoneManager ? 1 + memberChannels : 15;
    const std::string members =
        first == last ? "channel " + std::to_string(first)
                      : "channels " + std::to_string(first) + "-" + std::to_string(last);
    return zone + ", " + std::to_string(memberChannels) +
           (memberChannels == 1 ? " member channel (" : " member channels (") + members + ")";
}

} // namespace

std::string firstDataByteWords(std::uint8_t status, int data1, MiddleC middleC)
{
    // This check also guards the lookups below, which use data1 as an index into the name tables.
    if (data1 < 0 || data1 > 127) {
        return {};
    }
    switch (channelKind(status)) {
    case kNoteOff:
    case kNoteOn:
    case kKeyPressure:
        return noteName(data1, middleC) + " (" + std::to_string(data1) + ")";
    case kControlChange:
        // The whole entry is used, number included, while controllerName() cuts the number off.
        return std::string(ControllerNames[static_cast<std::size_t>(data1)]);
    case kProgramChange:
        return programWords(channelOf(status), data1);
    default:
        return {};
    }
}

std::string_view controllerName(int controller)
{
    const std::string_view entry = ControllerNames[static_cast<std::size_t>(controller)];
    // The name begins after the first space: "7 Volume MSB" gives "Volume MSB". An entry without a
    // space would come back whole, because npos + 1 wraps round to 0.
    return entry.substr(entry.find(' ') + 1);
}

std::string_view pairName(int controller)
{
    std::string_view name = controllerName(controller);
    // The space belongs to the suffix, so "Volume MSB" leaves "Volume" with nothing trailing. A
    // name with neither ending passes unchanged.
    for (const std::string_view half : {" MSB", " LSB"}) {
        if (name.ends_with(half)) {
            name.remove_suffix(half.size());
        }
    }
    return name;
}

// The value matters only for 122 and 126. Controllers outside 120..127 give an empty string.
std::string channelModeWords(int controller, int value)
{
    switch (controller) {
    case 120:
        return "All Sound Off";
    case 121:
        return "Reset All Controllers";
    case 122:
        if (value == 0) {
            return "Local Control Off";
        }
        if (value == 127) {
            return "Local Control On";
        }
        return "Local Control, value " + std::to_string(value) + " (0 is off, 127 on)";
    case 123:
        return "All Notes Off";
    case 124:
        return "Omni Mode Off (and all notes off)";
    case 125:
        return "Omni Mode On (and all notes off)";
    case 126:
        if (value == 0) {
            return "Mono Mode On (Poly Off), as many channels as the receiver has voices";
        }
        return "Mono Mode On (Poly Off), " + std::to_string(value) +
               (value == 1 ? " channel" : " channels");
    case 127:
        return "Poly Mode On (Mono Off)";
    default:
        return {};
    }
}

std::string programWords(int channel, int program)
{
    // Programs are written from 1 but looked up from 0: program 40 becomes "program 41", or "drum
    // kit 41 Brush Set" on the percussion channel. `program` must be within 0..127, as it indexes
    // the instrument table unchecked.
    const std::string number = std::to_string(program + 1);
    if (channel == kPercussionChannel) {
        for (const auto &[kitProgram, kit] : kDrumKits) {
            if (kitProgram == program) {
                return "drum kit " + number + " " + std::string(kit);
            }
        }
        return "drum kit " + number + " (General MIDI 2 names no kit of that number)";
    }
    return "program " + number + " " +
           std::string(InstrumentNames[static_cast<std::size_t>(program)]);
}

int signedBend(int lsb, int msb)
{
    // The MSB carries the upper seven bits: 0 and 64 give 64 * 128 - 8192 = 0, two bytes of 127
    // give +8191, and two of 0 give -8192.
    return msb * 128 + lsb - kBendCentre;
}

std::string bendWords(int bend, int sensitivityCents)
{
    // Whole semitones are written without decimals: 200 cents give "±2 semitones", 250 give "±2.50
    // semitones".
    const std::string range =
        sensitivityCents % kCentsPerSemitone == 0
            ? "±" + std::to_string(sensitivityCents / kCentsPerSemitone) + " semitones"
            : printed("±%.2f semitones", sensitivityCents / double{kCentsPerSemitone});
    if (bend == 0) {
        return "centre, no bend (at " + range + ")";
    }
    // A bend of 4096 at 200 cents gives 4096 * 2.0 / 8192 = +1.00 semitones. Dividing by a double
    // keeps the fraction of a sensitivity such as 250 cents.
    const double semitones =
        bend * (sensitivityCents / double{kCentsPerSemitone}) / double{kBendCentre};
    return printed("%+.2f semitones", semitones) + " at " + range;
}

std::string_view registeredParameterName(int msb, int lsb)
{
    // The null parameter has 127 as its MSB too, so it must be caught before the test that turns
    // away every MSB but 0.
    if (msb == kNullParameter && lsb == kNullParameter) {
        return "null (no parameter selected)";
    }
    if (msb != 0) {
        return {};
    }
    switch (lsb) {
    case 0:
        return "Pitch Bend Sensitivity";
    case 1:
        return "Channel Fine Tuning";
    case 2:
        return "Channel Coarse Tuning";
    case 3:
        return "Tuning Program Change";
    case 4:
        return "Tuning Bank Select";
    case 5:
        return "Modulation Depth Range";
    case 6:
        return "MPE Configuration";
    default:
        return {};
    }
}

std::string registeredValueWords(int msb, int lsb, int dataMsb, int dataLsb, int channel)
{
    if (msb != 0) {
        return {};
    }
    switch (lsb) {
    case 0:
        // Here the LSB is whole cents, unlike in case 5, where 64 stands for 50 cents.
        return semitonesAndCents(dataMsb, dataLsb);
    case 1:
        // Both bytes form one 14-bit value around 8192, spanning a semitone either way: 96 and 0
        // give (12288 - 8192) * 100 / 8192 = +50.00 cents.
        return printed("%+.2f cents", (dataMsb * 128 + dataLsb - kBendCentre) *
                                          double{kCentsPerSemitone} / kBendCentre);
    case 2: {
        // Only the MSB counts, with 64 as no shift: 76 gives "+12 semitones" and 63 gives "-1
        // semitone". The minus sign comes from to_string, so only the plus is added.
        const int semitones = dataMsb - kDataCentre;
        return (semitones > 0 ? "+" : "") + std::to_string(semitones) +
               (semitones == 1 || semitones == -1 ? " semitone" : " semitones");
    }
    case 3:
        return "tuning program " + std::to_string(dataMsb);
    case 4:
        return "tuning bank " + std::to_string(dataMsb);
    case 5:
        // The LSB counts in 128ths of a semitone.
        return std::to_string(dataMsb) + (dataMsb == 1 ? " semitone " : " semitones ") +
               printed("%.2f cents", dataLsb * double{kCentsPerSemitone} / 128.0);
    case 6:
        return mpeZoneWords(dataMsb, channel);
    default:
        return {};
    }
}

} // namespace velbrin
