#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

// One message of the System Exclusive window's list, F0 to F7.
struct BenchMessage
{
    std::vector<std::uint8_t> bytes;
    // When its last byte arrived, in microseconds of the steady clock, as the MIDI side
    // stamped it; none for one typed or opened.
    std::optional<std::int64_t> arrivalMicros{};
};

// What the list shows of one message, column by column.
struct BenchRow
{
    std::string number; // from 1
    std::string length; // in bytes, F0 and F7 included
    std::string manufacturer;
    std::string what;
};

// The row of the message at `index` of the list.
BenchRow benchRow(std::size_t index, std::span<const std::uint8_t> message);

// The bytes of `message` as the hex text shows them: capital pairs, one space between.
std::string hexText(std::span<const std::uint8_t> message);

// The message New adds: an Identity Request to every device, the first question a tester asks.
std::vector<std::uint8_t> newBenchMessage();

// The list of messages, and what its buttons do to it. Each operation returns the row to
// select afterwards; none when the list is empty.
class MessageList
{
public:
    std::size_t size() const { return m_messages.size(); }
    bool empty() const { return m_messages.empty(); }
    const BenchMessage &at(std::size_t index) const { return m_messages.at(index); }
    const std::vector<BenchMessage> &messages() const { return m_messages; }

    // Adds `message` at the end.
    std::size_t append(BenchMessage message);
    // New: a new message behind the selected one, or at the end when none is selected.
    std::size_t addNew(std::optional<std::size_t> selected);
    // Duplicate: a copy of the selected message right behind it; none selected, nothing done.
    std::optional<std::size_t> duplicate(std::optional<std::size_t> selected);
    // Delete: the selected message goes; the one that took its place is selected, or the one
    // before it when it was the last.
    std::optional<std::size_t> remove(std::optional<std::size_t> selected);
    // Move up and Move down: the selected message changes place with its neighbour; at the
    // top (bottom) nothing moves.
    std::optional<std::size_t> moveUp(std::optional<std::size_t> selected);
    std::optional<std::size_t> moveDown(std::optional<std::size_t> selected);

    // The typed hex text of message `index`: when it is a whole message it replaces the bytes
    // and the empty text comes back; otherwise the message keeps its last good bytes and the
    // fault comes back, named at its place.
    std::string edit(std::size_t index, std::string_view text);

    // Empties the list.
    void clear() { m_messages.clear(); }

private:
    bool valid(std::optional<std::size_t> selected) const
    {
        return selected && *selected < m_messages.size();
    }
    std::vector<BenchMessage> m_messages;
};

} // namespace velbrin
