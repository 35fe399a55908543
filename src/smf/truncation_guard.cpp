#include "smf/truncation_guard.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace velbrin {

namespace {

// One watched mapping. The signal handler only reads `begin` and `end` and sets `cutShort`,
// all lock-free atomics, so it may run on any thread at any moment.
struct WatchedMapping
{
    std::atomic<std::uintptr_t> begin = 0; // 0: the slot is free
    std::atomic<std::uintptr_t> end = 0;
    std::atomic<bool> cutShort = false;
};

std::array<WatchedMapping, TruncationGuard::kMaxGuards> watched;
std::atomic<std::uintptr_t> pageMask = 0;
struct sigaction previousAction = {};

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (WatchedMapping &mapping : watched) {
        const std::uintptr_t begin = mapping.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = mapping.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end) {
            continue;
        }
        // Every later page is past the end as well: replace them all at once. mmap is safe
        // in a signal handler; the faulting read then runs again and finds zeros.
        const std::uintptr_t page = address & pageMask.load(std::memory_order_relaxed);
        if (mmap(reinterpret_cast<void *>(page), end - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            mapping.cutShort.store(true, std::memory_order_release);
            return;
        }
    }
    // Not a watched mapping: whoever handled SIGBUS before handles it, by default by ending
    // the process when the read runs again.
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN &&
        previousAction.sa_handler != nullptr) {
        previousAction.sa_handler(signal);
        return;
    }
    std::signal(SIGBUS, SIG_DFL);
}

void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pageMask.store(~(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

} // namespace

TruncationGuard::TruncationGuard(std::span<const std::uint8_t> mapping)
{
    if (mapping.empty()) {
        return;
    }
    installHandler();
    for (std::size_t slot = 0; slot < watched.size(); ++slot) {
        std::uintptr_t free = 0;
        const auto begin = reinterpret_cast<std::uintptr_t>(mapping.data());
        // Claim the slot by its end first, so the handler never sees a begin without its end.
        if (watched[slot].end.compare_exchange_strong(free, begin + mapping.size(),
                                                      std::memory_order_acq_rel)) {
            watched[slot].cutShort.store(false, std::memory_order_relaxed);
            watched[slot].begin.store(begin, std::memory_order_release);
            m_slot = static_cast<int>(slot);
            return;
        }
    }
}

TruncationGuard::~TruncationGuard()
{
    if (m_slot >= 0) {
        WatchedMapping &mapping = watched[static_cast<std::size_t>(m_slot)];
        mapping.begin.store(0, std::memory_order_release);
        mapping.end.store(0, std::memory_order_release);
    }
}

bool TruncationGuard::cutShort() const
{
    return m_slot >= 0 &&
           watched[static_cast<std::size_t>(m_slot)].cutShort.load(std::memory_order_acquire);
}

} // namespace velbrin
