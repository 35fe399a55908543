#pragma once

namespace velbrin {

// Gives the heap's free pages back to the system. Freed blocks of the allocator's own heap
// stay resident otherwise, so a log emptied after millions of lines would keep its memory
// until the program ends. Costs a walk over the heap: call it once after a large release,
// on any thread.
void returnFreedMemory();

} // namespace velbrin
