// sysex_send_bench jack [KIB] | alsa [KIB]: sends a list of System Exclusive messages through
// the mapper's sender, as the System Exclusive window does, and prints what came out.
//   jack: KIB (1024 unless told) KiB in messages of 2,048 bytes at full speed to a real JACK
//         receiver on a server of the bench's own; how long the list took and whether every
//         byte arrived in order; then the list again, cancelled an eighth of the way: how soon
//         the sender stopped.
//   alsa: KIB (64 unless told) KiB in messages of 256 bytes at a cable's pace to a virtual MIDI
//         device (snd-virmidi), read from its raw side; the bytes a second against a cable's
//         3,125. Runs where the kernel's sequencer is: bash scripts/alsa-vm.sh
//         build/bench/sysex_send_bench alsa
#include "jack/jack_port_key.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "virmidi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// `count` messages of `length` bytes under the non-commercial ID 7D, each told apart by its
// data bytes.
std::vector<Bytes> nonCommercialList(std::size_t count, std::size_t length)
{
    std::vector<Bytes> list;
    for (std::size_t n = 0; n < count; ++n) {
        Bytes message{0xF0, 0x7D};
        while (message.size() + 1 < length) {
            message.push_back(static_cast<std::uint8_t>((n * 31 + message.size()) & 0x7F));
        }
        message.push_back(0xF7);
        list.push_back(std::move(message));
    }
    return list;
}

// Waits until the mapper's sender has ended the list; false when it did not end well.
bool waitForTheEnd(const velbrin::MidiMapper &mapper)
{
    while (mapper.sendingProgress().state == velbrin::SendingState::Going) {
        std::this_thread::sleep_for(1ms);
    }
    const velbrin::SendingProgress end = mapper.sendingProgress();
    if (end.state != velbrin::SendingState::Done) {
        std::printf("the list ended after %zu of %zu messages: %s\n", end.messagesSent,
                    end.messageCount, end.why.c_str());
        return false;
    }
    return true;
}

double seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The same list once more, cancelled a moment after it began: how soon the sender stopped, and
// whether what went out was the list's first messages, whole.
bool cancelRun(velbrin::MidiMapper &mapper, velbrin::test::JackMidiReceiver &receiver,
               const std::vector<Bytes> &list)
{
    const std::size_t before = receiver.waitForMessages(0, 0ms).size();
    mapper.startSending(list, velbrin::Pacing{});
    while (mapper.sendingProgress().messagesSent < list.size() / 8) {
        std::this_thread::sleep_for(100us);
    }
    const Clock::time_point asked = Clock::now();
    mapper.cancelSending();
    while (mapper.sendingProgress().state == velbrin::SendingState::Going) {
        std::this_thread::sleep_for(100us);
    }
    const Clock::time_point stopped = Clock::now();
    const velbrin::SendingProgress end = mapper.sendingProgress();
    std::this_thread::sleep_for(500ms); // what was queued leaves in the next cycles
    const std::vector<Bytes> all = receiver.waitForMessages(0, 0ms);
    const std::vector<Bytes> arrived(all.begin() + static_cast<long>(before), all.end());
    const bool whole = arrived.size() == end.messagesSent &&
                       std::equal(arrived.begin(), arrived.end(), list.begin());
    std::printf("cancelled after %zu of %zu messages, %.2f ms after Cancel; what arrived is the "
                "first %zu, whole and in order: %s\n",
                end.messagesSent, list.size(),
                std::chrono::duration<double, std::milli>(stopped - asked).count(), arrived.size(),
                whole ? "yes" : "NO");
    return whole && end.state == velbrin::SendingState::Cancelled;
}

int jackRun(std::size_t kib)
{
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::printf("no JACK server: %s\n", server.error().c_str());
        return 1;
    }
    const std::string receiverName = "sysex-send-bench";
    velbrin::test::JackMidiReceiver receiver;
    if (!receiver.open(receiverName)) {
        std::printf("the receiver did not open\n");
        return 1;
    }
    velbrin::MidiMapper mapper(velbrin::programBackends(),
                               {velbrin::jackPortKey(receiverName + ":in"), {}});
    if (mapper.waitForStartup() != velbrin::kMidiOk) {
        std::printf("the mapper did not reach the receiver\n");
        return 1;
    }
    const std::vector<Bytes> list = nonCommercialList(kib / 2, 2048);
    const Clock::time_point start = Clock::now();
    mapper.startSending(list, velbrin::Pacing{});
    const bool ended = waitForTheEnd(mapper);
    const Clock::time_point sent = Clock::now();
    const std::vector<Bytes> arrived = receiver.waitForMessages(list.size(), 60s);
    const Clock::time_point end = Clock::now();
    std::printf("%zu KiB in %zu messages of 2048 bytes at full speed to a JACK receiver\n", kib,
                list.size());
    std::printf("handed out in %.3f s, all arrived after %.3f s (%.0f KiB/s)\n",
                seconds(sent - start), seconds(end - start), kib / seconds(end - start));
    const bool whole = arrived == list;
    std::printf("every byte in order: %s (%zu of %zu messages arrived)\n", whole ? "yes" : "NO",
                arrived.size(), list.size());
    const bool cancelledWhole = cancelRun(mapper, receiver, list);
    receiver.close();
    server.stop();
    return ended && whole && cancelledWhole ? 0 : 1;
}

int alsaRun(std::size_t kib)
{
    const std::optional<int> card = velbrin::test::virmidiCard();
    if (!card) {
        std::printf("no virtual MIDI card here (modprobe snd-virmidi)\n");
        return 1;
    }
    velbrin::test::RawMidiDevice device(*card, 1);
    velbrin::MidiMapper mapper(velbrin::programBackends());
    mapper.waitForStartup();
    if (!device.opened() ||
        !mapper.chooseDestination(velbrin::test::virmidiPortName(*card, 1)).ok) {
        std::printf("the virtual device could not be chosen\n");
        return 1;
    }
    const std::vector<Bytes> list = nonCommercialList(kib * 4, 256);
    Bytes expected;
    for (const Bytes &message : list) {
        expected.insert(expected.end(), message.begin(), message.end());
    }
    // When each byte came off the raw side, read on a thread of its own.
    Bytes got;
    std::vector<Clock::time_point> when;
    std::thread reader([&] {
        const Clock::time_point deadline = Clock::now() + velbrin::cableTime(expected.size()) * 2;
        while (got.size() < expected.size() && Clock::now() < deadline) {
            const Bytes piece = device.read(1, 20ms);
            got.insert(got.end(), piece.begin(), piece.end());
            when.insert(when.end(), piece.size(), Clock::now());
        }
    });
    mapper.startSending(list, velbrin::Pacing{true, 0ms});
    const bool ended = waitForTheEnd(mapper);
    reader.join();
    const bool whole = got == expected;
    std::printf("%zu KiB in %zu messages of 256 bytes at a cable's pace to %s\n", kib, list.size(),
                velbrin::test::virmidiPortText(*card, 1).c_str());
    std::printf("every byte in order: %s (%zu of %zu bytes)\n", whole ? "yes" : "NO", got.size(),
                expected.size());
    if (got.size() > 256) {
        // From the first byte of the first message to the first of the last: all messages
        // but the last went by in that time.
        const std::size_t lastStart = got.size() - 256;
        const double rate = static_cast<double>(lastStart) / seconds(when[lastStart] - when[0]);
        std::printf("%.1f bytes a second; a cable carries %lld (%+.2f %%)\n", rate,
                    static_cast<long long>(velbrin::kCableBytesPerSecond),
                    (rate / velbrin::kCableBytesPerSecond - 1) * 100);
    }
    return ended && whole ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool alsa = argc > 1 && std::strcmp(argv[1], "alsa") == 0;
    const std::size_t kib =
        argc > 2 ? std::strtoul(argv[2], nullptr, 10) : (alsa ? std::size_t{64} : 1024);
    return alsa ? alsaRun(kib) : jackRun(kib);
}
