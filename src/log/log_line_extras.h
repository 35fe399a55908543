#pragma once

#include "log/chunked_vector.h"
#include "log/file_times.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velbrin {

// The bytes of a system message, kept with its log line: the text shows a System Exclusive
// message's length only.
struct LineBytes
{
    std::vector<std::uint8_t> bytes; // status first; the start only when cut
    std::size_t length = 0;          // of the whole message
    // The message was longer than what is kept: it cannot be sent again or saved whole.
    bool cut() const { return bytes.size() < length; }
};

// The bytes that go with the log line at `index`.
struct IndexedBytes
{
    std::size_t index;
    LineBytes bytes;
};

// What the log knows of its lines beyond their text: when a received line arrived, where an
// imported line stands in its file's time, and the bytes of a system message. Arrival times are
// kept index for index from the first received line, and bytes only for the lines that have them:
// an imported file of millions of lines adds one entry per System Exclusive message it holds, and
// nothing per channel message.
class LogLineExtras
{
public:
    void appendPlain();
    // Line `index`, appended last, was received at `arrivalMicros`; `bytes` are empty for a
    // channel message, whose text says it all.
    void setReceived(std::size_t index, std::int64_t arrivalMicros, LineBytes bytes = {});
    void removeAt(std::size_t index);
    void clear();
    // `lines` lines that were not received, in place of all; `bytes`, in ascending order of
    // their indexes, go with some of them.
    void resetPlain(std::size_t lines, std::vector<IndexedBytes> bytes = {});
    // The first times.lines() lines came from a file, at these times.
    void setFileTimes(FileTimes times) { m_fileTimes = std::move(times); }

    // When line `index` arrived, on the steady clock in microseconds; empty for a line that
    // was not received.
    std::optional<std::int64_t> arrival(std::size_t index) const;
    // Where line `index` stands in the file it was imported from, in microseconds from the
    // file's start; empty for a line that was not imported or a file whose ticks have no rate.
    std::optional<double> fileMicros(std::size_t index) const;
    // The bytes kept with line `index`; nullptr when it has none.
    const LineBytes *bytes(std::size_t index) const;

private:
    // The arrival of a line that was not received.
    static constexpr std::int64_t kPlain = INT64_MIN;
    std::size_t lineCount() const { return m_plainBefore + m_arrivals.size(); }

    std::size_t m_plainBefore = 0;          // lines before the first received one
    ChunkedVector<std::int64_t> m_arrivals; // from that line on
    std::vector<IndexedBytes> m_bytes;      // ascending by index
    FileTimes m_fileTimes;                  // from the first line on
};

} // namespace velbrin
