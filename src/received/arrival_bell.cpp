/*
 * Keeps a counter in an eventfd: ring() adds one, which makes the descriptor readable, and clear()
 * reads the counter back to zero, so one clear() answers however many rings came before it.
 */
#include "received/arrival_bell.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace velbrin {

ArrivalBell::ArrivalBell() : m_descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ArrivalBell::~ArrivalBell()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

void ArrivalBell::ring() const
{
    const std::uint64_t one = 1;
    // A full counter already rings.
    [[maybe_unused]] const ssize_t written = write(m_descriptor, &one, sizeof one);
}

void ArrivalBell::clear() const
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(m_descriptor, &count, sizeof count);
}

} // namespace velbrin
