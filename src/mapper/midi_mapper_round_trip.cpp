// The round trip's way through the mapper: a timed message goes out of the current
// destination's client only, so nothing else reaches the path while it is measured.
#include "mapper/midi_mapper.h"

namespace velbrin {

std::shared_ptr<PortBackend> MidiMapper::destinationClient() const
{
    const std::lock_guard lock(m_mutex);
    if (m_state != DestinationState::Connected) {
        return nullptr;
    }
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        if (backend->client && backend->client->destinationKind() == m_current.kind) {
            return backend->client;
        }
    }
    return nullptr;
}

MidiResult MidiMapper::writeTimed(std::span<const std::uint8_t> message)
{
    const std::shared_ptr<PortBackend> client = destinationClient();
    // The ALSA client encodes timed messages with write()'s encoder.
    const std::lock_guard writing(m_writeMutex);
    return client ? client->writeTimed(message) : kMidiSendFailed;
}

void MidiMapper::timeArrivals(bool on)
{
    m_roundTripRunning.store(on, std::memory_order_release);
    std::vector<std::shared_ptr<PortBackend>> clients;
    {
        const std::lock_guard lock(m_mutex);
        for (const std::unique_ptr<Backend> &backend : m_backends) {
            clients.push_back(backend->client);
        }
    }
    for (const std::shared_ptr<PortBackend> &client : clients) {
        if (client) {
            client->timeArrivals(on);
        }
    }
}

void MidiMapper::takeTimings(ClientTimings &out)
{
    if (const std::shared_ptr<PortBackend> client = destinationClient()) {
        client->takeTimings(out);
    }
}

} // namespace velbrin
