/*
 * Tells what the eleven boxes amount to once they are on the wire, and words a notice when that is
 * not the one System Exclusive message typed. sysExOutcome cuts the block at its end, splits it
 * into messages and returns at once if they match the bytes sent. Otherwise it looks for the first
 * box to blame and joins that cause to a summary of what went out instead.
 */
#include "sysex/sysex_outcome.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"
#include "model/midi_stream_reader.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace velbrin {

namespace {

// "Box 3 holds 80" or "Box 3 is empty".
std::string boxText(std::size_t box, const std::string &typed, std::uint8_t byte)
{
    const std::string name = "Box " + std::to_string(box);
    return typed.empty() ? name + " is empty" : name + " holds " + twoHexDigits(byte);
}

// "4 Note OFF messages and a System Reset", in the order the kinds first went out.
std::string summary(const std::vector<std::vector<std::uint8_t>> &messages)
{
    // The map counts but would list the names alphabetically, so the order of first appearance is
    // kept apart: a name enters it only while its count is still 0. Each message must hold at
    // least one byte, as its first is read for the name.
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (const auto &message : messages) {
        const std::string name(statusName(message.front()));
        if (counts[name]++ == 0) {
            order.push_back(name);
        }
    }
    std::string text;
    for (const std::string &name : order) {
        if (!text.empty()) {
            text += " and ";
        }
        const int count = counts[name];
        text += count == 1 ? "a " + name : std::to_string(count) + " " + name + " messages";
    }
    return text;
}

} // namespace

SysExOutcome sysExOutcome(const SysExBlock &block,
                          const std::array<std::string, kSysExBoxCount> &texts)
{
    // Bytes 11 to 15 of the block are padding and are cut off first, so that their zeros are not
    // read as data.
    const std::span<const std::uint8_t> goesOut =
        upToSysExEnd(std::span<const std::uint8_t>(block).first(kSysExBoxCount));
    const std::vector<std::uint8_t> sent(goesOut.begin(), goesOut.end());
    SysExOutcome outcome{splitMidiMessages(sent), {}};
    // One message is not enough, it must also equal the bytes sent: a byte that ended up in no
    // message still calls for a notice.
    if (outcome.messages.size() == 1 && outcome.messages.front() == sent) {
        return outcome;
    }

    // The first box that keeps the bytes from being one System Exclusive message.
    std::string cause;
    if (sent.front() != kSysExStart) {
        cause = boxText(0, texts[0], sent.front()) + ", not the start F0";
    } else {
        for (std::size_t box = 1; box < sent.size() && cause.empty(); ++box) {
            const std::uint8_t byte = sent[box];
            // Real-time bytes have the top bit set like other statuses, so they are tested first
            // to get their own wording. F7 is let through below because it is the proper end.
            if (byte >= kFirstRealTime) {
                cause = boxText(box, texts[box], byte) + ", a real-time status";
            } else if (isStatus(byte) && byte != kSysExEnd) {
                cause = boxText(box, texts[box], byte) + ", a status inside the message";
            }
        }
        // Box 0 holds the start and no other box was to blame, so what is missing is the end; the
        // last box, where F7 could still stand, is named with its byte.
        if (cause.empty()) {
            const std::size_t last = kSysExBoxCount - 1;
            cause = boxText(last, texts[last], block[last]) + ", and no box holds the end F7";
        }
    }

    // Fewer others than messages means that a System Exclusive message did go out, which chooses
    // between the wordings below.
    std::vector<std::vector<std::uint8_t>> others;
    std::copy_if(outcome.messages.begin(), outcome.messages.end(), std::back_inserter(others),
                 [](const auto &message) { return message.front() != kSysExStart; });
    std::string result;
    if (outcome.messages.empty()) {
        result = "nothing was sent";
    } else if (others.size() < outcome.messages.size()) {
        // Only real-time bytes leave a System Exclusive message whole around them.
        result = summary(others) + " went out on its own, and the System Exclusive message " +
                 (others.size() == 1 ? "without it" : "without them");
    } else {
        result =
            "the System Exclusive message was not sent; " + summary(others) + " went out instead";
    }
    outcome.notice = cause + ": " + result + ".";
    return outcome;
}

} // namespace velbrin
