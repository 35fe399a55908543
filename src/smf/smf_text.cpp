/*
 * Turns the values an import of a Standard MIDI File gives into English text: captions for the
 * header's fields, one sentence per problem met, and a closing message for an import or a failure.
 * The functions only read their argument and share no state, so they can be called in any order.
 * Single problems are worded with their byte position, while the import message draws on the first
 * loss, the first length mismatch and the track counts. Small helpers in unnamed namespaces take
 * care of plurals, places, chunk types and byte sizes.
 */
#include "smf/smf_text.h"

#include "model/decimal_text.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace velbrin {

namespace {

// A chunk type as text: printable characters as they are, others as \xHH.
std::string chunkTypeText(std::uint32_t type)
{
    std::string text = "\"";
    // The type is big-endian, so the top byte comes first: 0x41420122 becomes "AB\x01\x22" between
    // its quotes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>((type >> shift) & 0xFFu);
        // The quote and the backslash are escaped although printable, because the text uses them
        // itself: one closes it, the other starts an escape.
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

// Only a count of exactly 1 takes `one`; 0 takes `many`. The phrases may carry a verb, as "track
// was" and "tracks were" do in importMessage.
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

// The captions subtract the high byte from 256 only when this is true, which keeps the frame rate
// within 1..128 for a byte of 0x80..0xFF.
bool isSmpteDivision(const SmfHeader &header)
{
    return header.divisionHigh >= 0x80;
}

// A time-code division keeps minus the frame rate in its high byte (0xE7 is -25).
std::string divisionCaption(const SmfHeader &header)
{
    if (isSmpteDivision(header)) {
        // With 0xE7 (231) and 40 this gives 256 - 231 = 25, so "25/40".
        return std::to_string(256 - header.divisionHigh) + "/" + std::to_string(header.divisionLow);
    }
    // Both bytes form one big-endian number: 1 and 224 give 1 * 256 + 224 = "480".
    return std::to_string(header.divisionHigh * 256 + header.divisionLow);
}

// Gives an empty text for a division that is no time code.
std::string divisionToolTip(const SmfHeader &header)
{
    if (!isSmpteDivision(header)) {
        return {};
    }
    const int frames = 256 - header.divisionHigh;
    std::string text = "SMPTE time code: " + std::to_string(frames) + " frames per second";
    // A stored rate of 29 (high byte 227) stands for 30 drop-frame, so the plain number would
    // mislead without this addition.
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
    // There is no default, so a compiler that checks switches over enums can point out a kind
    // added later without a text.
    switch (problem.kind) {
    case SmfProblemKind::HeaderLength:
        // The values are unsigned, so the subtraction is right only behind this test: 8 gives 2
        // skipped bytes, but 4 would wrap to 4294967294. The other branch counts on the kind never
        // being reported for a length of exactly six.
        return problem.value > kHeaderFieldsSize
                   ? place + "header chunk is " + value + " bytes long; the " +
                         plural(problem.value - kHeaderFieldsSize, "byte", "bytes") +
                         " after its fields are skipped"
                   : place + "header chunk claims " + value +
                         " bytes, fewer than its fields; the six field bytes are read";
    case SmfProblemKind::HeaderLengthMismatch:
        return place + "the header chunk's length " + value +
               " does not match the data; the tracks are read from the chunk that follows its "
               "six field bytes";
    case SmfProblemKind::TrackLengthMismatch:
        return place + "the track chunk's length " + value +
               " does not match the data; the track is read up to its end-of-track event";
    case SmfProblemKind::UnknownFormat:
        return place + "format " + value + " is unknown; read like format 1";
    case SmfProblemKind::TrackCountIgnored:
        return place + "format 0 announces " + plural(problem.value, "track", "tracks") +
               "; only the first track is read";
    case SmfProblemKind::AlienChunk:
        return place + "chunk " + chunkTypeText(problem.value) + " is no track; skipped";
    case SmfProblemKind::MissingEndOfTrack:
        return place + "the track chunk ends without an end-of-track event";
    case SmfProblemKind::BytesAfterEndOfTrack:
        return place + plural(problem.value, "byte", "bytes") +
               " after the end-of-track event are skipped";
    case SmfProblemKind::UndefinedEventByte:
        return place + "0x" + twoHexDigits(problem.value & 0xFFu) +
               " is no event of a MIDI file; read as one byte";
    case SmfProblemKind::DataAfterLastTrack:
        return place + plural(problem.value, "byte", "bytes") +
               " after the last announced track are not read";
    case SmfProblemKind::NoRunningStatus:
        return place + "data byte 0x" + twoHexDigits(problem.value & 0xFFu) +
               " with no running status in force; the rest of the track is skipped";
    case SmfProblemKind::StatusInDataPlace:
        return place + "0x" + twoHexDigits(problem.value & 0xFFu) +
               " where a data byte belongs; the rest of the track is skipped";
    case SmfProblemKind::EventPastChunkEnd:
        return place + "the event runs past the end of its chunk; the rest of the track is skipped";
    case SmfProblemKind::FileEndsInsideTrack:
        return place + "the file ends inside the track";
    case SmfProblemKind::FileEndsBeforeTrack:
        return place + "the file ends before the track begins";
    }
    // Reached only by a value that is none of the enumerators.
    return place + "unknown problem";
}

namespace {

// What a length mismatch means for the listing, as a sentence ending the import message.
std::string mismatchSentence(const SmfProblem &mismatch)
{
    // Any kind other than the header's is worded as a track's, so a further mismatch kind needs
    // its own branch here.
    if (mismatch.kind == SmfProblemKind::HeaderLengthMismatch) {
        return "The header's chunk length (" + std::to_string(mismatch.value) +
               ") does not match the data, so the tracks were read from the chunk after its "
               "fields.";
    }
    return "The chunk length of track " + std::to_string(mismatch.track) + " (" +
           std::to_string(mismatch.value) +
           ") does not match the data, so the track was read up to its end-of-track event.";
}

// A size in bytes as people read it: "812 bytes", "9.8 MB", "1.2 GB" (1 MB = 1,000,000 bytes).
std::string sizeText(std::uint64_t bytes)
{
    static constexpr const char *kUnits[] = {"kB", "MB", "GB", "TB"};
    // Below 1000 the count is exact; from there on it is rounded to one decimal.
    if (bytes < 1000) {
        return plural(bytes, "byte", "bytes");
    }
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // The limit is 999.95 rather than 1000 because %.1f rounds up from there: 999,960 bytes would
    // read "1000.0 kB" but now become "1.0 MB". The second condition keeps the index inside the
    // table, so larger sizes stay in TB.
    while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
        value /= 1000.0;
        ++unit;
    }
    // Ample room: the largest 64-bit count gives "18446744.1 TB", 13 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

} // namespace

std::string importMessage(const SmfImport &import)
{
    // Without a loss only a length mismatch is worth a message; other harmless problems leave the
    // text empty.
    if (!import.firstLoss) {
        return import.firstMismatch ? "Every event of this file is listed. " +
                                          mismatchSentence(*import.firstMismatch)
                                    : std::string();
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
    // Covers the kinds that end a track at a bad event. The offset counts from the start of the
    // file, not of the track.
    default:
        message += track + " is damaged at byte " + std::to_string(loss.offset) +
                   "; the lines before that point are listed.";
        break;
    }
    const auto expected = static_cast<std::uint64_t>(import.tracksExpected);
    message += ' ';
    // The noun and verb follow the expected count, not the count read: "0 of 1 track was", "1 of 3
    // tracks were".
    message += std::to_string(import.tracksRead) + " of " +
               plural(expected, "track was", "tracks were") + " read in full.";
    // A loss and a mismatch can occur in the same file, so both are told, the loss first.
    if (import.firstMismatch) {
        message += ' ';
        message += mismatchSentence(*import.firstMismatch);
    }
    return message;
}

// `reason` is used only for the two system errors and `memory` only for TooLarge. The full stop
// after the reason is added here.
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
    // The braces are needed: without them the jump to the next case would cross the initialization
    // of `memory`, which C++ forbids.
    case SmfFailureKind::TooLarge: {
        const MemoryShortfall &memory = failure.memory;
        return "This file is too large to list: it is " + sizeText(memory.fileBytes) +
               " and holds " + plural(memory.events, "event", "events") + ", whose lines need " +
               sizeText(memory.neededBytes) + " of memory, and only " +
               sizeText(memory.availableBytes) + " are available. Nothing was read.";
    }
    case SmfFailureKind::Cancelled:
        return "The import was cancelled; the log is as it was.";
    }
    return "The file could not be read.";
}

} // namespace velbrin
