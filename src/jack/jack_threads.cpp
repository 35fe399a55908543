#include "jack/jack_threads.h"

#include "jack/jack_library.h"

#include <mutex>
#include <utility>

namespace velbrin {

namespace {

struct ThreadStart
{
    void *(*routine)(void *);
    void *arg;
    std::shared_ptr<std::atomic<bool>> ended;
};

// Set by the thread that asked libjack for the thread, read back by that same thread.
thread_local std::shared_ptr<std::atomic<bool>> t_lastStarted;

// Marks its thread ended as it goes, also when libjack ends the thread with pthread_exit or
// cancels it: both unwind the thread's stack.
struct EndMark
{
    std::atomic<bool> &ended;
    ~EndMark() { ended.store(true, std::memory_order_release); }
};

void *runJackThread(void *raw)
{
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart *>(raw));
    const EndMark mark{*start->ended};
    return start->routine(start->arg);
}

int startJackThread(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                    void *arg)
{
    auto start =
        std::make_unique<ThreadStart>(routine, arg, std::make_shared<std::atomic<bool>>(false));
    std::shared_ptr<std::atomic<bool>> ended = start->ended;
    const int result = pthread_create(thread, attributes, &runJackThread, start.get());
    if (result == 0) {
        static_cast<void>(start.release()); // the thread owns it now
        t_lastStarted = std::move(ended);
    }
    return result;
}

} // namespace

void watchJackThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const JackLibrary *jack = jackLibrary()) {
            jack->jack_set_thread_creator(&startJackThread);
        }
    });
}

ThreadEnded takeLastJackThreadStarted()
{
    return std::exchange(t_lastStarted, nullptr);
}

} // namespace velbrin
