#include "smf/smf_text.h"

#include "model/decimal_text.h"

#include <string_view>

namespace velbrin {

namespace {

// Two capital hexadecimal digits, as bytes are written in MIDI texts.
std::string twoHexDigits(std::uint32_t value)
{
    const std::string digits = hexText(value & 0xFFu);
    return digits.size() < 2 ? "0" + digits : digits;
}

// A chunk type as text: printable characters as they are, others as \xHH.
std::string chunkTypeText(std::uint32_t type)
{
    std::string text = "\"";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>((type >> shift) & 0xFFu);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x" + twoHexDigits(byte);
        }
    }
    return text + "\"";
}

// "track 3, byte 1234: " or "byte 1234: " outside a track.
std::string placeText(const SmfProblem &problem)
{
    std::string text;
    if (problem.track > 0) {
        text = "track " + std::to_string(problem.track) + ", ";
    }
    return text + "byte " + std::to_string(problem.offset) + ": ";
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string formatCaption(const SmfHeader &header)
{
    return std::to_string(header.format);
}

std::string trackCountCaption(const SmfHeader &header)
{
    return std::to_string(header.trackCount);
}

bool isSmpteDivision(const SmfHeader &header)
{
    return header.divisionHigh >= 0x80;
}

// A time-code division keeps minus the frame rate in its high byte (0xE7 is -25).
std::string divisionCaption(const SmfHeader &header)
{
    if (isSmpteDivision(header)) {
        return std::to_string(256 - header.divisionHigh) + "/" + std::to_string(header.divisionLow);
    }
    return std::to_string(header.divisionHigh * 256 + header.divisionLow);
}

std::string divisionToolTip(const SmfHeader &header)
{
    if (!isSmpteDivision(header)) {
        return {};
    }
    const int frames = 256 - header.divisionHigh;
    std::string text = "SMPTE time code: " + std::to_string(frames) + " frames per second";
    if (frames == 29) {
        text += " (30 drop-frame, 29.97)";
    }
    return text + ", " + plural(static_cast<std::uint64_t>(header.divisionLow), "tick", "ticks") +
           " per frame";
}

std::string problemText(const SmfProblem &problem)
{
    const std::string place = placeText(problem);
    const std::string value = std::to_string(problem.value);
    switch (problem.kind) {
    case SmfProblemKind::HeaderLength:
        return problem.value > 6
                   ? place + "header chunk is " + value + " bytes long; the " +
                         plural(problem.value - 6, "byte", "bytes") +
                         " after its fields are skipped"
                   : place + "header chunk claims " + value +
                         " bytes, fewer than its fields; the six field bytes are read";
    case SmfProblemKind::UnknownFormat:
        return place + "format " + value + " is unknown; read like format 1";
    case SmfProblemKind::TrackCountIgnored:
        return place + "format 0 announces " + plural(problem.value, "track", "tracks") +
               "; one track chunk is read";
    case SmfProblemKind::AlienChunk:
        return place + "chunk " + chunkTypeText(problem.value) + " is no track; skipped";
    case SmfProblemKind::MissingEndOfTrack:
        return place + "the track chunk ends without an end-of-track event";
    case SmfProblemKind::BytesAfterEndOfTrack:
        return place + plural(problem.value, "byte", "bytes") +
               " after the end-of-track event are skipped";
    case SmfProblemKind::UndefinedEventByte:
        return place + "0x" + twoHexDigits(problem.value) +
               " is no event of a MIDI file; read as one byte";
    case SmfProblemKind::ChunkPastEndOfFile:
        return place + "the track's chunk length " + value + " runs past the end of the file";
    case SmfProblemKind::DataAfterLastTrack:
        return place + plural(problem.value, "byte", "bytes") +
               " after the last announced track are not read";
    case SmfProblemKind::NoRunningStatus:
        return place + "data byte 0x" + twoHexDigits(problem.value) +
               " with no running status in force; the rest of the track is skipped";
    case SmfProblemKind::StatusInDataPlace:
        return place + "0x" + twoHexDigits(problem.value) +
               " where a data byte belongs; the rest of the track is skipped";
    case SmfProblemKind::EventPastChunkEnd:
        return place + "the event runs past the end of its chunk; the rest of the track is skipped";
    case SmfProblemKind::FileEndsInsideTrack:
        return place + "the file ends inside the track";
    case SmfProblemKind::FileEndsBeforeTrack:
        return place + "the file ends before the track begins";
    }
    return place + "unknown problem";
}

std::string lostDataMessage(const SmfImport &import)
{
    if (!import.firstLoss) {
        return {};
    }
    const SmfProblem &loss = *import.firstLoss;
    const std::string track = "track " + std::to_string(loss.track);
    std::string message = "Not all of this file could be listed: ";
    switch (loss.kind) {
    case SmfProblemKind::FileEndsInsideTrack:
        message += "the file ends early, inside " + track + ".";
        break;
    case SmfProblemKind::FileEndsBeforeTrack:
        message += "the file ends early, before " + track + ".";
        break;
    default:
        message += track + " is damaged at byte " + std::to_string(loss.offset) +
                   "; the lines before that point are listed.";
        break;
    }
    const auto expected = static_cast<std::uint64_t>(import.tracksExpected);
    message += " " + std::to_string(import.tracksRead) + " of " +
               plural(expected, "track was", "tracks were") + " read in full.";
    return message;
}

std::string failureMessage(const SmfFailure &failure)
{
    switch (failure.kind) {
    case SmfFailureKind::NotStandardMidiFile:
        return "This file is not a Standard MIDI File: it does not begin with \"MThd\".";
    case SmfFailureKind::TooShort:
        return "This file is not a Standard MIDI File: it is too short to hold a header.";
    case SmfFailureKind::CannotOpen:
        return "The file could not be opened: " + failure.reason + ".";
    case SmfFailureKind::CannotRead:
        return "The file could not be read: " + failure.reason + ".";
    }
    return "The file could not be read.";
}

} // namespace velbrin
