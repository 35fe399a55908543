// The program's own declarations of libjack's interface (midi_out/jack_api.h), checked against
// JACK's headers when the tests are built: a value, a layout or a function type that differs
// stops the build. Nothing here runs.
#include "jack/jack_api.h"
#include "jack/jack_library.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <jack/session.h>
#include <jack/thread.h>

#include <cstddef>
#include <type_traits>

namespace {

// The type in the program's declarations that stands for JACK's type T.
template <typename T> struct Ours
{
    using type = T;
};
template <typename T> using OursOf = typename Ours<T>::type;

template <> struct Ours<::jack_client_t>
{
    using type = velbrin::jack_client_t;
};
template <> struct Ours<::jack_port_t>
{
    using type = velbrin::jack_port_t;
};
template <> struct Ours<::jack_ringbuffer_t>
{
    using type = velbrin::jack_ringbuffer_t;
};
template <> struct Ours<::jack_midi_event_t>
{
    using type = velbrin::jack_midi_event_t;
};
template <> struct Ours<::jack_options_t>
{
    using type = velbrin::jack_options_t;
};
template <> struct Ours<::jack_status_t>
{
    using type = velbrin::jack_status_t;
};
template <typename T> struct Ours<T *>
{
    using type = OursOf<T> *;
};
template <typename T> struct Ours<const T>
{
    using type = const OursOf<T>;
};
template <typename R, typename... A> struct Ours<R(A...)>
{
    using type = OursOf<R>(OursOf<A>...);
};
template <typename R, typename... A> struct Ours<R(A..., ...)>
{
    using type = OursOf<R>(OursOf<A>..., ...);
};

// Each function the program opens has the type JACK's headers give it.
#define VELBRIN_CHECK_JACK_FUNCTION(name)                                                          \
    static_assert(std::is_same_v<OursOf<decltype(::name)>, decltype(velbrin::jack_api::name)>,     \
                  #name " is declared otherwise than in JACK's headers");
VELBRIN_JACK_FUNCTIONS(VELBRIN_CHECK_JACK_FUNCTION)

// Each value the program passes or reads is JACK's.
#define VELBRIN_CHECK_JACK_VALUE(name)                                                             \
    static_assert(static_cast<int>(velbrin::name) == static_cast<int>(::name));
VELBRIN_CHECK_JACK_VALUE(JackNoStartServer)
VELBRIN_CHECK_JACK_VALUE(JackUseExactName)
VELBRIN_CHECK_JACK_VALUE(JackFailure)
VELBRIN_CHECK_JACK_VALUE(JackNameNotUnique)
VELBRIN_CHECK_JACK_VALUE(JackServerFailed)
VELBRIN_CHECK_JACK_VALUE(JackServerError)
VELBRIN_CHECK_JACK_VALUE(JackPortIsInput)
VELBRIN_CHECK_JACK_VALUE(JackPortIsOutput)
VELBRIN_CHECK_JACK_VALUE(JackPortIsPhysical)
VELBRIN_CHECK_JACK_VALUE(JackPortIsTerminal)
static_assert(std::is_same_v<velbrin::jack_nframes_t, ::jack_nframes_t>);
static_assert(std::is_same_v<velbrin::jack_time_t, ::jack_time_t>);
static_assert(std::is_same_v<velbrin::jack_port_id_t, ::jack_port_id_t>);
static_assert(std::is_same_v<velbrin::jack_midi_data_t, ::jack_midi_data_t>);
static_assert(std::is_same_v<velbrin::jack_default_audio_sample_t, ::jack_default_audio_sample_t>);
static_assert(sizeof(velbrin::jack_midi_event_t) == sizeof(::jack_midi_event_t));
static_assert(offsetof(velbrin::jack_midi_event_t, time) == offsetof(::jack_midi_event_t, time));
static_assert(offsetof(velbrin::jack_midi_event_t, size) == offsetof(::jack_midi_event_t, size));
static_assert(offsetof(velbrin::jack_midi_event_t, buffer) ==
              offsetof(::jack_midi_event_t, buffer));

constexpr bool sameText(const char *a, const char *b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
static_assert(sameText(velbrin::kJackMidiType, JACK_DEFAULT_MIDI_TYPE));
static_assert(sameText(velbrin::kJackAudioType, JACK_DEFAULT_AUDIO_TYPE));

} // namespace
