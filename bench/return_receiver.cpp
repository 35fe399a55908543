// return_receiver NAME: a receiver in a process of its own, as a user's synthesizer or recorder
// is. Opens JACK client NAME with one MIDI input "in" on the default server and, once it runs,
// prints "port T"; at the first event that arrives it prints "byte T" and ends. T is
// CLOCK_MONOTONIC in nanoseconds, the clock of std::chrono::steady_clock, so the process that
// started it can set the times beside its own. jack_return starts it.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <semaphore.h>

namespace {

jack_port_t *input = nullptr;
std::atomic<long long> firstByte = 0;
sem_t arrived;

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The process callback: notes the cycle in which the first event came, and wakes main.
int process(jack_nframes_t frames, void *)
{
    if (firstByte.load(std::memory_order_relaxed) == 0 &&
        jack_midi_get_event_count(jack_port_get_buffer(input, frames)) > 0) {
        firstByte.store(monotonicNanoseconds(), std::memory_order_release);
        sem_post(&arrived);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *name = argc > 1 ? argv[1] : "return-receiver";
    sem_init(&arrived, 0, 0);
    jack_client_t *client = jack_client_open(name, JackNoStartServer, nullptr);
    if (client == nullptr) {
        std::fprintf(stderr, "return_receiver: no JACK server\n");
        return 1;
    }
    input = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (input == nullptr || jack_set_process_callback(client, process, nullptr) != 0 ||
        jack_activate(client) != 0) {
        std::fprintf(stderr, "return_receiver: the client did not start\n");
        jack_client_close(client);
        return 1;
    }
    std::printf("port %lld\n", monotonicNanoseconds());
    std::fflush(stdout);
    while (sem_wait(&arrived) != 0) {
    }
    std::printf("byte %lld\n", firstByte.load(std::memory_order_acquire));
    std::fflush(stdout);
    jack_client_close(client);
    return 0;
}
