/*
 * Writes a run as CSV by walking its messages in stored order. Times stay integers throughout and
 * become text only in appendMillis, and a run without messages gives the header line alone.
 */
#include "round_trip/round_trip_csv.h"

#include <cstdio>
#include <cstdlib>

namespace velbrin {

namespace {

constexpr RoundTripNanos kNanosPerMilli = 1'000'000;

// `nanos` as milliseconds with six decimals, written from integers so no rounding creeps in.
void appendMillis(std::string &out, RoundTripNanos nanos)
{
    char text[32];
    // The sign is taken off before dividing and printed apart: -500000 ns has a whole part of 0,
    // which alone would lose the minus, and comes out as -0.500000.
    const RoundTripNanos whole = std::llabs(nanos) / kNanosPerMilli;
    const RoundTripNanos part = std::llabs(nanos) % kNanosPerMilli;
    std::snprintf(text, sizeof text, "%s%lld.%06lld", nanos < 0 ? "-" : "",
                  static_cast<long long>(whole), static_cast<long long>(part));
    out += text;
}

} // namespace

std::string roundTripCsv(const RoundTripRun &run)
{
    std::string out = "number,sent_ms,returned_ms,latency_ms\n";
    const auto &messages = run.messages();
    // front() is undefined on an empty vector, hence the test.
    const RoundTripNanos origin = messages.empty() ? 0 : messages.front().sent;
    for (const RoundTripMessage &message : messages) {
        out += std::to_string(message.number);
        out += ',';
        appendMillis(out, message.sent - origin);
        out += ',';
        if (message.returned) {
            appendMillis(out, *message.returned - origin);
            out += ',';
            appendMillis(out, *message.returned - message.sent);
        } else {
            // Together with the comma before the test this keeps four columns in the row.
            out += ',';
        }
        out += '\n';
    }
    return out;
}

} // namespace velbrin
