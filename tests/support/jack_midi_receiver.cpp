/*
 * Collects the MIDI messages that reach an input port, for a test to compare. process() copies
 * each event from the port into the queue that m_jack holds, and collect() moves them from there
 * into m_received on the test's thread. Nothing collects in the background: waitForMessages() does
 * it while it polls, so messages stay in the queue between its calls.
 */
#include "jack_midi_receiver.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"
#include "wait_until.h"

#include <jack/midiport.h>

#include <utility>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

// Room for the longest stream a test sends without collecting in between: 2^18 three-byte
// messages, each with its four-byte size, as a witness of a whole import's length.
constexpr std::size_t kEventBufferBytes = 1 << 21;
constexpr auto kPollInterval = 1ms;

} // namespace

JackMidiReceiver::~JackMidiReceiver()
{
    close();
}

bool JackMidiReceiver::open(std::string clientName, bool playsAudio)
{
    // Opening again starts afresh, without messages from the connection before.
    close();
    return m_jack.open(std::move(clientName), "receiver", "in", ::JackPortIsInput,
                       kEventBufferBytes, &JackMidiReceiver::process, this, playsAudio);
}

void JackMidiReceiver::close()
{
    m_jack.close();
    m_received.clear();
}

std::string JackMidiReceiver::portName() const
{
    return m_jack.portName();
}

bool JackMidiReceiver::connectFrom(const std::string &source)
{
    // Without a client the answer is false and JACK is not called. jack_connect also reports an
    // existing connection as an error, so connecting the same source twice gives false the second
    // time.
    return m_jack.client() != nullptr &&
           jack_connect(m_jack.client(), source.c_str(), portName().c_str()) == 0;
}

bool JackMidiReceiver::seesPort(const std::string &portName) const
{
    // Looks among the ports of the whole server, by full name, not just this client's own.
    return m_jack.client() != nullptr &&
           jack_port_by_name(m_jack.client(), portName.c_str()) != nullptr;
}

int JackMidiReceiver::connectionCount() const
{
    return m_jack.connectionCount();
}

bool JackMidiReceiver::waitForConnections(int count, std::chrono::milliseconds timeout) const
{
    // Waits for exactly `count`, so 0 waits until the port is disconnected.
    return waitUntil([&] { return connectionCount() == count; }, timeout, kPollInterval);
}

std::vector<std::vector<std::uint8_t>>
JackMidiReceiver::waitForMessages(std::size_t count, std::chrono::milliseconds timeout)
{
    // The outcome of the wait is left aside: after a timeout the test gets what did arrive and can
    // show it in its failure message.
    waitUntil(
        [&] {
            collect();
            // `count` is the total since open(), not the number of new messages: after a wait for
            // 3, two more are awaited with 5. The list returned may be longer than `count`.
            return m_received.size() >= count;
        },
        timeout, kPollInterval);
    return m_received;
}

int JackMidiReceiver::process(std::uint32_t frames, void *self)
{
    auto *receiver = static_cast<JackMidiReceiver *>(self);
    void *buffer = jack_port_get_buffer(receiver->m_jack.port(), frames);
    const std::uint32_t eventCount = jack_midi_get_event_count(buffer);
    for (std::uint32_t index = 0; index < eventCount; ++index) {
        ::jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) != 0) {
            continue;
        }
        // An event that does not fit is lost whole, never in part.
        queueMessage(*jackLibrary(), receiver->m_jack.events(), {event.buffer, event.size});
    }
    return 0;
}

void JackMidiReceiver::collect()
{
    jack_api::RingBuffer *events = m_jack.events();
    // With no queue there is nothing to take, and a wait for one or more messages runs to its
    // timeout.
    if (events == nullptr) {
        return;
    }
    // A size of 0 ends the loop. Otherwise the size is needed first, to give the vector its room
    // before the message is taken out.
    while (const std::uint32_t size = nextMessageSize(*jackLibrary(), events)) {
        std::vector<std::uint8_t> message(size);
        takeMessage(*jackLibrary(), events, message);
        m_received.push_back(std::move(message));
    }
}

} // namespace velbrin::test
