#pragma once

#include "log/chunked_vector.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velbrin {

// The bytes of a received system message, kept with its log line: the text shows a System
// Exclusive message's length only.
struct LineBytes
{
    std::vector<std::uint8_t> bytes; // status first; the start only when cut
    std::size_t length = 0;          // of the whole message
    // The message was longer than what is kept: it cannot be sent again or saved whole.
    bool cut() const { return bytes.size() < length; }
};

// What the log knows of its lines beyond their text: when a received line arrived, and the
// bytes of a received system message. Kept beside the lines index for index, from the first
// line that has any: an imported file of millions of lines adds nothing here.
class LogLineExtras
{
public:
    void appendPlain();
    // Line `index`, appended last, was received at `arrivalMicros`; `bytes` are empty for a
    // channel message, whose text says it all.
    void setReceived(std::size_t index, std::int64_t arrivalMicros, LineBytes bytes = {});
    void removeAt(std::size_t index);
    void clear();
    // `lines` lines that were not received, in place of all.
    void resetPlain(std::size_t lines);

    // When line `index` arrived, on the steady clock in microseconds; empty for a line that
    // was not received.
    std::optional<std::int64_t> arrival(std::size_t index) const;
    // The bytes kept with line `index`; nullptr when it has none.
    const LineBytes *bytes(std::size_t index) const;

private:
    struct Extra
    {
        std::int64_t arrivalMicros;
        std::uint32_t bytesId; // 0: none
    };
    // The arrival of a line that was not received.
    static constexpr std::int64_t kPlain = INT64_MIN;
    const Extra *extraOf(std::size_t index) const;

    std::size_t m_plainBefore = 0; // lines before the first with extras
    ChunkedVector<Extra> m_extras; // from that line on
    std::unordered_map<std::uint32_t, LineBytes> m_bytes;
    std::uint32_t m_nextId = 1;
};

} // namespace velbrin
