#pragma once

#include "log/log_line_store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
    HeaderLength,         // value: the header chunk's length, other than 6
    UnknownFormat,        // value: the format number, above 2
    TrackCountIgnored,    // value: a format-0 file's track count other than 1
    AlienChunk,           // value: the chunk type's four bytes, big-endian
    MissingEndOfTrack,    // the track chunk ended without an end-of-track event
    BytesAfterEndOfTrack, // value: how many bytes of the chunk follow the event
    UndefinedEventByte,   // value: a byte F1..FE (not F7) read as a one-byte event
    ChunkPastEndOfFile,   // value: the chunk's length; its track ended before the file did
    DataAfterLastTrack,   // value: how many bytes follow the last track read

    NoRunningStatus,     // value: a data byte where a track's first status byte belongs
    StatusInDataPlace,   // value: a byte of 0x80 or more where a data byte belongs
    EventPastChunkEnd,   // an event runs past the end of its chunk
    FileEndsInsideTrack, // the file ends inside a track chunk (its length points past the end)
    FileEndsBeforeTrack, // the file ends before the announced tracks have all begun
};

// True for the kinds that leave something of the file unlisted.
bool losesData(SmfProblemKind kind);

struct SmfProblem
{
    SmfProblemKind kind;
    int track;           // 1-based number of the track chunk, 0 outside any track
    std::size_t offset;  // byte position in the file where it was met
    std::uint32_t value; // meaning depends on the kind, see SmfProblemKind
};

// Everything an import shows: header values, the log lines of the channel events in file
// order, and the problems met.
struct SmfImport
{
    SmfHeader header;
    LogLineStore lines;
    std::vector<SmfProblem> problems; // the first kMaxListedProblems in file order
    std::size_t problemsNotListed = 0;
    std::optional<SmfProblem> firstLoss; // the first problem that lost data, if any
    int tracksExpected = 0;              // 1 for format 0, else the header's track count
    int tracksRead = 0;                  // track chunks read to their end without loss
    bool lostData = false;               // something of the file could not be listed
};

inline constexpr std::size_t kMaxListedProblems = 100;

enum class SmfFailureKind
{
    NotStandardMidiFile, // does not begin with "MThd"
    TooShort,            // ends before the header's six fields (an empty file included)
    CannotOpen,
    CannotRead, // a read error, or too large for the memory to hold
};

// Why a file gave no import at all; `reason` is the system's word for open and read errors.
struct SmfFailure
{
    SmfFailureKind kind = SmfFailureKind::NotStandardMidiFile;
    std::string reason;
};

// The import of a file, or why there is none.
struct SmfReadResult
{
    std::optional<SmfImport> import;
    SmfFailure failure; // meaningful only when `import` is empty
};

// Reads a whole Standard MIDI File held in memory. Never reads outside `bytes`, and holds
// memory in proportion to its size whatever the lengths inside claim.
SmfReadResult readSmf(std::span<const std::uint8_t> bytes);

} // namespace velbrin
