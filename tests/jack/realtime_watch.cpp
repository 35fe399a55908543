#include "realtime_watch.h"

#include "synth/render_ahead.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void __libc_free(void *block);
}

namespace {

std::atomic<bool> watching = false;
std::atomic<std::uint64_t> caught = 0;

// True on the synthesizer's render thread: real-time too, but no process callback waits for it,
// and the allocations FluidSynth makes in every render call are why it exists.
bool onRenderThread()
{
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    return std::strcmp(name, velbrin::kRenderThreadName) == 0;
}

// Counts one call when the watch is on and the calling thread runs under real-time scheduling.
void note()
{
    if (watching.load(std::memory_order_relaxed)) {
        const int policy = sched_getscheduler(0);
        if ((policy == SCHED_FIFO || policy == SCHED_RR) && !onRenderThread()) {
            caught.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

using MutexLock = int (*)(pthread_mutex_t *);

MutexLock realMutexLock()
{
    static const auto real = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}

} // namespace

extern "C" {

void *malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size)
{
    note();
    return __libc_realloc(block, size);
}

void free(void *block)
{
    if (block != nullptr) {
        note();
    }
    __libc_free(block);
}

int pthread_mutex_lock(pthread_mutex_t *mutex)
{
    note();
    return realMutexLock()(mutex);
}

} // extern "C"

namespace velbrin::test {

void watchRealtimeThreads(bool on)
{
    realMutexLock(); // looked up now, not first on a watched thread
    watching.store(on, std::memory_order_relaxed);
}

std::uint64_t realtimeLocksAndAllocations()
{
    return caught.load(std::memory_order_relaxed);
}

} // namespace velbrin::test
