/*
 * Puts each MIDI message of a stream into words and notes what is wrong with its bytes. `take`
 * sorts out the framing first: it lifts out real-time bytes, sends System Exclusive to
 * `describeSysEx`, and lets a channel or system message through only once its data bytes are
 * complete. Control changes then split into parameter selection, data entry and plain controllers,
 * which read and update the state of their channel, while quarter frames gather in one store for
 * the whole stream. Messages must therefore come in stream order, since an earlier one changes how
 * a later one reads.
 */
#include "meaning/stream_meaning.h"

#include "meaning/channel_words.h"
#include "meaning/sysex_meaning.h"
#include "meaning/time_code.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace velbrin {

namespace {

constexpr int kDefaultBendSensitivityCents = 200;
constexpr int kCentsPerSemitone = 100;
constexpr int kHighest14Bit = 16383;
constexpr int kSwitchOn = 64; // switch controllers: 0..63 off, 64..127 on
constexpr int kFirstSwitch = 64;
constexpr int kLastSwitch = 69;
// One bit for each of the eight quarter frames, piece 0 in the lowest bit.
constexpr unsigned kAllTimeCodePieces = 0xFF;
// The name the program's list gives the controllers MIDI leaves undefined.
constexpr std::string_view kUndefinedController = "undefined";

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        appendTwoHexDigits(text, byte);
    }
    return text;
}

// Joins problems with "; " so that one message can report several in the order they were found.
void addProblem(std::string &problems, const std::string &problem)
{
    if (!problems.empty()) {
        problems += "; ";
    }
    problems += problem;
}

std::string plural(int count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The controllers whose value is one half of a 14-bit pair, data entry aside.
bool isPairMsb(int controller)
{
    // Data entry is a pair too, but its MSB belongs to the selected parameter and is kept in
    // `dataMsb`, not in `pairMsb`.
    return controller < kFirstLsbController && controller != kDataEntryMsb;
}
bool isPairLsb(int controller)
{
    return controller >= kFirstLsbController && controller <= kLastLsbController &&
           controller != kDataEntryLsb;
}

// The registered parameters whose value is their MSB alone.
bool takesMsbOnly(int msb, int lsb)
{
    // For these a data increment or decrement moves the MSB by one; for a full 14-bit value it
    // would move the LSB.
    return msb == 0 && (lsb == 2 || lsb == 3 || lsb == 4 || lsb == 6);
}

std::string_view timeCodePieceName(int piece)
{
    static constexpr std::array<std::string_view, 8> kNames{
        "frames low nibble",   "frames high nibble",     "seconds low nibble",
        "seconds high nibble", "minutes low nibble",     "minutes high nibble",
        "hours low nibble",    "hours high bit and rate"};
    // `piece` must be 0..7. It comes from the top three bits of a 7-bit data byte, which keeps it
    // in range.
    return kNames[static_cast<std::size_t>(piece)];
}

} // namespace

StreamMeaning::ChannelState::ChannelState() : bendSensitivityCents(kDefaultBendSensitivityCents)
{
    // -1 marks an MSB not seen yet. Zero would not do, because 0 is a value a controller can
    // really send.
    pairMsb.fill(-1);
}

StreamMeaning::StreamMeaning(MiddleC middleC) : m_middleC(middleC) {}

// `channel` must be 0..15, as it indexes the array directly.
int StreamMeaning::bendSensitivityCents(int channel) const
{
    return m_channels[static_cast<std::size_t>(channel)].bendSensitivityCents;
}

MessageMeaning StreamMeaning::take(std::span<const std::uint8_t> message)
{
    if (message.empty()) {
        return {{}, "no bytes"};
    }
    const std::uint8_t status = message[0];
    if (!isStatus(status)) {
        return {"data bytes " + hexBytes(message), "data bytes with no status byte before them"};
    }
    if (status == kSysExEnd) {
        return {"End of Exclusive", "F7 with no System Exclusive message before it to end"};
    }

    // Real-time messages may stand inside any other: they are messages of their own, said
    // here and left out of the one around them.
    std::string problems;
    std::vector<std::uint8_t> bytes{status};
    for (std::size_t i = 1; i < message.size(); ++i) {
        // A real-time byte is lifted out only when the message is not itself real-time; in a
        // real-time message it stays in `bytes` and is later reported as a byte after the end.
        // Positions are told from 1, with the status as byte 1.
        if (message[i] >= kFirstRealTime && status < kFirstRealTime) {
            addProblem(problems, "the real-time byte " + twoHexDigits(message[i]) +
                                     " stands inside it at byte " + std::to_string(i + 1));
        } else {
            bytes.push_back(message[i]);
        }
    }

    // The first F7 or other status byte settles where the message ends. Real-time bytes are
    // already gone from `bytes`, so they cannot be taken for the status that cuts it short.
    if (status == kSysExStart) {
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            if (bytes[i] == kSysExEnd) {
                if (i + 1 < bytes.size()) {
                    // The words are built before the resize, because the span reads the very bytes
                    // that the resize drops.
                    addProblem(problems,
                               plural(static_cast<int>(bytes.size() - i - 1), "byte", "bytes") +
                                   " after its F7: " + hexBytes(std::span(bytes).subspan(i + 1)));
                    bytes.resize(i + 1);
                }
                break;
            }
            if (isStatus(bytes[i])) {
                addProblem(problems, "the status byte " + twoHexDigits(bytes[i]) +
                                         " stands inside it: it was cut short there");
                // The intruding status and all after it are dropped, so F0 7E 00 90 3C is
                // described as F0 7E 00. With no F7 left at its end, `describeSysEx` also says
                // that the F7 is absent.
                bytes.resize(i);
                break;
            }
        }
        const SysExMeaning sysEx = describeSysEx(bytes);
        std::string words = sysEx.manufacturer;
        if (!sysEx.what.empty()) {
            words += words.empty() ? sysEx.what : ": " + sysEx.what;
        }
        return {words, problems};
    }

    // An empty count marks a status that MIDI 1.0 does not define; a defined status that takes no
    // data bytes has a count of 0 and goes on.
    const auto needed = dataByteCount(status);
    if (!needed) {
        return {"undefined status " + twoHexDigits(status),
                "the status byte " + twoHexDigits(status) + " is undefined in MIDI 1.0"};
    }
    const std::string name{statusName(status)};
    std::size_t data = 0;
    // Counts the data bytes really there, stopping at the number needed, at the end or at a status
    // byte. 90 3C stops at 1 of 2, and 90 3C 64 40 stops at 2 with one byte left over.
    while (data < *needed && 1 + data < bytes.size() && !isStatus(bytes[1 + data])) {
        ++data;
    }
    if (data < *needed) {
        const std::string count =
            std::to_string(data) + " of its " + std::to_string(*needed) + " data bytes";
        if (1 + data < bytes.size()) {
            addProblem(problems, "cut short by the status byte " + twoHexDigits(bytes[1 + data]) +
                                     " after " + count);
        } else {
            addProblem(problems, "cut short: " + count);
        }
        // Returning here keeps a message that was cut short from changing the channel or time code
        // state.
        return {name, problems};
    }
    if (bytes.size() > 1 + data) {
        addProblem(problems, plural(static_cast<int>(bytes.size() - 1 - data), "byte", "bytes") +
                                 " after its end: " + hexBytes(std::span(bytes).subspan(1 + data)));
    }
    // A message with fewer than two data bytes gets 0 for the rest, which its branch does not put
    // into words.
    const int data1 = data > 0 ? bytes[1] : 0;
    const int data2 = data > 1 ? bytes[2] : 0;
    MessageMeaning meaning = isChannelStatus(status) ? channelMessage(status, data1, data2)
                                                     : systemMessage(status, data1, data2);
    // What the message means for its stream comes first in `problem`, then what was wrong with its
    // bytes.
    if (!problems.empty()) {
        addProblem(meaning.problem, problems);
    }
    return meaning;
}

MessageMeaning StreamMeaning::channelMessage(std::uint8_t status, int data1, int data2)
{
    const int channel = channelOf(status);
    const std::string name{statusName(status)};
    switch (channelKind(status)) {
    case kNoteOn:
        // MIDI treats a Note On with velocity 0 as a Note Off, so it is worded as one. Other
        // velocities share the wording below, where `name` still tells On from Off.
        if (data2 == 0) {
            return {"Note OFF " + noteName(data1, m_middleC) + " (" + std::to_string(data1) +
                        "): a Note ON with velocity 0",
                    {}};
        }
        [[fallthrough]];
    case kNoteOff:
        return {name + " " + noteName(data1, m_middleC) + " (" + std::to_string(data1) +
                    "), velocity " + std::to_string(data2),
                {}};
    case kKeyPressure:
        return {name + " " + noteName(data1, m_middleC) + " (" + std::to_string(data1) +
                    "), pressure " + std::to_string(data2),
                {}};
    case kControlChange:
        return controlChange(channel, data1, data2);
    case kProgramChange:
        return {name + ": " + programWords(channel, data1), {}};
    case kChannelPressure:
        return {name + " (channel pressure) " + std::to_string(data1), {}};
    // Pitch bend is the one channel kind left. The plus sign is added by hand, since
    // `std::to_string` writes a sign only for negative numbers. The sensitivity is the one in
    // force now, so the same bytes can read differently after an RPN 0/0 data entry.
    default: {
        const int bend = signedBend(data1, data2);
        return {name + " " + (bend > 0 ? "+" : "") + std::to_string(bend) + ": " +
                    bendWords(bend, bendSensitivityCents(channel)),
                {}};
    }
    }
}

MessageMeaning StreamMeaning::controlChange(int channel, int controller, int value)
{
    ChannelState &state = m_channels[static_cast<std::size_t>(channel)];
    // The order of these tests matters. Mode messages, parameter numbers and data entry leave
    // first, because their numbers mean something other than a plain controller value.
    if (controller >= kFirstChannelMode) {
        return {channelModeWords(controller, value), {}};
    }
    if (controller >= kNrpnLsb && controller <= kRpnMsb) {
        return parameterNumber(state, controller, value);
    }
    if (controller == kDataEntryMsb || controller == kDataEntryLsb ||
        controller == kDataIncrement || controller == kDataDecrement) {
        return dataEntry(state, controller, value, channel);
    }
    const std::string name{controllerName(controller)};
    const std::string setTo = name + " = " + std::to_string(value);
    // The match is on the text of the controller list, so `kUndefinedController` must stay the
    // same word as that list uses. An undefined controller leaves here and never touches the pair
    // state, even if its number lies in the pair range.
    if (name == kUndefinedController) {
        return {"controller " + std::to_string(controller) +
                    " (undefined) = " + std::to_string(value),
                {}};
    }
    if (isPairMsb(controller)) {
        const auto pair = static_cast<std::size_t>(controller);
        // The MSB is kept for every LSB that follows, as a sender may move the LSB alone. Value
        // 100 reads as 100 * 128 = 12800 until then.
        state.pairMsb[pair] = value;
        MessageMeaning meaning{
            setTo + " (14-bit " + std::to_string(value * 128) + " while its LSB is 0)", {}};
        // Set by an LSB that came before the first MSB. Clearing it here makes the loss reported
        // once, on the MSB that causes it.
        if (state.lsbFirst[pair]) {
            state.lsbFirst[pair] = false;
            meaning.problem = "its LSB (controller " +
                              std::to_string(controller + kFirstLsbController) +
                              ") came before it and is lost: an MSB sets the LSB to 0";
        }
        return meaning;
    }
    if (isPairLsb(controller)) {
        const auto pair = static_cast<std::size_t>(controller - kFirstLsbController);
        const int msb = state.pairMsb[pair];
        // Without an MSB there is no 14-bit value to give, so the LSB is shown by itself and
        // remembered for the MSB that may follow. With an MSB of 100 kept, an LSB of 5 gives 100 *
        // 128 + 5 = 12805.
        if (msb < 0) {
            state.lsbFirst[pair] = true;
            return {setTo, "an LSB with no MSB (controller " +
                               std::to_string(controller - kFirstLsbController) +
                               ") before it on this channel"};
        }
        return {setTo + ": " + std::string(pairName(controller)) + " 14-bit " +
                    std::to_string(msb * 128 + value) + " (MSB " + std::to_string(msb) + ", LSB " +
                    std::to_string(value) + ")",
                {}};
    }
    if (controller >= kFirstSwitch && controller <= kLastSwitch) {
        return {setTo + (value >= kSwitchOn ? " (on)" : " (off)"), {}};
    }
    return {setTo, {}};
}

namespace {

std::string selectionWords(bool registered, int msb, int lsb)
{
    std::string words = std::string(registered ? "RPN " : "NRPN ") + std::to_string(msb) + "/" +
                        std::to_string(lsb);
    // Non-registered numbers have no shared names, so they get their 14-bit number instead: 1/8 is
    // 1 * 128 + 8 = 136. A registered number without a name shows just its two halves.
    const std::string_view name = registered ? registeredParameterName(msb, lsb) : "";
    if (!name.empty()) {
        words += " " + std::string(name);
    } else if (msb == kNullParameter && lsb == kNullParameter) {
        words += " null (no parameter selected)";
    } else if (!registered) {
        words += " (number " + std::to_string(msb * 128 + lsb) + ")";
    }
    return words;
}

} // namespace

MessageMeaning StreamMeaning::parameterNumber(ChannelState &state, int controller, int value)
{
    const bool registered = controller == kRpnMsb || controller == kRpnLsb;
    const bool isMsb = controller == kRpnMsb || controller == kNrpnMsb;
    const ParameterKind kind =
        registered ? ParameterKind::Registered : ParameterKind::NonRegistered;
    MessageMeaning meaning{std::string(controllerName(controller)) + " = " + std::to_string(value),
                           {}};
    // This must come before the state changes below, as it names the old selection. `unanswered`
    // is set only for a complete selection, so both halves are valid numbers here.
    if (state.unanswered) {
        addProblem(meaning.problem, "the " +
                                        selectionWords(state.kind == ParameterKind::Registered,
                                                       state.parameterMsb, state.parameterLsb) +
                                        " selected before got no data entry");
        state.unanswered = false;
    }
    // RPN and NRPN halves do not mix: going from one kind to the other forgets both, and the new
    // kind has to send its MSB again.
    if (state.kind != kind) {
        state.kind = kind;
        state.parameterMsb = -1;
        state.parameterLsb = -1;
    }
    // A new MSB drops the LSB, so the LSB has to follow it. A new LSB keeps the MSB: after 101 = 0
    // and 100 = 0, a lone 100 = 1 selects RPN 0/1.
    if (isMsb) {
        state.parameterMsb = value;
        state.parameterLsb = -1;
    } else {
        state.parameterLsb = value;
    }
    // The data value belonged to the previous selection; kept, it would give increments a false
    // starting point.
    state.dataMsb = -1;
    state.dataLsb = -1;
    if (state.parameterMsb < 0) {
        addProblem(meaning.problem, std::string("a parameter LSB with no MSB (controller ") +
                                        (registered ? "101" : "99") + ") before it");
        return meaning;
    }
    if (state.parameterLsb < 0) {
        meaning.words += std::string(" (the LSB, controller ") + (registered ? "100" : "98") +
                         ", completes the selection)";
        return meaning;
    }
    meaning.words +=
        ": " + selectionWords(registered, state.parameterMsb, state.parameterLsb) + " selected";
    // The null selection asks for no data entry, since it serves to switch data entry off.
    state.unanswered =
        !(state.parameterMsb == kNullParameter && state.parameterLsb == kNullParameter);
    return meaning;
}

MessageMeaning StreamMeaning::dataEntry(ChannelState &state, int controller, int value, int channel)
{
    const std::string name{controllerName(controller)};
    const bool steps = controller == kDataIncrement || controller == kDataDecrement;
    // An increment or decrement always moves by one here, so its data byte is left out of the
    // words.
    MessageMeaning meaning{steps ? name : name + " = " + std::to_string(value), {}};
    if (state.kind == ParameterKind::None) {
        meaning.problem = "no RPN or NRPN is selected on this channel";
        return meaning;
    }
    const bool registered = state.kind == ParameterKind::Registered;
    if (state.parameterMsb < 0 || state.parameterLsb < 0) {
        meaning.problem = std::string("the ") + (registered ? "RPN" : "NRPN") +
                          " selection is not complete: it needs both its MSB and its LSB";
        return meaning;
    }
    const int msb = state.parameterMsb;
    const int lsb = state.parameterLsb;
    if (msb == kNullParameter && lsb == kNullParameter) {
        meaning.words += std::string(", ignored: ") + (registered ? "RPN" : "NRPN") +
                         " null (no parameter) is selected";
        return meaning;
    }
    // Increments and decrements count as an answer to the selection too, even when the value they
    // start from was not seen.
    state.unanswered = false;
    const std::string selection = selectionWords(registered, msb, lsb);

    if (controller == kDataEntryMsb) {
        state.dataMsb = value;
        // As with the other pairs, a new MSB sets the LSB back. -1 counts as 0 in the sums but
        // lets the wording say that no LSB was sent.
        state.dataLsb = -1;
    } else if (controller == kDataEntryLsb) {
        state.dataLsb = value;
        // The value is still unknown, so the bend sensitivity is left as it was. An MSB that comes
        // later clears this LSB.
        if (state.dataMsb < 0) {
            meaning.problem = "a data entry LSB before its MSB (controller 6)";
            meaning.words += ": " + selection + ", its LSB";
            return meaning;
        }
    } else {
        // A step needs a known start. Without one the step is told, but no value is made up and
        // the bend sensitivity stays as it was.
        if (state.dataMsb < 0) {
            meaning.words += ": " + selection + (controller == kDataIncrement ? " +1" : " -1") +
                             " from a value not seen";
            return meaning;
        }
        const int step = controller == kDataIncrement ? 1 : -1;
        const int dataLsb = std::max(state.dataLsb, 0);
        // Here the MSB is semitones and the LSB cents, so the carry is at 100 and not at 128: 2
        // semitones 0 cents less one is 199 cents, stored as 1 and 99. The clamp stops at 127
        // semitones 99 cents.
        if (registered && msb == 0 && lsb == kPitchBendSensitivity) {
            // Steps of one cent, carried into the semitones.
            const int cents = std::clamp(state.dataMsb * kCentsPerSemitone + dataLsb + step, 0,
                                         127 * kCentsPerSemitone + 99);
            state.dataMsb = cents / kCentsPerSemitone;
            state.dataLsb = cents % kCentsPerSemitone;
        } else if (registered && takesMsbOnly(msb, lsb)) {
            state.dataMsb = std::clamp(state.dataMsb + step, 0, 127);
        } else {
            // Ordinary values step as one 14-bit number, so the carry crosses the halves: 10/127
            // plus one is 1408, stored as 11/0. At either end of the range the value stays where
            // it is.
            const int both = std::clamp(state.dataMsb * 128 + dataLsb + step, 0, kHighest14Bit);
            state.dataMsb = both / 128;
            state.dataLsb = both % 128;
        }
    }

    const int dataLsb = std::max(state.dataLsb, 0);
    // Both data entry and steps pass here, and later pitch bends on this channel use the result.
    // An MSB of 12 gives 1200 cents at once; an LSB of 50 after it makes that 1250.
    if (registered && msb == 0 && lsb == kPitchBendSensitivity) {
        state.bendSensitivityCents = state.dataMsb * kCentsPerSemitone + dataLsb;
    }
    std::string value14 = registered
                              ? registeredValueWords(msb, lsb, state.dataMsb, dataLsb, channel)
                              : std::string{};
    // Values that have no words of their own, among them those of every NRPN, are given as plain
    // numbers. An LSB of -1 tells that only the MSB has come so far.
    if (value14.empty()) {
        value14 = state.dataLsb < 0
                      ? "MSB " + std::to_string(state.dataMsb) + " (14-bit " +
                            std::to_string(state.dataMsb * 128) + " while its LSB is 0)"
                      : std::to_string(state.dataMsb * 128 + state.dataLsb) + " (MSB " +
                            std::to_string(state.dataMsb) + ", LSB " +
                            std::to_string(state.dataLsb) + ")";
    }
    meaning.words += ": " + selection + " = " + value14;
    return meaning;
}

MessageMeaning StreamMeaning::systemMessage(std::uint8_t status, int data1, int data2)
{
    const std::string name{systemMessageName(status)};
    switch (status) {
    case kTimeCode:
        return quarterFrame(data1);
    case kSongPosition: {
        // A MIDI beat is a sixteenth note: six clocks.
        const int beats = data2 * 128 + data1;
        char quarters[32];
        std::snprintf(quarters, sizeof quarters, "%g", beats / 4.0);
        return {name + ": " + plural(beats, "MIDI beat", "MIDI beats") +
                    " (sixteenth notes) from the start, " + quarters + " quarter notes",
                {}};
    }
    case kSongSelect:
        return {name + ": song " + std::to_string(data1), {}};
    case kTuneRequest:
        return {name + ": analogue synthesizers tune their oscillators", {}};
    case kTimingClock:
        return {name + " (24 a quarter note)", {}};
    case kStart:
        return {name + ": play from the start of the song", {}};
    case kContinue:
        return {name + ": play on from where it stopped", {}};
    case kStop:
        return {name + ": stop playing", {}};
    case kActiveSensing:
        return {name + ": the sender is still there", {}};
    // System Reset is what remains: `take` has already dealt with System Exclusive, a lone F7 and
    // undefined statuses.
    default:
        return {name + ": receivers go back to their power-on state", {}};
    }
}

MessageMeaning StreamMeaning::quarterFrame(int data)
{
    const int piece = data >> 4;
    const int nibble = data & 0x0F;
    // Piece 0 starts a new time, so pieces left from an earlier one cannot complete it. The mask
    // is cleared before this piece sets its own bit below.
    if (piece == 0) {
        m_timeCodePiecesSeen = 0;
    }
    m_timeCodePieces[static_cast<std::size_t>(piece)] = static_cast<std::uint8_t>(nibble);
    m_timeCodePiecesSeen |= 1u << piece;
    MessageMeaning meaning{"Time Code quarter frame " + std::to_string(piece) + ", " +
                               std::string(timeCodePieceName(piece)) + " = " +
                               std::to_string(nibble),
                           {}};
    if (piece != 7) {
        return meaning;
    }
    // The time is put together at piece 7 only. Pieces sent in falling order, as for tape running
    // backwards, do not complete it, because piece 7 then comes right after piece 0 has cleared
    // the mask.
    if (m_timeCodePiecesSeen != kAllTimeCodePieces) {
        std::string missing;
        for (int i = 0; i < 7; ++i) {
            if ((m_timeCodePiecesSeen & (1u << i)) == 0) {
                missing += (missing.empty() ? "" : ", ") + std::to_string(i);
            }
        }
        meaning.problem = "no time: quarter frames " + missing + " did not come since piece 0";
        return meaning;
    }
    // The low nibble comes in the even piece and the high nibble in the next one: seconds 37 is
    // 0x25, sent as 5 in piece 2 and 2 in piece 3.
    const auto joined = [this](int low) {
        return static_cast<std::uint8_t>(m_timeCodePieces[static_cast<std::size_t>(low)] |
                                         m_timeCodePieces[static_cast<std::size_t>(low + 1)] << 4);
    };
    const std::uint8_t high = m_timeCodePieces[7];
    // Piece 7 holds the fifth hour bit in bit 0 and the rate in bits 1-2, moved here to bits 4 and
    // 5-6. Piece 6 = 7 with piece 7 = 3 gives 0x37: hour 23 at 25 fps.
    const TimeCode time{
        static_cast<std::uint8_t>(m_timeCodePieces[6] | (high & 0x1) << 4 | (high & 0x6) << 4),
        joined(4), joined(2), joined(0)};
    meaning.words += ": time " + timeCodeWords(time);
    return meaning;
}

std::string meaningLine(std::span<const std::uint8_t> message, MiddleC middleC)
{
    // A fresh state for each call means a bend is read at 200 cents, and an LSB or data entry is
    // reported as having nothing before it.
    return meaningText(StreamMeaning(middleC).take(message));
}

std::string meaningText(const MessageMeaning &meaning)
{
    if (meaning.problem.empty()) {
        return meaning.words;
    }
    return meaning.words + " — " + meaning.problem;
}

} // namespace velbrin
