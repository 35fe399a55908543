#include "alsa/alsa_keeper.h"

#include "alsa/alsa_client.h"

namespace velbrin {

AlsaKeeper::~AlsaKeeper() = default;

void AlsaKeeper::refresh()
{
    if (!m_client) {
        m_client = AlsaClient::open(m_received, m_watch);
    }
}

std::shared_ptr<PortBackend> AlsaKeeper::client() const
{
    return m_client;
}

} // namespace velbrin
