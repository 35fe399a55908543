/*
 * Gives the compiler the types, bit values and signatures with which the client opens itself,
 * registers ports, moves MIDI events and fills ring buffers through libjack. Handles are pointers
 * to types left incomplete, so the program can only pass them back to the library. The constants,
 * the event struct and the signatures must agree with the library's binary interface, because a
 * function found by name at run time gets no check of its arguments.
 */
#pragma once

// The part of libjack's C interface that the program calls, declared here so that the program
// builds without JACK's development files: libjack is opened at run time (jack_library.h),
// and its interface has kept these types, values and functions since JACK 1. They live in the
// program's namespace, apart from <jack/jack.h> should a file include both; the tests check
// them against JACK's own headers (tests/midi_out/jack_api_check.cpp).
//
// The functions are declared and never defined: jack_library.h takes only their types, and
// looks each one up in the library.
#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace velbrin::jack_api {

// Three distinct incomplete types: a port passed where a client is wanted does not compile, as it
// would with void pointers.
struct Client;
struct Port;
struct RingBuffer;

} // namespace velbrin::jack_api

namespace velbrin {

using jack_client_t = jack_api::Client;
using jack_port_t = jack_api::Port;
using jack_ringbuffer_t = jack_api::RingBuffer;
using jack_nframes_t = std::uint32_t;
using jack_time_t = std::uint64_t; // microseconds
using jack_port_id_t = std::uint32_t;
using jack_midi_data_t = unsigned char;
using jack_default_audio_sample_t = float;

// Bits to be combined. Joining two gives an int, so the caller casts back: JackNoStartServer |
// JackUseExactName is 0x03, which no enumerator names.
enum JackOptions
{
    JackNullOption = 0x00,
    JackNoStartServer = 0x01,
    JackUseExactName = 0x02,
};
using jack_options_t = JackOptions;

// Bits that can be set together, so they are tested with & and not compared. A status of 0x11
// holds JackServerFailed and ends the client's search for a name; 0x21 does not, and the next name
// is tried.
enum JackStatus
{
    JackFailure = 0x01,
    JackNameNotUnique = 0x04,
    JackServerFailed = 0x10,
    JackServerError = 0x20,
};
using jack_status_t = JackStatus;

// Directions are seen from the port's owner: a destination for MIDI is another client's input
// port. As a filter for jack_get_ports the bits must all be present, so JackPortIsInput |
// JackPortIsPhysical, 0x5, finds playback ports of devices only.
enum JackPortFlags
{
    JackPortIsInput = 0x1,
    JackPortIsOutput = 0x2,
    JackPortIsPhysical = 0x4,
    JackPortIsTerminal = 0x10,
};

// The port types, as JACK_DEFAULT_MIDI_TYPE and JACK_DEFAULT_AUDIO_TYPE name them.
inline constexpr const char *kJackMidiType = "8 bit raw midi";
inline constexpr const char *kJackAudioType = "32 bit float mono audio";

// The library fills this struct through a pointer, so the order and types of its fields are part
// of the binary interface.
struct jack_midi_event_t
{
    // Frames from the start of the cycle, not a running clock: at 48 kHz a time of 96 lies 2000
    // microseconds into the cycle.
    jack_nframes_t time;
    std::size_t size;
    // Points into the port's buffer, which holds only for the current cycle; bytes needed later
    // must be copied out.
    jack_midi_data_t *buffer;
};

using JackProcessCallback = int (*)(jack_nframes_t frames, void *arg);
using JackShutdownCallback = void (*)(void *arg);
using JackPortRegistrationCallback = void (*)(jack_port_id_t port, int registered, void *arg);
using JackClientRegistrationCallback = void (*)(const char *name, int registered, void *arg);
using JackPortConnectCallback = void (*)(jack_port_id_t a, jack_port_id_t b, int connected,
                                         void *arg);
using JackMessageFunction = void (*)(const char *message);
using jack_thread_creator_t = int (*)(pthread_t *thread, const pthread_attr_t *attributes,
                                      void *(*routine)(void *), void *arg);

namespace jack_api {

jack_client_t *jack_client_open(const char *name, jack_options_t options, jack_status_t *status,
                                ...);
int jack_client_close(jack_client_t *client);
int jack_activate(jack_client_t *client);
char *jack_get_client_name(jack_client_t *client);
// The uuid and the name looked up by it are allocated for the caller, who releases each with
// jack_free; jack_get_client_name's result is not the caller's to free.
char *jack_client_get_uuid(jack_client_t *client);
char *jack_get_client_name_by_uuid(jack_client_t *client, const char *uuid);
jack_nframes_t jack_get_sample_rate(jack_client_t *client);
jack_nframes_t jack_last_frame_time(const jack_client_t *client);
int jack_get_cycle_times(const jack_client_t *client, jack_nframes_t *currentFrames,
                         jack_time_t *currentMicros, jack_time_t *nextMicros, float *periodMicros);
jack_time_t jack_get_time();
jack_nframes_t jack_get_buffer_size(jack_client_t *client);
void jack_free(void *pointer);

// The callbacks are set before jack_activate, since from then on the library's threads may call
// them with `arg`.
int jack_set_process_callback(jack_client_t *client, JackProcessCallback callback, void *arg);
void jack_on_shutdown(jack_client_t *client, JackShutdownCallback callback, void *arg);
int jack_set_port_registration_callback(jack_client_t *client,
                                        JackPortRegistrationCallback callback, void *arg);
int jack_set_client_registration_callback(jack_client_t *client,
                                          JackClientRegistrationCallback callback, void *arg);
int jack_set_port_connect_callback(jack_client_t *client, JackPortConnectCallback callback,
                                   void *arg);
void jack_set_error_function(JackMessageFunction function);
void jack_set_info_function(JackMessageFunction function);
void jack_set_thread_creator(jack_thread_creator_t creator);

// The buffer size counts only for port types that are not built in; the MIDI and audio types here
// take 0.
jack_port_t *jack_port_register(jack_client_t *client, const char *name, const char *type,
                                unsigned long flags, unsigned long bufferSize);
const char *jack_port_name(const jack_port_t *port);
jack_port_t *jack_port_by_name(jack_client_t *client, const char *name);
jack_port_t *jack_port_by_id(jack_client_t *client, jack_port_id_t id);
int jack_port_flags(const jack_port_t *port);
int jack_port_connected(const jack_port_t *port);
int jack_port_connected_to(const jack_port_t *port, const char *name);
// Like jack_get_ports, returns an array ended by a null pointer, or null when there is nothing to
// list. One jack_free releases the array; the names are not freed one by one.
const char **jack_port_get_connections(const jack_port_t *port);
void *jack_port_get_buffer(jack_port_t *port, jack_nframes_t frames);
const char **jack_get_ports(jack_client_t *client, const char *namePattern, const char *typePattern,
                            unsigned long flags);
// Returns EEXIST when the two ports are already joined, which the client takes as success.
int jack_connect(jack_client_t *client, const char *source, const char *destination);
int jack_disconnect(jack_client_t *client, const char *source, const char *destination);

// An output buffer must be cleared in each cycle before events are reserved in it, or old contents
// would go out again.
void jack_midi_clear_buffer(void *buffer);
// Returns null when the event does not fit. Events must be reserved in order of time; the client
// gives them all time 0 and so keeps the queue's order.
jack_midi_data_t *jack_midi_event_reserve(void *buffer, jack_nframes_t time, std::size_t size);
std::uint32_t jack_midi_get_event_count(void *buffer);
int jack_midi_event_get(jack_midi_event_t *event, void *buffer, std::uint32_t index);
std::size_t jack_midi_max_event_size(void *buffer);

// One reading and one writing thread can share a ring without a lock. The size is rounded up to a
// power of two and one byte stays free: a ring of 65536 bytes holds at most 65535.
jack_ringbuffer_t *jack_ringbuffer_create(std::size_t size);
void jack_ringbuffer_free(jack_ringbuffer_t *buffer);
std::size_t jack_ringbuffer_write_space(const jack_ringbuffer_t *buffer);
// May write less than `count` when room is short, so a record that must stay whole needs its space
// checked first.
std::size_t jack_ringbuffer_write(jack_ringbuffer_t *buffer, const char *source, std::size_t count);
std::size_t jack_ringbuffer_read_space(const jack_ringbuffer_t *buffer);
// Copies without consuming, so a reader can look at what waits and leave it there;
// jack_ringbuffer_read_advance then drops it.
std::size_t jack_ringbuffer_peek(jack_ringbuffer_t *buffer, char *destination, std::size_t count);
void jack_ringbuffer_read_advance(jack_ringbuffer_t *buffer, std::size_t count);
std::size_t jack_ringbuffer_read(jack_ringbuffer_t *buffer, char *destination, std::size_t count);

} // namespace jack_api

} // namespace velbrin
