#pragma once

#include "log/file_times.h"
#include "log/log_line_extras.h"
#include "log/log_line_store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrin {

// The values of a Standard MIDI File's header chunk, each field whole.
struct SmfHeader
{
    int format = 0;       // 0, 1 or 2; other values are read like 1
    int trackCount = 0;   // 0..65535 as the header announces it
    int divisionHigh = 0; // 0..255; 128 or more means a time-code (SMPTE) division
    int divisionLow = 0;  // 0..255
};

// What the reader met on its way. The first group loses nothing; the second, from
// NoRunningStatus on (losesData relies on this order), ends a track or the whole import
// before everything in it could be listed.
enum class SmfProblemKind
{
    HeaderLength,         // value: the header chunk's length, other than kHeaderFieldsSize
    HeaderLengthMismatch, // value: the header's length, which points at no chunk while one
                          // follows the six field bytes; the tracks are read from there
    TrackLengthMismatch,  // value: the track chunk's length, which points at neither a chunk
                          // nor the file's end; the track is read to its end-of-track event
    UnknownFormat,        // value: the format number, above 2
    TrackCountIgnored,    // value: a format-0 file's track count other than 1
    AlienChunk,           // value: the chunk type's four bytes, big-endian
    MissingEndOfTrack,    // the track chunk ended without an end-of-track event
    BytesAfterEndOfTrack, // value: how many bytes of the chunk follow the event
    UndefinedEventByte,   // value: a byte F1..FE (not F7) read as a one-byte event
    DataAfterLastTrack,   // value: how many bytes follow the last track read

    NoRunningStatus,     // value: a data byte where a track's first status byte belongs
    StatusInDataPlace,   // value: a byte of 0x80 or more where a data byte belongs
    EventPastChunkEnd,   // an event runs past the end of its chunk
    FileEndsInsideTrack, // the file ends inside a track chunk (its length points past the end)
    FileEndsBeforeTrack, // the file ends before the announced tracks have all begun
};

// True for the kinds that leave something of the file unlisted.
bool losesData(SmfProblemKind kind);

// True for the kinds where a chunk length disagreed with the data and the data was followed.
bool isLengthMismatch(SmfProblemKind kind);

// The header chunk's fields (format, track count, division) take six bytes; a header chunk of
// any other length is a problem.
inline constexpr std::uint32_t kHeaderFieldsSize = 6;

struct SmfProblem
{
    SmfProblemKind kind;
    int track;           // 1-based number of the track chunk, 0 outside any track
    std::size_t offset;  // byte position in the file where it was met
    std::uint32_t value; // meaning depends on the kind, see SmfProblemKind
};

// Which events of a file become log lines. A file is listed by its channel events; its System
// Exclusive events are read past unless the user asks for them too (a saved log then comes
// back whole). Meta events and F7 escapes are always read past.
enum class SysExListing
{
    Skipped,
    Listed,
};

// Everything an import shows: header values, the log lines of the channel events (and of the
// System Exclusive events when they are listed) in file order, and the problems met.
struct SmfImport
{
    SmfHeader header;
    LogLineStore lines;
    std::vector<IndexedBytes> sysEx;  // the bytes of the System Exclusive lines, F0 first
    FileTimes times;                  // where each line stands in the file's time
    std::vector<SmfProblem> problems; // the first kMaxListedProblems in file order
    std::size_t problemsNotListed = 0;
    std::optional<SmfProblem> firstLoss;     // the first problem that lost data, if any
    std::optional<SmfProblem> firstMismatch; // the first length the data contradicted, if any
    int tracksExpected = 0;                  // 1 for format 0, else the header's track count
    int tracksRead = 0;                      // track chunks read to their end without loss
    bool lostData = false;                   // something of the file could not be listed
};

inline constexpr std::size_t kMaxListedProblems = 100;

// What an import of a file will hold, found by reading it once without writing a line.
struct SmfContent
{
    std::size_t lines = 0;        // the listed events, one log line each
    std::size_t textBytes = 0;    // the characters of those lines
    std::size_t sysExLines = 0;   // the System Exclusive events among them
    std::uint64_t sysExBytes = 0; // the bytes kept of those events
    std::size_t tempoChanges = 0; // the tempo events, kept as the file's tempo map
};

// What an import would need and what the system can give, in bytes.
struct MemoryShortfall
{
    std::uint64_t fileBytes = 0;
    std::size_t events = 0;
    std::uint64_t neededBytes = 0;
    std::uint64_t availableBytes = 0;
};

enum class SmfFailureKind
{
    NotStandardMidiFile, // does not begin with "MThd"
    TooShort,            // ends before the header's six fields (an empty file included)
    CannotOpen,
    CannotRead, // a read error, or the file cannot be mapped
    TooLarge,   // its lines would not fit in the memory the system can give
    Cancelled,  // the user stopped it; nothing of the file is kept
};

// Why a file gave no import at all.
struct SmfFailure
{
    SmfFailureKind kind = SmfFailureKind::NotStandardMidiFile;
    std::string reason;       // the system's word, for CannotOpen and CannotRead
    MemoryShortfall memory{}; // for TooLarge
};

// The import of a file, or why there is none.
using SmfReadResult = std::variant<SmfImport, SmfFailure>;

// What a file's measuring gives: its content, or why there is no import.
using SmfMeasureResult = std::variant<SmfContent, SmfFailure>;

// Told the offset reached, now and then as the reader moves on (at least every
// kCheckpointInterval bytes of the file); returning false cancels the reading.
using ReadCheckpoint = std::function<bool(std::size_t offset)>;

// A quarter of a megabyte takes a few milliseconds to read, so a cancel lands at once.
inline constexpr std::size_t kCheckpointInterval = std::size_t{1} << 18;

// Reads a whole Standard MIDI File held in memory. Never reads outside `bytes`, and holds
// memory in proportion to its size whatever the lengths inside claim. `expectedLines`
// (from measureSmf) reserves the room for the lines up front, so the store never regrows.
SmfReadResult readSmf(std::span<const std::uint8_t> bytes,
                      SysExListing sysEx = SysExListing::Skipped,
                      const ReadCheckpoint &checkpoint = {}, std::size_t expectedLines = 0);

// Takes the listing of a file while it is read: the header first, then the log lines.
class SmfListingSink
{
public:
    virtual ~SmfListingSink() = default;
    virtual void header(const SmfHeader &header) = 0;
    // `text` holds whole lines, each ended by a newline, in file order.
    virtual void lines(std::string_view text) = 0;
};

// Reads a file exactly as readSmf does, but hands the lines to `sink` in blocks of a fixed
// buffer as they are read and keeps none: the import it gives holds no lines. Its memory does
// not grow with the file.
SmfReadResult streamSmf(std::span<const std::uint8_t> bytes, SmfListingSink &sink,
                        SysExListing sysEx = SysExListing::Skipped,
                        const ReadCheckpoint &checkpoint = {});

// Walks a file exactly as readSmf does and counts the lines and characters it would list.
SmfMeasureResult measureSmf(std::span<const std::uint8_t> bytes,
                            SysExListing sysEx = SysExListing::Skipped,
                            const ReadCheckpoint &checkpoint = {});

} // namespace velbrin
