#pragma once

#include "round_trip/round_trip_run.h"

#include <string>

namespace velbrin {

// The run as CSV text, a header line and one row per message sent, in number order:
// "number,sent_ms,returned_ms,latency_ms". Times are milliseconds from the first message's
// departure, to the nanosecond; a message that never came back leaves the last two empty.
std::string roundTripCsv(const RoundTripRun &run);

} // namespace velbrin
