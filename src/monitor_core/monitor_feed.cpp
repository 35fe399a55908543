/*
 * Turns each message into a finished row and stores it. The words come from one stream reader per
 * direction, so what was sent does not change how what arrived is read; undamaged incoming
 * messages also drive the clock. A row is worded once, when it is taken, so messages must come in
 * stream order.
 */
#include "monitor_core/monitor_feed.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <algorithm>

namespace velbrin {

MonitorFeed::MonitorFeed(std::size_t capacity, MiddleC middleC)
    : m_rows(capacity), m_middleC(middleC), m_in(middleC), m_out(middleC)
{
}

void MonitorFeed::setMiddleC(MiddleC middleC)
{
    // Kept beside the two streams because clear() builds them anew from it.
    m_middleC = middleC;
    m_in.setMiddleC(middleC);
    m_out.setMiddleC(middleC);
}

void MonitorFeed::take(const SeenMessage &message, const std::string &port)
{
    MonitorRow row;
    row.steadyMicros = message.steadyMicros;
    row.wallMicros = message.wallMicros;
    row.direction = message.direction;
    row.damaged = message.damaged;
    row.port = port;
    // Copied, since the message only borrows its bytes and the row outlives the call.
    row.bytes.assign(message.bytes.begin(), message.bytes.end());
    // A length of 0 becomes the number of bytes; one greater than that marks the message as cut.
    row.length = std::max(message.length, message.bytes.size());
    row.kind = messageKind(message.bytes);
    row.channel =
        !row.bytes.empty() && isChannelStatus(row.bytes[0]) ? channelOf(row.bytes[0]) : -1;
    StreamMeaning &stream = message.direction == Direction::In ? m_in : m_out;
    if (row.length > row.bytes.size()) {
        // Only the start was kept: its end is not missing, it was not kept.
        MessageMeaning start = stream.take(message.bytes);
        row.meaning = start.words + " — only the first " +
                      decimalText(static_cast<long>(row.bytes.size())) + " of " +
                      decimalText(static_cast<long>(row.length)) + " bytes kept";
    } else {
        MessageMeaning meaning = stream.take(message.bytes);
        if (message.realTimeInside != 0) {
            // Added after any problem the stream found, with "; " between them, so neither hides
            // the other.
            meaning.problem +=
                (meaning.problem.empty() ? "" : "; ") +
                decimalText(static_cast<long>(message.realTimeInside)) +
                (message.realTimeInside == 1 ? " real-time byte" : " real-time bytes") +
                " stood inside it, shown on their own before it";
        }
        row.meaning = meaningText(meaning);
    }
    // A song position cut short tells the clock nothing.
    if (message.direction == Direction::In && !message.damaged) {
        // The steady time is used, so setting the computer's clock does not upset the tempo.
        m_clock.take(message.bytes, message.steadyMicros);
    }
    m_rows.append(std::move(row));
}

void MonitorFeed::clear()
{
    // Row numbers go on from where they were; only the streams and the clock start afresh.
    m_rows.clear();
    m_in = StreamMeaning(m_middleC);
    m_out = StreamMeaning(m_middleC);
    m_clock.clear();
}

} // namespace velbrin
