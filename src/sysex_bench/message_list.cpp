/*
 * Holds the editable list behind the System Exclusive window and makes the texts that show its
 * messages. The list keeps no selection of its own: operations on a row take the selected one and
 * return the row to select next, after valid() has ruled out an absent or outdated index. Typed
 * changes pass through parseHexMessage before they touch a message.
 */
#include "sysex_bench/message_list.h"

#include "meaning/sysex_meaning.h"
#include "syx/hex_message.h"

#include <iterator>
#include <utility>

namespace velbrin {

BenchRow benchRow(std::size_t index, std::span<const std::uint8_t> message)
{
    SysExMeaning meaning = describeSysEx(message);
    return {std::to_string(index + 1), std::to_string(message.size()),
            std::move(meaning.manufacturer), std::move(meaning.what)};
}

std::string hexText(std::span<const std::uint8_t> message)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a space for each byte, one character more than needed because no space stands
    // before the first: 6 bytes reserve 18 and fill 17.
    text.reserve(message.size() * 3);
    for (const std::uint8_t byte : message) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> newBenchMessage()
{
    // F0, Universal Non-Real Time, device 7F (all), General Information, Identity Request, F7.
    return {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
}

std::size_t MessageList::append(BenchMessage message)
{
    m_messages.push_back(std::move(message));
    return m_messages.size() - 1;
}

std::size_t MessageList::addNew(std::optional<std::size_t> selected)
{
    // With row 1 of 4 selected the new message goes in at 2; an index past the end counts as no
    // selection and gives 4, the end.
    const std::size_t at = valid(selected) ? *selected + 1 : m_messages.size();
    m_messages.insert(m_messages.begin() + static_cast<std::ptrdiff_t>(at),
                      BenchMessage{newBenchMessage()});
    return at;
}

std::optional<std::size_t> MessageList::duplicate(std::optional<std::size_t> selected)
{
    if (!valid(selected)) {
        return std::nullopt;
    }
    // The whole BenchMessage is copied, so the duplicate has the same arrivalMicros as its source.
    BenchMessage copy = m_messages[*selected];
    m_messages.insert(m_messages.begin() + static_cast<std::ptrdiff_t>(*selected + 1),
                      std::move(copy));
    return *selected + 1;
}

std::optional<std::size_t> MessageList::remove(std::optional<std::size_t> selected)
{
    if (!valid(selected)) {
        return std::nullopt;
    }
    m_messages.erase(m_messages.begin() + static_cast<std::ptrdiff_t>(*selected));
    if (m_messages.empty()) {
        return std::nullopt;
    }
    // After the erase the same index means the message that followed. Deleting index 4 of five
    // leaves four messages, so 4 is out of range and 3 is returned.
    return *selected < m_messages.size() ? *selected : m_messages.size() - 1;
}

std::optional<std::size_t> MessageList::moveUp(std::optional<std::size_t> selected)
{
    if (!valid(selected)) {
        return std::nullopt;
    }
    // Without this return, the index above row 0 would wrap around to a huge unsigned number.
    if (*selected == 0) {
        return selected;
    }
    std::swap(m_messages[*selected], m_messages[*selected - 1]);
    return *selected - 1;
}

std::optional<std::size_t> MessageList::moveDown(std::optional<std::size_t> selected)
{
    if (!valid(selected)) {
        return std::nullopt;
    }
    if (*selected + 1 == m_messages.size()) {
        return selected;
    }
    std::swap(m_messages[*selected], m_messages[*selected + 1]);
    return *selected + 1;
}

std::string MessageList::edit(std::size_t index, std::string_view text)
{
    HexMessage typed = parseHexMessage(text);
    if (!typed.ok()) {
        return typed.fault;
    }
    // Only the bytes change, arrivalMicros stays as it was. An index out of range makes at()
    // throw.
    m_messages.at(index).bytes = std::move(typed.bytes);
    return {};
}

} // namespace velbrin
