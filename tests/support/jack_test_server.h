#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velbrin::test {

// A JACK server of the test's own: jackd in synchronous mode on the dummy driver (no sound
// card needed) under a name no other running test uses. While it runs, JACK_DEFAULT_SERVER
// names it, so every JACK client this process opens (the program's output, a
// JackMidiReceiver) lands on it, and JACK_NO_START_SERVER keeps libjack from starting any
// other. Stopped by process id.
//
// JACK2 has eight server slots per machine, and a server that dies without unregistering
// keeps its slot until a server of the same name starts. So the names come from a small
// fixed set, "velbrin-test-slot-0" to "-3", each claimed with a lock file for as long as
// its server runs (the lock goes with the process, however it ends): a server killed
// uncleanly leaves a slot that the next server of its name takes back.
//
// libjack names a client's notification socket after the client name and the user, not the
// server: two processes opening clients of the same name at the same moment disturb each
// other even on two servers. The program's output client is always "Velbrin", so tests that
// open it must not run at the same time: give them the CTest property RESOURCE_LOCK
// velbrin_jack_client.
class JackTestServer
{
public:
    // A real-time server runs its clients' process threads under SCHED_FIFO, as a musician's
    // does; the tests' default is without, so that a loaded machine only slows them.
    // How the server runs its cycles: waiting for every client (-S, the tests' default, so
    // that a loaded machine loses no cycle), or as JACK's default does, going on without a
    // client that is late, whose input of the cycles it missed is then gone.
    enum class Cycles
    {
        Synchronous,
        Asynchronous,
    };
    explicit JackTestServer(bool realtime = false, Cycles cycles = Cycles::Synchronous)
        : m_realtime(realtime), m_cycles(cycles)
    {
    }
    ~JackTestServer();
    JackTestServer(const JackTestServer &) = delete;
    JackTestServer &operator=(const JackTestServer &) = delete;

    static constexpr int kNameSlots = 4;

    // Claims a free name (waiting for one within `timeout`), starts jackd under it and waits
    // until `jack_wait -c` reports it running. False when no name comes free, or jackd ends or
    // does not answer within `timeout`; error() then says why and nothing is left running.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Stops the jackd process only, as when a user stops the server: JACK_DEFAULT_SERVER
    // keeps naming it, and restart brings it back under that name. Harmless when it is down.
    void kill();

    // Starts jackd again under the same name, after kill or while it runs, and waits only
    // until it takes connections: a program that was left without its server opens its
    // client again meanwhile, and no short-lived client may come and go during that open.
    // libjack 1.9.21 keeps, in the opening process, the wake-up of a client that leaves the
    // server while another opens there; a later client of that process given the same slot
    // then never runs, and stalls the server's graph. False as for start.
    bool restart(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Stops jackd (SIGTERM, SIGKILL after a grace period), reaps it and gives
    // JACK_DEFAULT_SERVER its former value; JACK_NO_START_SERVER stays set. Harmless when
    // nothing runs.
    void stop();

    // True when the server lists the port `portName` ("client:port"). Asked from a process of
    // its own, so it opens no JACK client in this one.
    bool listsPort(const std::string &portName) const;

    const std::string &name() const { return m_name; }
    const std::string &error() const { return m_error; }
    pid_t pid() const { return m_pid; }

private:
    enum class Readiness
    {
        Answers,   // `jack_wait -c` reports it running
        Listening, // its request socket takes connections; opens no JACK client
    };
    // Runs jackd under m_name and waits until it is ready as `readiness` says.
    bool launch(std::chrono::milliseconds timeout, Readiness readiness = Readiness::Answers);
    // True once `jack_wait -c` reports the server running.
    bool answers() const;
    // True once the server's request socket takes connections.
    bool listens() const;
    // Stops whatever started and keeps the reason for error().
    void fail(std::string reason);
    // Takes the first name whose lock file no other process holds; false when none comes
    // free within `timeout`.
    bool claimName(std::chrono::milliseconds timeout);
    // The same, looking once at the lock files in `folder`.
    bool claimFreeSlot(const std::filesystem::path &folder);

    bool m_realtime = false;
    Cycles m_cycles = Cycles::Synchronous;
    int m_nameLock = -1;
    std::string m_name;
    std::string m_logPath;
    std::string m_error;
    pid_t m_pid = -1;
    std::optional<std::string> m_previousServer;
};

} // namespace velbrin::test
