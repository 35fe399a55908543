/*
 * Walks the bytes of a .syx file once and sorts them into whole System Exclusive messages and a
 * list of problems. splitSyx makes a splitter for a single pass, and split() hands each byte to
 * inside() or outside(), depending on whether a message is open. The optional m_start and
 * m_strayStart hold that state; at most one of them is set at a time, because a run of stray bytes
 * is closed before a message begins. A message is kept as offset and length, with a copy of its
 * bytes only where real-time bytes had to be taken out.
 */
#include "syx/syx_split.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <optional>

namespace velbrin {

namespace {

std::string byteCountText(std::uint64_t count)
{
    return decimalText(static_cast<long>(count)) + (count == 1 ? " byte" : " bytes");
}

// Reads the file's bytes in order, one state at a time: outside a message, or inside one.
class SyxSplitter
{
public:
    explicit SyxSplitter(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Good for one call per splitter: the result is moved out of m_contents and the reading state
    // is not reset.
    SyxContents split()
    {
        for (std::size_t at = 0; at < m_bytes.size(); ++at) {
            const std::uint8_t byte = m_bytes[at];
            if (m_start) {
                inside(at, byte);
            } else {
                outside(at, byte);
            }
            // Tested after each byte, so reading stops right behind the F7 that filled the list,
            // and at + 1 is the offset of the first byte left unread.
            if (m_contents.messages.size() >= kMostSyxMessages) {
                m_contents.problems.push_back(
                    {at + 1, "more than " + decimalText(static_cast<long>(kMostSyxMessages)) +
                                 " messages: the rest of the file is not read"});
                return std::move(m_contents);
            }
        }
        // A stray run that reaches the end of the file has no F0 after it to close it, so it is
        // reported here.
        endOutside(m_bytes.size());
        if (m_start) {
            m_contents.problems.push_back({*m_start, "the last message (" +
                                                         byteCountText(m_bytes.size() - *m_start) +
                                                         ") has no F7: it is left out"});
        }
        if (m_bytes.empty()) {
            m_contents.problems.push_back({0, "the file is empty"});
        } else if (m_contents.messages.empty() && !m_start) {
            m_contents.problems.push_back({0, "no System Exclusive message: no F0 in the file"});
        }
        return std::move(m_contents);
    }

private:
    void outside(std::size_t at, std::uint8_t byte)
    {
        if (byte != kSysExStart) {
            if (!m_strayStart) {
                m_strayStart = at;
            }
            return;
        }
        endOutside(at);
        begin(at);
    }

    void inside(std::size_t at, std::uint8_t byte)
    {
        if (byte == kSysExEnd) {
            finish(at);
        } else if (byte >= kFirstRealTime) {
            if (m_realTimeCount == 0) {
                // Until the first real-time byte the file's own bytes serve as the message, so the
                // copy starts only here, with the bytes from F0 up to but not including this one.
                // For F0 01 F8 02 F7 it takes F0 01, then 02 and F7 are appended: the message has
                // length 5 in the file and a copy of four bytes.
                m_realTime.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(*m_start),
                                  m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
            }
            m_realTimeCount += 1;
            m_contents.problems.push_back(
                {at, "real-time byte " + twoHexDigits(byte) + " inside the message at offset " +
                         decimalText(static_cast<long>(*m_start)) + ": left out of it"});
        } else if (isStatus(byte)) {
            m_contents.problems.push_back(
                {*m_start, "the message at offset " + decimalText(static_cast<long>(*m_start)) +
                               " is broken off at offset " + decimalText(static_cast<long>(at)) +
                               " by the status byte " + twoHexDigits(byte) + ": it is left out"});
            m_start.reset();
            // The breaking byte is read again as one outside a message: F0 opens the next message
            // at this same offset, another status begins a stray run. m_start must be reset before
            // this, or begin()'s new start would be lost.
            outside(at, byte);
        } else if (m_realTimeCount > 0) {
            m_realTime.push_back(byte);
        }
    }

    void begin(std::size_t at)
    {
        m_start = at;
        m_realTime.clear();
        m_realTimeCount = 0;
    }

    void finish(std::size_t at)
    {
        SyxMessage message{*m_start, at + 1 - *m_start};
        if (m_realTimeCount > 0) {
            m_realTime.push_back(kSysExEnd);
            message.withoutRealTime = std::move(m_realTime);
        }
        m_contents.messages.push_back(std::move(message));
        m_start.reset();
    }

    void endOutside(std::size_t at)
    {
        if (!m_strayStart) {
            return;
        }
        m_contents.problems.push_back(
            {*m_strayStart, byteCountText(at - *m_strayStart) +
                                " outside any message, from offset " +
                                decimalText(static_cast<long>(*m_strayStart))});
        m_strayStart.reset();
    }

    std::span<const std::uint8_t> m_bytes;
    SyxContents m_contents;
    std::optional<std::size_t> m_start;      // the F0 of the message being read
    std::optional<std::size_t> m_strayStart; // the first of the bytes outside a message
    std::vector<std::uint8_t> m_realTime;    // the message so far, once a real-time byte came
    std::size_t m_realTimeCount = 0;
};

} // namespace

SyxContents splitSyx(std::span<const std::uint8_t> bytes)
{
    return SyxSplitter(bytes).split();
}

} // namespace velbrin
