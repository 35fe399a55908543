#pragma once

#include "ports/audio_host.h"
#include "ports/port_backend.h"

#include <memory>
#include <string>

namespace velbrin {

// The life of one of the program's MIDI clients, as the mapper leaves it to the backend: opening
// the client, noticing that its server went, closing what is left of it and opening it again
// when the server returns. The mapper only sees whether a client is there.
//
// Threads: the mapper's alone.
class BackendKeeper
{
public:
    virtual ~BackendKeeper() = default;
    BackendKeeper(const BackendKeeper &) = delete;
    BackendKeeper &operator=(const BackendKeeper &) = delete;

    // Opens the client when there is none, and lets go of one that is of no further use.
    virtual void refresh() = 0;
    // The client while it is open and alive; null otherwise.
    virtual std::shared_ptr<PortBackend> client() const = 0;
    // Why the client is not open, in a few words; empty while it is, and before the first try.
    virtual std::string openFailure() const = 0;
    // The client as the synthesizer's sound host, when it is one; null otherwise.
    virtual std::shared_ptr<AudioHost> audioHost() const = 0;
    // True when a client that is not open may become openable at any moment without a word
    // (a JACK server that starts): the mapper then looks for it often.
    virtual bool opensUnannounced() const = 0;

protected:
    BackendKeeper() = default;
};

} // namespace velbrin
