#pragma once

#include <cstdint>

namespace velbrin::test {

// Counts the allocations and mutex locks that threads under real-time scheduling (SCHED_FIFO
// or SCHED_RR) of this process make while the watch is on. A real-time JACK server runs every
// client's process callback on such a thread, so the count catches what a callback must never
// do. The synthesizer's render thread (kRenderThreadName) is real-time too, but no callback
// waits for it, and FluidSynth allocates in every render call: it is not counted. The test program
// defines malloc, calloc, realloc, free and pthread_mutex_lock itself, in front of the C library's,
// and exports them so that libraries opened at run time (libjack, FluidSynth) call them too.
void watchRealtimeThreads(bool on);
std::uint64_t realtimeLocksAndAllocations();

} // namespace velbrin::test
