#include "smf/smf_writer.h"

#include "log/log_line.h"
#include "model/midi_status.h"
#include "smf/smf_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velbrin {

namespace {

void appendBigEndian(std::string &out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A variable-length quantity: seven bits a byte, most significant first.
void appendQuantity(std::string &out, std::uint32_t value)
{
    // Five groups of seven bits hold any 32-bit value. They are collected lowest first and written
    // in reverse, with the top bit set on all but the last: 200 becomes 0x81 0x48. The do-while
    // makes zero one byte.
    char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<char>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// Ticks between two arrivals, never negative; an arrival that goes back in time (two inputs
// with clocks apart) counts as none.
std::uint32_t ticksBetween(std::int64_t earlier, std::int64_t later)
{
    if (later <= earlier) {
        return 0;
    }
    const double ticks =
        static_cast<double>(later - earlier) * kSavedTicksPerQuarter / kSavedMicrosPerQuarter;
    // 0x0FFFFFFF is the largest quantity a MIDI file allows, four bytes of seven bits; longer gaps
    // are held to it.
    return static_cast<std::uint32_t>(std::min(std::llround(ticks), 0x0FFFFFFFLL));
}

// The tick of the saved file at `micros` from its start.
std::uint32_t savedTick(double micros)
{
    const double ticks = micros * kSavedTicksPerQuarter / kSavedMicrosPerQuarter;
    return static_cast<std::uint32_t>(std::min(std::llround(ticks), 0x0FFFFFFFLL));
}

void appendEndOfTrack(std::string &track)
{
    track.push_back(0);
    track.push_back(static_cast<char>(kMetaEvent));
    track.push_back(static_cast<char>(kEndOfTrackMeta));
    track.push_back(0);
}

void appendTrackChunk(std::string &out, const std::string &track)
{
    out += "MTrk";
    appendBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
    out += track;
}

// A few milliseconds of turning lines into events.
constexpr std::size_t kLinesBetweenReports = std::size_t{1} << 16;

} // namespace

SmfOfLog smfOfLog(const LogLineStore &lines, const LogLineExtras &extras)
{
    return *smfOfLog(lines, extras, {});
}

std::optional<SmfOfLog> smfOfLog(const LogLineStore &lines, const LogLineExtras &extras,
                                 const WorkProgress &progress)
{
    SmfOfLog result;
    // A track of the file imported runs from its own start again: it goes on in a track of
    // its own, which plays alongside the one before.
    std::vector<std::string> tracks(1);
    tracks.back().reserve(lines.size() * 5 + 16);
    std::string *track = &tracks.back();
    // The tempo that makes ticks into milliseconds, at the start.
    track->push_back(0);
    track->push_back(static_cast<char>(kMetaEvent));
    track->push_back(static_cast<char>(kTempoMeta));
    track->push_back(3);
    appendBigEndian(*track, kSavedMicrosPerQuarter, 3);

    bool first = true;
    std::optional<std::int64_t> lastArrival;   // of the event before, when it was received
    std::optional<std::uint32_t> lastFileTick; // of the event before, when it was imported
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % kLinesBetweenReports == 0 && progress && !progress(i, lines.size())) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> arrival = extras.arrival(i);
        const LineBytes *bytes = extras.bytes(i);
        const bool sysEx = bytes != nullptr && bytes->bytes.front() == kSysExStart && !bytes->cut();
        std::optional<ChannelMessage> message;
        if (bytes == nullptr) {
            message = parseLogFields(splitLogLine(lines.at(i)));
        }
        if (!sysEx && !message) {
            ++result.linesLeftOut;
            continue;
        }
        const std::optional<double> fileMicros = extras.fileMicros(i);
        const std::optional<std::uint32_t> fileTick =
            fileMicros ? std::optional(savedTick(*fileMicros)) : std::nullopt;
        std::uint32_t delta = first ? 0 : 1;
        if (arrival && lastArrival) {
            delta = ticksBetween(*lastArrival, *arrival);
        }
        if (fileTick && lastFileTick && *fileTick < *lastFileTick) {
            appendEndOfTrack(*track);
            track = &tracks.emplace_back();
            first = true;
        }
        if (fileTick && (first || lastFileTick)) {
            delta = *fileTick - (first ? 0 : *lastFileTick);
        }
        first = false;
        lastArrival = arrival;
        lastFileTick = fileTick;
        appendQuantity(*track, delta);
        if (sysEx) {
            track->push_back(static_cast<char>(kSysExStart));
            appendQuantity(*track, static_cast<std::uint32_t>(bytes->length - 1));
            track->append(reinterpret_cast<const char *>(bytes->bytes.data()) + 1,
                          bytes->bytes.size() - 1);
            continue;
        }
        const auto status = static_cast<std::uint8_t>(message->status);
        track->push_back(static_cast<char>(status));
        track->push_back(static_cast<char>(message->data1));
        if (dataByteCount(status) == 2) {
            track->push_back(static_cast<char>(message->data2));
        }
    }
    appendEndOfTrack(*track);

    std::string &out = result.bytes;
    std::size_t size = 14;
    for (const std::string &each : tracks) {
        size += 8 + each.size();
    }
    out.reserve(size);
    out += "MThd";
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, tracks.size() == 1 ? 0 : 1, 2); // format 0, or 1 for tracks side by side
    appendBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(out, kSavedTicksPerQuarter, 2);
    for (const std::string &each : tracks) {
        appendTrackChunk(out, each);
    }
    return result;
}

} // namespace velbrin
