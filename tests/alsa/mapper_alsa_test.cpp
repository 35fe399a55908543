/*
 * Runs a MidiMapper with the program's own backends against a real ALSA sequencer and checks what
 * gets through in both directions. The tests open sequencer clients of their own, to receive or to
 * send, or use the kernel's virtual MIDI card; then they create the mapper, let it start, choose
 * ports, and write or take messages. Connections and deliveries take effect in their own time, so
 * the checks on them poll up to a deadline, and an expected silence is a short wait that must come
 * back empty. Without a sequencer or card the fixtures skip, except on the ALSA test machine,
 * where they fail.
 */
#include "alsa/alsa_port_key.h"
#include "bytes.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "virmidi.h"
#include "wait_until.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

// Note on for the first channel, note 60 (0x3C), velocity 100 (0x64): a complete message with its
// own status byte.
const Bytes kNoteOn{0x90, 0x3C, 0x64};

// A real ALSA sequencer client with one writable port that keeps what arrives as MIDI bytes.
class AlsaReceiver
{
public:
    // A step that fails leaves its member null or negative instead of throwing, so a test asserts
    // opened() before it goes on.
    AlsaReceiver(const std::string &clientName, unsigned int portType)
    {
        // Non-blocking, so that reading with nothing queued returns an error at once; a blocking
        // read would hold waitForMessage beyond its timeout.
        if (snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            m_sequencer = nullptr;
            return;
        }
        snd_seq_set_client_name(m_sequencer, clientName.c_str());
        // The two capabilities let other clients write to the port and subscribe it as a
        // destination. The type is left to the caller, because the tests check how the mapper
        // treats synthesizer and hardware ports.
        m_port = snd_seq_create_simple_port(
            m_sequencer, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, portType);
        snd_midi_event_new(256, &m_decoder);
    }
    // Closing the handle also takes the client and its port out of the sequencer, so a later test
    // that uses the same client name does not find this one still listed.
    ~AlsaReceiver()
    {
        if (m_decoder != nullptr) {
            snd_midi_event_free(m_decoder);
        }
        if (m_sequencer != nullptr) {
            snd_seq_close(m_sequencer);
        }
    }
    AlsaReceiver(const AlsaReceiver &) = delete;
    AlsaReceiver &operator=(const AlsaReceiver &) = delete;

    bool opened() const { return m_sequencer != nullptr && m_port >= 0 && m_decoder != nullptr; }

    // Waits up to `timeout` for one event and returns its bytes; empty when none came.
    Bytes waitForMessage(std::chrono::milliseconds timeout)
    {
        Bytes message;
        test::waitUntil(
            [&] {
                // The library owns the event it hands out here, so nothing frees it.
                snd_seq_event_t *event = nullptr;
                // The sequencer tells a port of a new subscriber with an event of its own. It
                // reaches this queue when the mapper connects, ahead of any message, and is passed
                // over because it carries no MIDI bytes.
                if (snd_seq_event_input(m_sequencer, &event) >= 0 && event != nullptr &&
                    event->type != SND_SEQ_EVENT_PORT_SUBSCRIBED) {
                    unsigned char bytes[256];
                    // An event that cannot be turned into MIDI bytes gives a size of zero or less;
                    // `message` then stays empty and the polling goes on until the timeout.
                    const long size = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
                    if (size > 0) {
                        message.assign(bytes, bytes + size);
                    }
                }
                return !message.empty();
            },
            timeout);
        return message;
    }

private:
    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_decoder = nullptr;
    int m_port = -1;
};

// A real ALSA sequencer client with one readable port that sends MIDI bytes to its
// subscribers: a keyboard as the sequencer shows one.
class AlsaSender
{
public:
    explicit AlsaSender(const std::string &clientName)
    {
        // Blocking, unlike the receiver: when the sequencer has no room for an event, the output
        // call waits instead of failing, so a long run of events is not cut short on this side.
        if (snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            m_sequencer = nullptr;
            return;
        }
        snd_seq_set_client_name(m_sequencer, clientName.c_str());
        // The capabilities let others read from the port and subscribe to it as a source, and the
        // type is that of a hardware port, as a plugged-in keyboard would have.
        m_port = snd_seq_create_simple_port(
            m_sequencer, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
        // The 256 bytes are the encoder's buffer: a longer SysEx leaves it as several events of at
        // most that size.
        snd_midi_event_new(256, &m_encoder);
    }
    ~AlsaSender()
    {
        if (m_encoder != nullptr) {
            snd_midi_event_free(m_encoder);
        }
        if (m_sequencer != nullptr) {
            snd_seq_close(m_sequencer);
        }
    }
    AlsaSender(const AlsaSender &) = delete;
    AlsaSender &operator=(const AlsaSender &) = delete;

    bool opened() const { return m_sequencer != nullptr && m_port >= 0 && m_encoder != nullptr; }

    // The sequencer hands out the client number when the handle is opened, so this has a meaning
    // only once opened() is true. An address holds client and port in one byte each, hence the
    // casts.
    snd_seq_addr_t address() const
    {
        return {static_cast<unsigned char>(snd_seq_client_id(m_sequencer)),
                static_cast<unsigned char>(m_port)};
    }

    // Sends every complete message in `bytes` to the subscribers, running status included;
    // with a `pause` after every `eventsBetweenPauses` events, when given.
    void send(const Bytes &bytes, std::size_t eventsBetweenPauses = 0,
              std::chrono::milliseconds pause = {})
    {
        std::size_t events = 0;
        for (const std::uint8_t byte : bytes) {
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            // The encoder keeps its state from byte to byte and returns 1 only when a byte
            // completes an event. For 0x90, 60, 100, 62, 90 that happens at 100 and again at 90,
            // the second note taking over the status 0x90.
            if (snd_midi_event_encode_byte(m_encoder, byte, &event) == 1) {
                snd_seq_ev_set_source(&event, static_cast<unsigned char>(m_port));
                // The event goes to whoever is subscribed at this moment and is not kept for later
                // ones, so a test has to wait for its subscription before it sends.
                snd_seq_ev_set_subs(&event);
                snd_seq_ev_set_direct(&event);
                // Direct output goes past the library's output buffer, so no drain has to follow.
                snd_seq_event_output_direct(m_sequencer, &event);
                // With 4, the pause comes after events 4, 8, 12 and so on. With 0 the first
                // condition already fails, so the remainder is never taken with a divisor of zero.
                if (eventsBetweenPauses != 0 && ++events % eventsBetweenPauses == 0) {
                    std::this_thread::sleep_for(pause);
                }
            }
        }
    }

    // Subscribes the port `to` of client `client` to the port `from` of the same client, as
    // a routing tool (aconnect) would.
    bool route(int client, int from, int to)
    {
        snd_seq_port_subscribe_t *subscription = nullptr;
        // The memory comes from this function's stack and must not be freed or kept after the
        // return.
        snd_seq_port_subscribe_alloca(&subscription);
        const snd_seq_addr_t sender{static_cast<unsigned char>(client),
                                    static_cast<unsigned char>(from)};
        const snd_seq_addr_t dest{static_cast<unsigned char>(client),
                                  static_cast<unsigned char>(to)};
        snd_seq_port_subscribe_set_sender(subscription, &sender);
        snd_seq_port_subscribe_set_dest(subscription, &dest);
        // The sender's own handle makes the request although neither port belongs to it: the
        // sequencer lets a third client connect two ports whose capabilities allow it.
        return snd_seq_subscribe_port(m_sequencer, subscription) == 0;
    }

private:
    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_encoder = nullptr;
    int m_port = -1;
};

// Takes what the mapper received until `count` messages are in or the time is up.
std::vector<ChannelMessage> receivedBy(MidiMapper &mapper, std::size_t count,
                                       std::chrono::milliseconds timeout)
{
    // The vector is not cleared between polls, and it is returned on a timeout too. A caller
    // therefore compares the whole result, or passes a count of 1 and expects it empty to show
    // that nothing came.
    std::vector<ChannelMessage> received;
    test::waitUntil(
        [&] {
            mapper.takeReceived(received);
            return received.size() >= count;
        },
        timeout);
    return received;
}

// Base of all tests here. On the ALSA test machine a missing sequencer is a failure, since a skip
// there would hide that nothing was tested; on other machines the tests are skipped.
class MapperAlsaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/dev/snd/seq")) {
            if (test::insideAlsaMachine()) {
                FAIL() << "the ALSA test machine has no sequencer (/dev/snd/seq)";
            }
            GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";
        }
    }
};

// The program's sequencer client, once it is there; -1 when it never came.
int programClient()
{
    snd_seq_t *query = nullptr;
    if (snd_seq_open(&query, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
        return -1;
    }
    snd_seq_client_info_t *client = nullptr;
    snd_seq_client_info_alloca(&client);
    int found = -1;
    test::waitUntil(
        [&] {
            // The query moves on to the next client above the number held here, so -1 starts
            // before the first. It is set again in every poll because the previous walk left it at
            // the end of the list.
            snd_seq_client_info_set_client(client, -1);
            while (snd_seq_query_next_client(query, client) >= 0) {
                // The walk goes on after a match, so if several clients have the name, the one
                // with the highest number is returned.
                if (std::string(snd_seq_client_info_get_name(client)) == kClientName) {
                    found = snd_seq_client_info_get_client(client);
                }
            }
            return found >= 0;
        },
        5s, 50ms);
    snd_seq_close(query);
    return found;
}

// Whether the sequencer has the port `sender` subscribed to the port `dest`.
bool subscribed(snd_seq_addr_t sender, snd_seq_addr_t dest)
{
    snd_seq_t *query = nullptr;
    if (snd_seq_open(&query, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
        return false;
    }
    snd_seq_port_subscribe_t *subscription = nullptr;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_port_subscribe_set_sender(subscription, &sender);
    snd_seq_port_subscribe_set_dest(subscription, &dest);
    // The call returns 0 when exactly this pair of sender and destination is connected, and a
    // negative error when it is not.
    const bool there = snd_seq_get_port_subscription(query, subscription) == 0;
    snd_seq_close(query);
    return there;
}

// Waits up to five seconds until the subscription from `sender` to `dest` is there or, with
// `wanted` false, gone; returns whether it got so.
bool waitForSubscription(snd_seq_addr_t sender, snd_seq_addr_t dest, bool wanted)
{
    return test::waitUntil([&] { return subscribed(sender, dest) == wanted; }, 5s, 10ms);
}

// The address of port `port` of client `client`.
snd_seq_addr_t addressOf(int client, int port)
{
    return {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
}

// With no choice made, start-up must take the port typed as a synthesizer by itself. The receiver
// is opened before the mapper so that the port is there when start-up looks.
TEST_F(MapperAlsaTest, StartupTakesASynthesizerPortAndItReceivesTheMessage)
{
    AlsaReceiver synth("velbrin-test-synth", SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                 SND_SEQ_PORT_TYPE_SYNTHESIZER |
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_TRUE(synth.opened());
    MidiMapper mapper(programBackends());
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    // The key is made from the client name and the port name, while the text to show is the port
    // name alone.
    EXPECT_EQ(mapper.currentDestination().name, alsaPortKey("velbrin-test-synth", "in"));
    EXPECT_EQ(mapper.currentDestination().text, "in");
    ASSERT_EQ(mapper.destinationState(), DestinationState::Connected);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(synth.waitForMessage(5s), kNoteOn);
}

// A port typed as hardware but not as a synthesizer must be listed, yet it becomes the destination
// only by an explicit choice.
TEST_F(MapperAlsaTest, PlainDeviceInputIsOfferedButNotTakenUnasked)
{
    AlsaReceiver keyboard("velbrin-test-keys",
                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    ASSERT_TRUE(keyboard.opened());
    MidiMapper mapper(programBackends());
    // The result is left unchecked: whether start-up finds another destination depends on the
    // machine, and this test does not need one.
    mapper.waitForStartup();
    const std::vector<Destination> list = mapper.destinations();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const Destination &entry) {
        return entry.name == alsaPortKey("velbrin-test-keys", "in");
    }));
    EXPECT_NE(mapper.currentDestination().name, alsaPortKey("velbrin-test-keys", "in"));

    // Chosen by the user, it gets the message.
    ASSERT_TRUE(mapper.chooseDestination(alsaPortKey("velbrin-test-keys", "in")).ok);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(keyboard.waitForMessage(5s), kNoteOn);
}

// Two identical devices: two entries with keys of their own, and each choice reaches its own
// device.
TEST_F(MapperAlsaTest, TwoIdenticalDevicesAreTwoDestinations)
{
    AlsaReceiver first("velbrin-test-twin",
                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    AlsaReceiver second("velbrin-test-twin",
                        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    ASSERT_TRUE(first.opened() && second.opened());
    MidiMapper mapper(programBackends());
    mapper.waitForStartup();
    std::vector<std::string> twins;
    for (const Destination &entry : mapper.destinations()) {
        // A prefix match, because the key of the second twin is the plain key with something
        // added; an equality test would find only the first.
        if (entry.name.starts_with(alsaPortKey("velbrin-test-twin", "in"))) {
            twins.push_back(entry.name);
        }
    }
    // The order matters as well: the plain key comes first, then the one numbered 2. The writes
    // below check that they stand for the devices in the order they were opened.
    ASSERT_EQ(twins, (std::vector<std::string>{alsaPortKey("velbrin-test-twin", "in"),
                                               alsaPortKey("velbrin-test-twin", "in", 2)}));

    ASSERT_TRUE(mapper.chooseDestination(twins[1]).ok);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    // The receiver that should get the message is read first. Once it has arrived there, a short
    // silence of 200 ms at the other one is enough to show that it went to one device only.
    EXPECT_EQ(second.waitForMessage(5s), kNoteOn);
    EXPECT_TRUE(first.waitForMessage(200ms).empty());
    ASSERT_TRUE(mapper.chooseDestination(twins[0]).ok);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(first.waitForMessage(5s), kNoteOn);
}

// A device there before the program starts, or plugged in while it runs.
class MapperHardwareInputTest : public MapperAlsaTest, public testing::WithParamInterface<bool>
{
};

// Runs once for each way of appearing, with the same expectations: the mapper connects the
// keyboard without being asked, its messages arrive with the port's name, and choosing no source
// ends that.
TEST_P(MapperHardwareInputTest, AllHardwareInputsTakesTheDeviceAndItsChannelMessagesArrive)
{
    const bool pluggedLater = GetParam();
    // Held in an optional so that the client can be created before or after the mapper, as the
    // parameter says.
    std::optional<AlsaSender> keyboard;
    if (!pluggedLater) {
        keyboard.emplace("velbrin-test-keyboard");
    }
    MidiMapper mapper(programBackends());
    mapper.waitForStartup();
    if (pluggedLater) {
        keyboard.emplace("velbrin-test-keyboard");
    }
    ASSERT_TRUE(keyboard->opened());
    EXPECT_EQ(mapper.currentSource().name, kAllHardwareName);
    const int velbrin = programClient();
    ASSERT_GE(velbrin, 0) << "the program's sequencer client never appeared";
    // Port 1 is the program's input. Anything sent before this subscription stands would reach
    // nobody, so the wait must come before the first send.
    ASSERT_TRUE(waitForSubscription(keyboard->address(), addressOf(velbrin, 1), true))
        << "the device was not connected to the program's input";
    // The SysEx is for the log; the clock, which it leaves out by default, is counted.
    keyboard->send({0x90, 60, 100, 62, 90, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF8, 0xC9, 5});
    // Three channel messages are due. The bytes 62, 90 reuse the status 0x90 and give {144, 62,
    // 90}; 0xC9 is 201, a program change with a single data byte, so its last field is 0. The
    // SysEx and the clock add nothing to this list.
    const std::vector<ChannelMessage> received = receivedBy(mapper, 3, 5s);
    EXPECT_EQ(received, (std::vector<ChannelMessage>{{144, 60, 100}, {144, 62, 90}, {201, 5, 0}}));
    EXPECT_EQ(mapper.leftOut(), 1u);

    // Each arrival names the port it came from, as the sequencer names its client and port.
    keyboard->send({0x90, 64, 100});
    std::vector<ReceivedMessage> named;
    test::waitUntil(
        [&] {
            mapper.takeReceived(named);
            return !named.empty();
        },
        5s);
    // Exactly one: the notes taken above as channel messages, and the SysEx between them, do not
    // come a second time through this form of takeReceived.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].bytes, (Bytes{0x90, 64, 100}));
    // The port name is reached through a pointer, so the test has to stop here if it is null,
    // before the next check reads it.
    ASSERT_NE(named[0].port, nullptr);
    EXPECT_EQ(*named[0].port, "velbrin-test-keyboard:out");

    // From here on the same keyboard must no longer be heard: the note off sent next has to bring
    // nothing within 300 ms.
    ASSERT_TRUE(mapper.chooseSource(kNoSourceName).ok);
    keyboard->send({0x80, 60, 64});
    EXPECT_TRUE(receivedBy(mapper, 1, 300ms).empty());
}

// Bool() gives false and then true; the function turns them into names, so a failure shows at
// which moment the device appeared.
INSTANTIATE_TEST_SUITE_P(, MapperHardwareInputTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &instance) {
                             return instance.param ? "PluggedInLater" : "ThereAtStart";
                         });

TEST_F(MapperAlsaTest, ALongSysExInVariableLengthEventsComesWholeWhenAsked)
{
    AlsaSender keyboard("velbrin-test-keyboard");
    ASSERT_TRUE(keyboard.opened());
    MidiMapper mapper(programBackends());
    mapper.waitForStartup();
    // Set before the first byte is sent, so that the whole message is received under this setting.
    mapper.setWholeSysEx(true);
    const int velbrin = programClient();
    ASSERT_GE(velbrin, 0) << "the program's sequencer client never appeared";
    ASSERT_TRUE(waitForSubscription(keyboard.address(), addressOf(velbrin, 1), true))
        << "the device was not connected to the program's input";
    // 256 KiB, four times what the log keeps of a message: the sender's encoder gives it as
    // System Exclusive events of 256 bytes each, and a clock stands in the middle.
    Bytes message(std::size_t{256} << 10);
    // The remainder keeps the filling at 0 to 127. A byte of 0x80 or more would be a status byte
    // and break off the SysEx, so only the first and last bytes, replaced below, have the top bit
    // set.
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<std::uint8_t>(i % 0x80);
    }
    message.front() = 0xF0;
    message.back() = 0xF7;
    Bytes sent = message;
    // A clock may stand inside a SysEx without ending it. Here 0xF8 goes in at index 131072,
    // making `sent` 262145 bytes long; `message` stays without it and is what must come back.
    sent.insert(sent.begin() + static_cast<std::ptrdiff_t>(sent.size() / 2), 0xF8);
    // The sequencer drops what overflows the program's input, and a message that lost bytes so
    // must never come as a whole one: a try that overflowed is made again, a little slower.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        // The overrun count is taken anew for each try, so that only losses during this try are
        // put down to it.
        const std::uint64_t overrunsBefore = mapper.missed().alsaOverruns;
        // A pause follows every 4 events, that is 1024 bytes of the message, which makes 256
        // pauses. They add up to at least 256 ms in the first try and 1280 ms in the fifth.
        keyboard.send(sent, 4, std::chrono::milliseconds(attempt));
        std::vector<ReceivedMessage> received;
        test::waitUntil(
            [&] {
                mapper.takeReceived(received);
                return !received.empty() || mapper.missed().alsaOverruns != overrunsBefore;
            },
            10s);
        // After an overrun the try does not count, but what it delivered is still checked: a SysEx
        // passes only if it equals the message sent. Pieces that do not begin with 0xF0 are
        // accepted as remains.
        if (mapper.missed().alsaOverruns != overrunsBefore) {
            std::this_thread::sleep_for(500ms); // what was on its way comes in
            mapper.takeReceived(received);
            for (const ReceivedMessage &got : received) {
                EXPECT_FALSE(got.bytes.front() == 0xF0 && !(got.bytes == message))
                    << "a message of " << got.length << " bytes with bytes lost";
            }
            continue;
        }
        // The first try without an overrun decides the test: one message, complete, with the clock
        // from its middle neither inside it nor beside it.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].length, message.size());
        EXPECT_TRUE(received[0].bytes == message);
        return;
    }
    FAIL() << "every try overflowed the program's input";
}

// Connecting the program's output to its own input would feed back all that it sends, so the
// mapper has to undo such a connection while it keeps the one to its destination.
TEST_F(MapperAlsaTest, TheProgramsOwnOutputIntoItsInputIsUnsubscribed)
{
    AlsaReceiver synth("velbrin-test-synth",
                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTHESIZER);
    ASSERT_TRUE(synth.opened());
    // Only used to make the connection from outside; it sends nothing itself.
    AlsaSender router("velbrin-test-router");
    ASSERT_TRUE(router.opened());
    MidiMapper mapper(programBackends());
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    ASSERT_EQ(mapper.destinationState(), DestinationState::Connected);
    const int velbrin = programClient();
    ASSERT_GE(velbrin, 0) << "the program's sequencer client never appeared";

    // A routing tool connects the output (port 0) to the input (port 1): the program undoes
    // it, and its output keeps reaching the destination.
    ASSERT_TRUE(router.route(velbrin, 0, 1));
    // route() has already reported the connection as made, so finding it gone here means that it
    // was removed again. That happens some time after the connection, hence the wait.
    EXPECT_TRUE(waitForSubscription(addressOf(velbrin, 0), addressOf(velbrin, 1), false))
        << "the loop is still connected";
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(synth.waitForMessage(5s), kNoteOn);
    // The note reached the synthesizer and must not also turn up among the received messages.
    EXPECT_TRUE(receivedBy(mapper, 1, 300ms).empty());
}

// The kernel's own ports: the virtual MIDI devices and "Midi Through".
class MapperKernelPortsTest : public MapperAlsaTest
{
protected:
    void SetUp() override
    {
        MapperAlsaTest::SetUp();
        // A skip or failure in the base only returns from the base's SetUp, so it has to be asked
        // for here; otherwise this function would go on to look for a card without a sequencer.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        card = test::virmidiCard();
        if (!card) {
            if (test::insideAlsaMachine()) {
                FAIL() << "the ALSA test machine has no virtual MIDI card";
            }
            GTEST_SKIP() << "no virtual MIDI card here (modprobe snd-virmidi)";
        }
    }

    // Test bodies read this without checking it: GoogleTest does not run a body whose SetUp
    // skipped or failed fatally, so the number is there whenever one runs.
    std::optional<int> card;
};

TEST_F(MapperKernelPortsTest, DevicesAreOfferedButNeverTakenUnaskedAndMidiThroughComesLast)
{
    MidiMapper mapper(programBackends());
    mapper.waitForStartup();
    const std::vector<Destination> list = mapper.destinations();
    // The ALSA names are gathered apart, in list order, because other kinds of destination may
    // follow them; only among the ALSA ports must Midi Through be the last.
    std::vector<std::string> alsaNames;
    for (const Destination &entry : list) {
        if (entry.kind == DestinationKind::AlsaPort) {
            alsaNames.push_back(entry.name);
        }
    }
    for (int device = 0; device < 4; ++device) {
        const std::string name = test::virmidiPortName(*card, device);
        const auto entry = std::find_if(list.begin(), list.end(),
                                        [&](const Destination &d) { return d.name == name; });
        // Stops the test if the device is missing, since the checks below read through the
        // iterator.
        ASSERT_NE(entry, list.end()) << name << " is not offered";
        EXPECT_EQ(entry->text, test::virmidiPortText(*card, device));
        EXPECT_FALSE(entry->preferred) << name;
        EXPECT_TRUE(entry->device) << name << ": a virtual device's port reads as a program's";
    }
    ASSERT_FALSE(alsaNames.empty());
    EXPECT_EQ(alsaNames.back(), alsaPortKey("Midi Through", "Midi Through Port-0"));
    // No synthesizer client is opened here, so start-up may settle on another kind of destination
    // but must not fall back to one of these ports.
    EXPECT_NE(mapper.currentDestination().kind, DestinationKind::AlsaPort)
        << mapper.currentDestination().name << " was taken unasked";
}

// Both a synthesizer client and the card's ports are there when the mapper starts, and the
// synthesizer must win whatever its place in the list.
TEST_F(MapperKernelPortsTest, ASynthesizerPortIsTakenBeforeTheDevicesListedAheadOfIt)
{
    AlsaReceiver synth("velbrin-test-synth", SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                 SND_SEQ_PORT_TYPE_SYNTHESIZER |
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_TRUE(synth.opened());
    // Opened before the mapper and read at the end, to show that no byte of the note went to the
    // device as well.
    test::RawMidiDevice device(*card, 0);
    ASSERT_TRUE(device.opened());
    MidiMapper mapper(programBackends());
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    EXPECT_EQ(mapper.currentDestination().name, alsaPortKey("velbrin-test-synth", "in"));
    // A program's port, with no cable behind it.
    EXPECT_FALSE(mapper.currentDestination().device);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(synth.waitForMessage(5s), kNoteOn);
    EXPECT_TRUE(device.read(1, 200ms).empty()) << "a device got what the synthesizer should";
}

TEST_F(MapperKernelPortsTest, AChosenDeviceGetsTheBytesExactlyAndWhatItSendsArrives)
{
    test::RawMidiDevice device(*card, 1);
    ASSERT_TRUE(device.opened());
    MidiMapper mapper(programBackends());
    mapper.waitForStartup();
    ASSERT_TRUE(mapper.chooseDestination(test::virmidiPortName(*card, 1)).ok);
    // The three messages below joined together: 3, 3 and 6 bytes make 12. Each is written on its
    // own, and the device must see the same bytes in the same order, status bytes included.
    const Bytes sent{0x90, 0x3C, 0x64, 0xB3, 0x07, 0x64, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    for (const Bytes &message : {Bytes{0x90, 0x3C, 0x64}, Bytes{0xB3, 0x07, 0x64},
                                 Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}) {
        ASSERT_EQ(mapper.write(message), kMidiOk);
    }
    // Asks for 13 bytes where 12 are due, so that a surplus byte would show as a difference.
    EXPECT_EQ(device.read(sent.size() + 1, 2s), sent);

    // The device as a source: running status comes back resolved, a clock is only counted.
    ASSERT_TRUE(mapper.chooseSource(test::virmidiPortName(*card, 1)).ok);
    ASSERT_TRUE(device.write({0x90, 60, 100, 62, 90, 0xF0, 0x7D, 0xF7, 0xF8, 0xC9, 5}));
    // Again the notes share one status byte, so the second still comes as {144, 62, 90}; the
    // three-byte SysEx gives no channel message.
    EXPECT_EQ(receivedBy(mapper, 3, 5s),
              (std::vector<ChannelMessage>{{144, 60, 100}, {144, 62, 90}, {201, 5, 0}}));
    EXPECT_EQ(mapper.leftOut(), 1u);
    // Nothing received goes out again, not even to the device it came from.
    EXPECT_TRUE(device.read(1, 300ms).empty());
}

// Chooses without waiting for start-up first. When start-up then finishes, its own search must not
// replace the choice.
TEST_F(MapperKernelPortsTest, AChoiceMadeWhileStartUpStillLooksIsKept)
{
    const std::string device = test::virmidiPortName(*card, 1);
    MidiMapper mapper(programBackends());
    // The device can be chosen only once it is listed, so this polls for the entry instead of
    // calling waitForStartup, which would end the very phase under test.
    test::waitUntil([&] {
        const std::vector<Destination> list = mapper.destinations();
        return std::any_of(list.begin(), list.end(),
                           [&](const Destination &entry) { return entry.name == device; });
    });
    ASSERT_TRUE(mapper.chooseDestination(device).ok);
    mapper.waitForStartup();
    EXPECT_EQ(mapper.currentDestination().name, device);
}

} // namespace
} // namespace velbrin
