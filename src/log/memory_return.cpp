#include "log/memory_return.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velbrin {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena, the free pages between used blocks too, not only the heap's top.
    malloc_trim(0);
#endif
}

} // namespace velbrin
