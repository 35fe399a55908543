#pragma once

#include <cstddef>

namespace velbrin {

// Makes the `bytes` at `memory` resident and writable now, leaving what they hold as it is,
// and keeps them in memory where the process's limit allows. A page that a real-time thread
// touches first must be found by the kernel, which waits for the process's memory map while
// another thread changes it (an import growing its vectors): the cycle ran late by
// milliseconds. Harmless on memory already resident; any thread.
void keepResident(void *memory, std::size_t bytes);

} // namespace velbrin
