#include "bytes.h"
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_audio_recorder.h"
#include "jack_midi_loop.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "realtime_watch.h"
#include "synth/render_ahead.h"
#include "synth/synth_output.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

const std::string kOwnOutput = std::string(kClientName) + ":" + kOutputPortName;
const std::string kOwnInput = std::string(kClientName) + ":" + kInputPortName;

// Runs `work` on a thread of its own under SCHED_FIFO.
void runRealtime(void (*work)())
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
    sched_param priority{};
    priority.sched_priority = 10;
    pthread_attr_setschedparam(&attributes, &priority);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void *job) -> void * {
                      reinterpret_cast<void (*)()>(job)();
                      return nullptr;
                  },
                  reinterpret_cast<void *>(work)),
              0)
        << "this machine does not allow real-time threads";
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// The watch itself: what a real-time thread allocates and locks is counted, what an ordinary
// thread does is not.
TEST(RealtimeWatch, CountsWhatARealtimeThreadDoesAndNothingElse)
{
    test::watchRealtimeThreads(true);
    const std::uint64_t before = test::realtimeLocksAndAllocations();
    std::thread([] {
        std::mutex mutex;
        const std::lock_guard lock(mutex);
        // Through a volatile pointer, or the compiler drops the pair.
        void *volatile block = std::malloc(16);
        std::free(block);
    }).join();
    EXPECT_EQ(test::realtimeLocksAndAllocations(), before);
    ASSERT_NO_FATAL_FAILURE(runRealtime([] {
        std::mutex mutex;
        const std::lock_guard lock(mutex);
        // Through a volatile pointer, or the compiler drops the pair.
        void *volatile block = std::malloc(16);
        std::free(block);
    }));
    test::watchRealtimeThreads(false);
    EXPECT_EQ(test::realtimeLocksAndAllocations(), before + 3);
}

// The program's JACK client in full use on a real-time server: Test messages going out, a
// keyboard's coming in, a routing tool looping the output into the input and the mapper
// undoing it, the destination changing back and forth. No process callback of this process
// locks or allocates meanwhile.
TEST(RealtimeThreads, ProcessCallbacksNeitherLockNorAllocate)
{
    test::JackTestServer server(true);
    ASSERT_TRUE(server.start()) << server.error();
    const std::string pid = std::to_string(getpid());
    test::JackMidiReceiver first;
    test::JackMidiReceiver second;
    test::JackMidiSender keys;
    ASSERT_TRUE(first.open("first-" + pid));
    ASSERT_TRUE(second.open("second-" + pid));
    ASSERT_TRUE(keys.open("keys-" + pid));
    const std::string firstPort = jackPortKey("first-" + pid + ":in");
    const std::string secondPort = jackPortKey("second-" + pid + ":in");
    MidiMapper mapper(programBackends(), {firstPort, {}});
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    ASSERT_TRUE(mapper.chooseSource(jackPortKey(keys.portName())).ok);
    // System Exclusive and clocks are logged too, so the input keeps them.
    mapper.setSystemLogging({true, true});

    test::watchRealtimeThreads(true);
    const std::uint64_t before = test::realtimeLocksAndAllocations();
    const Bytes noteOn{0x90, 0x3C, 0x64};
    for (int round = 0; round < 200; ++round) {
        mapper.write(noteOn);
        keys.send({0x80, 0x3C, 0x00});
        if (round % 10 == 0) {
            // A SysEx in two events with a clock between them.
            keys.send({0xF0, 0x7E, 0x7F});
            keys.send({0xF8});
            keys.send({0x06, 0x01, 0xF7});
        }
        if (round % 50 == 25) {
            mapper.requestDestination(round % 100 == 25 ? secondPort : firstPort);
        }
        if (round == 100) {
            test::outputOf({"jack_connect", kOwnOutput, kOwnInput});
        }
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(keys.waitUntilSent(5s));
    // One message more, after the loop is long undone: once it is in, the process callbacks
    // have had everything sent before it.
    const Bytes last{0xF0, 0x7D, 0x01, 0xF7};
    keys.send(last);
    std::vector<ReceivedMessage> received;
    EXPECT_TRUE(test::waitUntil([&] {
        mapper.takeReceived(received);
        return !received.empty() && received.back().bytes == last;
    }));
    test::watchRealtimeThreads(false);
    EXPECT_EQ(test::realtimeLocksAndAllocations(), before);

    mapper.takeReceived(received);
    EXPECT_GT(received.size(), 100u) << "the keyboard's messages did not come in";
    const auto sysEx = std::count_if(received.begin(), received.end(), [](const auto &message) {
        return message.bytes == Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    });
    EXPECT_GT(sysEx, 10) << "the SysEx messages did not come in whole";
    EXPECT_FALSE(first.waitForMessages(1, 0ms).empty());
    EXPECT_FALSE(second.waitForMessages(1, 0ms).empty());
}

// A round trip through a loop client on a real-time server: the program's process callback
// stamps every departure and arrival, and neither locks nor allocates meanwhile.
TEST(RealtimeThreads, RoundTripStampsNeitherLockNorAllocate)
{
    test::JackTestServer server(true);
    ASSERT_TRUE(server.start()) << server.error();
    test::JackMidiLoop loop;
    ASSERT_TRUE(loop.open({}));
    MidiMapper mapper(programBackends(), {jackPortKey(loop.inputName()), {}});
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    ASSERT_TRUE(mapper.chooseSource(jackPortKey(loop.outputName())).ok);

    test::watchRealtimeThreads(true);
    const std::uint64_t before = test::realtimeLocksAndAllocations();
    mapper.timeArrivals(true);
    constexpr std::size_t kMessages = 200;
    for (std::size_t number = 0; number < kMessages; ++number) {
        // A numbered System Exclusive message of the non-commercial ID.
        const Bytes message{0xF0, 0x7D, 0x52, 0x54,
                            0x00, 0x00, 0x00, static_cast<std::uint8_t>(number & 0x7F),
                            0xF7};
        EXPECT_EQ(mapper.writeTimed(message), kMidiOk);
        std::this_thread::sleep_for(1ms);
    }
    ClientTimings timings;
    EXPECT_TRUE(test::waitUntil([&] {
        mapper.takeTimings(timings);
        return timings.sent.size() == kMessages && timings.arrivals.size() >= kMessages;
    }));
    mapper.timeArrivals(false);
    test::watchRealtimeThreads(false);
    EXPECT_EQ(test::realtimeLocksAndAllocations(), before);
    EXPECT_EQ(timings.sent.size(), kMessages);
    EXPECT_EQ(timings.arrivals.size(), kMessages);
}

// The built-in synthesizer playing through the program's JACK process callback while notes
// come and go and a routing tool moves its outputs: heard, and no lock or allocation on a
// real-time thread meanwhile. (Debian's FluidSynth allocates in every render call, so it
// renders on a thread of its own, real-time but waited for by no callback, and this catches it
// should it run in the callback again.)
TEST(RealtimeThreads, SynthesizerRendersWithoutLockingOrAllocating)
{
    test::JackTestServer server(true);
    ASSERT_TRUE(server.start()) << server.error();
    StartupChoice synthOnly;
    synthOnly.onlyKind = DestinationKind::Synthesizer;
    MidiMapper mapper(programBackends(), synthOnly);
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    const std::shared_ptr<SynthOutput> synth = mapper.synthesizer();
    ASSERT_NE(synth, nullptr);
    ASSERT_TRUE(synth->waitForSoundFont());
    ASSERT_EQ(synth->audioDriver(), "jack");
    // The one real-time thread the watch leaves out is the render thread, and it is real-time.
    int renderPolicy = -1;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == kRenderThreadName) {
            renderPolicy = sched_getscheduler(std::stoi(task.path().filename().string()));
        }
    }
    EXPECT_EQ(renderPolicy, SCHED_FIFO) << "no render thread under real-time scheduling";
    test::JackAudioRecorder recorder;
    ASSERT_TRUE(recorder.open());
    ASSERT_TRUE(test::waitUntil([&] { return recorder.listenTo(kClientName); }, 10s));
    const std::string ownLeft = std::string(kClientName) + ":" + kSynthLeftPortName;

    test::watchRealtimeThreads(true);
    const std::uint64_t before = test::realtimeLocksAndAllocations();
    for (std::uint8_t key = 48; key < 72; ++key) {
        mapper.write(Bytes{0x90, key, 0x64});
        std::this_thread::sleep_for(20ms);
        mapper.write(Bytes{0x80, static_cast<std::uint8_t>(key - 1), 0x00});
        if (key == 60) {
            test::outputOf({"jack_disconnect", ownLeft, "system:playback_1"});
        }
    }
    const double heard = test::rms(recorder.record(200ms));
    test::watchRealtimeThreads(false);
    EXPECT_EQ(test::realtimeLocksAndAllocations(), before);
    EXPECT_GT(heard, 0.001) << "the synthesizer was not heard";
}

} // namespace
} // namespace velbrin
