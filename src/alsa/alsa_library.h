/*
 * Lists once, as an X-macro, the libasound functions the sequencer client calls, and derives from
 * that list a struct with a member for each. load() in alsa_library.cpp expands the same list to
 * resolve them when the library is opened, so a function is added or dropped by editing the list
 * alone. The ALSA header supplies the types and declarations at compile time, while the functions
 * themselves are looked up at run time. Callers go through alsaLibrary() and must test its pointer
 * before using a member. The outcome of the first call, failure included, holds until the program
 * ends, because it is kept in a static constant.
 */
#pragma once

#include "ports/runtime_library.h"

#include <alsa/asoundlib.h>

namespace velbrin {

// The libasound functions the program's ALSA sequencer client calls.
#define VELBRIN_ALSA_FUNCTIONS(X)                                                                  \
    X(snd_lib_error_set_handler)                                                                   \
    X(snd_seq_open)                                                                                \
    X(snd_seq_close)                                                                               \
    X(snd_seq_set_client_name)                                                                     \
    X(snd_seq_client_id)                                                                           \
    X(snd_seq_create_simple_port)                                                                  \
    X(snd_seq_poll_descriptors_count)                                                              \
    X(snd_seq_poll_descriptors)                                                                    \
    X(snd_seq_event_input)                                                                         \
    X(snd_seq_event_output_direct)                                                                 \
    X(snd_seq_drain_output)                                                                        \
    X(snd_seq_connect_to)                                                                          \
    X(snd_seq_connect_from)                                                                        \
    X(snd_seq_disconnect_to)                                                                       \
    X(snd_seq_disconnect_from)                                                                     \
    X(snd_seq_query_next_client)                                                                   \
    X(snd_seq_query_next_port)                                                                     \
    X(snd_seq_client_info_malloc)                                                                  \
    X(snd_seq_client_info_free)                                                                    \
    X(snd_seq_client_info_set_client)                                                              \
    X(snd_seq_client_info_get_client)                                                              \
    X(snd_seq_client_info_get_name)                                                                \
    X(snd_seq_client_info_get_type)                                                                \
    X(snd_seq_port_info_malloc)                                                                    \
    X(snd_seq_port_info_free)                                                                      \
    X(snd_seq_port_info_set_client)                                                                \
    X(snd_seq_port_info_set_port)                                                                  \
    X(snd_seq_port_info_get_addr)                                                                  \
    X(snd_seq_port_info_get_capability)                                                            \
    X(snd_seq_port_info_get_name)                                                                  \
    X(snd_seq_port_info_get_type)                                                                  \
    X(snd_seq_port_subscribe_malloc)                                                               \
    X(snd_seq_port_subscribe_free)                                                                 \
    X(snd_seq_port_subscribe_set_sender)                                                           \
    X(snd_seq_port_subscribe_set_dest)                                                             \
    X(snd_seq_get_port_subscription)                                                               \
    X(snd_midi_event_new)                                                                          \
    X(snd_midi_event_free)                                                                         \
    X(snd_midi_event_no_status)                                                                    \
    X(snd_midi_event_reset_encode)                                                                 \
    X(snd_midi_event_encode)                                                                       \
    X(snd_midi_event_decode)                                                                       \
    X(snd_seq_alloc_named_queue)                                                                   \
    X(snd_seq_control_queue)                                                                       \
    X(snd_seq_get_port_info)                                                                       \
    X(snd_seq_set_port_info)                                                                       \
    X(snd_seq_port_info_set_timestamping)                                                          \
    X(snd_seq_port_info_set_timestamp_real)                                                        \
    X(snd_seq_port_info_set_timestamp_queue)                                                       \
    X(snd_seq_set_client_pool_input)

// libasound, opened when the program first looks for the ALSA sequencer. Each member is the
// function of its name.
struct AlsaLibrary
{
    // Expands to one member for each name in the list. The entry snd_seq_close, for example, gives
    // a member snd_seq_close, reached through the pointer from alsaLibrary() just as load()
    // reaches snd_lib_error_set_handler. A libasound function that is not in the list has no
    // member here, so a call to it through this struct does not compile. Each added name is also a
    // new demand on the installed library: if that one function is missing, alsaLibrary() returns
    // nullptr and none of the others can be reached either. A function that only newer libraries
    // have therefore costs users of older ones the whole struct.
    VELBRIN_ALSA_FUNCTIONS(VELBRIN_LIBRARY_MEMBER)
};

// The library, opened and silenced on the first call from any thread; nullptr when it is not
// installed or lacks a function.
const AlsaLibrary *alsaLibrary();

} // namespace velbrin
