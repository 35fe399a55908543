/*
 * Turns log lines, with the bytes kept beside some of them, into plain text. Both logText() forms
 * share one loop, which asks the store and the extras for the same index, so the two must be in
 * step.
 */
#include "log/log_text.h"

#include "model/decimal_text.h"

namespace velbrin {

namespace {

// A few milliseconds of writing lines as text.
constexpr std::size_t kLinesBetweenReports = std::size_t{1} << 16;

} // namespace

void appendHexBytes(std::string &out, std::span<const std::uint8_t> bytes, std::size_t perLine)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            // The separator goes before each byte but the first, so nothing trails: three bytes at
            // two per line give "90 3C", a line end, "40". Testing perLine for 0 first also keeps
            // the remainder from dividing by it.
            out.push_back(perLine != 0 && i % perLine == 0 ? '\n' : ' ');
        }
        appendTwoHexDigits(out, bytes[i]);
    }
}

void appendLogLineText(std::string &out, std::string_view line, const LineBytes *bytes)
{
    out.append(line);
    out.push_back('\n');
    if (bytes == nullptr) {
        return;
    }
    appendHexBytes(out, bytes->bytes);
    if (bytes->cut()) {
        out += " … (";
        out += decimalText(static_cast<long>(bytes->length - bytes->bytes.size()));
        out += " more bytes not kept)";
    }
    out.push_back('\n');
}

std::string logText(const LogLineStore &lines, const LogLineExtras &extras)
{
    // With no progress to ask, the loop cannot cancel, so the result holds a text.
    return *logText(lines, extras, {});
}

std::optional<std::string> logText(const LogLineStore &lines, const LogLineExtras &extras,
                                   const WorkProgress &progress)
{
    std::string text;
    // Lines average some 30 characters; one reservation saves the copies of regrowing.
    text.reserve(lines.size() * 32);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % kLinesBetweenReports == 0 && progress && !progress(i, lines.size())) {
            return std::nullopt;
        }
        appendLogLineText(text, lines.at(i), extras.bytes(i));
    }
    return text;
}

} // namespace velbrin
