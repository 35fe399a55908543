/*
 * Opens the sequencer client through AlsaClient::open() and shares its ownership with whoever
 * calls client().
 */
#include "alsa/alsa_keeper.h"

#include "alsa/alsa_client.h"

namespace velbrin {

AlsaKeeper::~AlsaKeeper() = default;

void AlsaKeeper::refresh()
{
    // A failed try leaves m_client empty, so the next refresh() tries again; an open client is
    // never replaced.
    if (!m_client) {
        ClientOpening<AlsaClient> opening = AlsaClient::open(m_received, m_watch);
        m_client = std::move(opening.client);
        m_openFailure = std::move(opening.failure);
    }
}

std::shared_ptr<PortBackend> AlsaKeeper::client() const
{
    return m_client;
}

} // namespace velbrin
