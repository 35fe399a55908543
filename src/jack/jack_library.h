/*
 * Gives the program its calls into libjack through a table of function pointers filled at run
 * time. One macro list drives both halves: here it expands into the members of the table, and in
 * jack_library.cpp it goes to the resolver that looks the functions up, so a function added to the
 * list gets its member and its lookup together. The first call of jackLibrary() loads the table
 * and keeps the outcome, success or failure, for the rest of the process: a libjack installed
 * later is found only after a restart. Code that can run without JACK tests that pointer first;
 * code past that test uses jack().
 */
#pragma once

#include "jack/jack_api.h"
#include "ports/runtime_library.h"

namespace velbrin {

// The libjack functions the program's JACK client calls.
#define VELBRIN_JACK_FUNCTIONS(X)                                                                  \
    X(jack_client_open)                                                                            \
    X(jack_client_close)                                                                           \
    X(jack_activate)                                                                               \
    X(jack_set_process_callback)                                                                   \
    X(jack_on_shutdown)                                                                            \
    X(jack_set_port_registration_callback)                                                         \
    X(jack_set_client_registration_callback)                                                       \
    X(jack_set_port_connect_callback)                                                              \
    X(jack_get_client_name)                                                                        \
    X(jack_get_sample_rate)                                                                        \
    X(jack_get_buffer_size)                                                                        \
    X(jack_last_frame_time)                                                                        \
    X(jack_get_cycle_times)                                                                        \
    X(jack_get_time)                                                                               \
    X(jack_client_get_uuid)                                                                        \
    X(jack_get_client_name_by_uuid)                                                                \
    X(jack_port_by_id)                                                                             \
    X(jack_set_error_function)                                                                     \
    X(jack_set_info_function)                                                                      \
    X(jack_set_thread_creator)                                                                     \
    X(jack_port_register)                                                                          \
    X(jack_port_name)                                                                              \
    X(jack_port_by_name)                                                                           \
    X(jack_port_flags)                                                                             \
    X(jack_port_connected)                                                                         \
    X(jack_port_connected_to)                                                                      \
    X(jack_port_get_connections)                                                                   \
    X(jack_port_get_buffer)                                                                        \
    X(jack_get_ports)                                                                              \
    X(jack_free)                                                                                   \
    X(jack_connect)                                                                                \
    X(jack_disconnect)                                                                             \
    X(jack_midi_clear_buffer)                                                                      \
    X(jack_midi_event_reserve)                                                                     \
    X(jack_midi_get_event_count)                                                                   \
    X(jack_midi_event_get)                                                                         \
    X(jack_midi_max_event_size)                                                                    \
    X(jack_ringbuffer_create)                                                                      \
    X(jack_ringbuffer_free)                                                                        \
    X(jack_ringbuffer_write_space)                                                                 \
    X(jack_ringbuffer_write)                                                                       \
    X(jack_ringbuffer_read_space)                                                                  \
    X(jack_ringbuffer_peek)                                                                        \
    X(jack_ringbuffer_read_advance)                                                                \
    X(jack_ringbuffer_read)

// A table member: the function of its name, typed as jack_api.h declares it.
#define VELBRIN_JACK_MEMBER(name) decltype(&jack_api::name) name = nullptr;

// libjack, opened when the program first looks for a JACK server. Each member is the
// function of its name.
struct JackLibrary
{
    // Expands to one member per list entry: X(jack_free) becomes decltype(&jack_api::jack_free)
    // jack_free = nullptr; and so on down the list. The macro brings its own semicolon, so none
    // follows here. decltype only reads the type and never evaluates the address, so this line
    // alone does not make the linker look for the function. A name that jack_api does not declare
    // stops the build here, and a signature declared wrongly there would give a pointer of the
    // wrong type. Calls through a member look like plain calls, as in
    // library->jack_set_info_function(...).
    VELBRIN_JACK_FUNCTIONS(VELBRIN_JACK_MEMBER)
};

// The library, opened and silenced on the first call from any thread; nullptr when it is not
// installed or lacks a function.
const JackLibrary *jackLibrary();

// The library, for the code of a client that opened: it opens only when the library is there.
inline const JackLibrary &jack()
{
    // No check for nullptr here: when the library did not load, this dereference is undefined
    // behaviour, so a caller must already know that jackLibrary() returned a table. For a client
    // that opened, the loading is long done, and a call costs little more than the test whether
    // the static is initialised. Each call returns the same object, which is const and never
    // replaced, so the reference may be kept across calls and shared between threads.
    return *jackLibrary();
}

} // namespace velbrin
