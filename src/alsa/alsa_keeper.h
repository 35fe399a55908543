#pragma once

#include "ports/backend_keeper.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"

#include <memory>
#include <string>

namespace velbrin {

class AlsaClient;

// The program's ALSA sequencer client: opened as soon as the sequencer can be reached, and
// kept; the sequencer does not go away under a client.
class AlsaKeeper final : public BackendKeeper
{
public:
    // The client hands what it receives to `received` and wakes `watch`; both outlive the
    // keeper.
    AlsaKeeper(ReceivedQueue &received, const GraphWatch &watch)
        : m_received(received), m_watch(watch)
    {
    }
    ~AlsaKeeper() override;

    void refresh() override;
    std::shared_ptr<PortBackend> client() const override;
    std::string openFailure() const override { return m_openFailure; }
    // The sequencer carries no sound.
    std::shared_ptr<AudioHost> audioHost() const override { return nullptr; }
    // A machine without a sequencer does not get one later.
    bool opensUnannounced() const override { return false; }

private:
    ReceivedQueue &m_received;
    const GraphWatch &m_watch;
    std::shared_ptr<AlsaClient> m_client;
    std::string m_openFailure; // of the last try
};

} // namespace velbrin
