#pragma once

// Libraries opened when they are first needed rather than with the program. The sound
// libraries bring libraries of their own, and loading them all before main() held up the
// window's first frame. A library's table lists its functions once, as an X-macro:
//
//   #define VELBRIN_FOO_FUNCTIONS(X) X(foo_open) X(foo_close)
//   struct FooLibrary { VELBRIN_FOO_FUNCTIONS(VELBRIN_LIBRARY_MEMBER) };
//   openRuntimeLibrary<FooLibrary>("libfoo.so.1",
//                                  VELBRIN_LIBRARY_RESOLVER(FooLibrary, VELBRIN_FOO_FUNCTIONS));
#include <dlfcn.h>

#include <optional>

// A table member: the function of its name.
#define VELBRIN_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
// Looks a table member up in `handle`; clears `complete` when the library lacks it.
#define VELBRIN_LIBRARY_RESOLVE(name)                                                              \
    complete = ::velbrin::resolveFunction(handle, #name, table.name) && complete;
// What openRuntimeLibrary takes to fill a Table whose functions FUNCTIONS lists.
#define VELBRIN_LIBRARY_RESOLVER(Table, FUNCTIONS)                                                 \
    [](void *handle, Table &table) {                                                               \
        bool complete = true;                                                                      \
        FUNCTIONS(VELBRIN_LIBRARY_RESOLVE)                                                         \
        return complete;                                                                           \
    }

namespace velbrin {

template <typename Function>
bool resolveFunction(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Opens the library file `soname` and fills a table with `resolveAll(handle, table)`; nullopt
// when the file is missing or lacks a function. An opened library stays loaded until the
// process ends: its threads may outlive any one user.
template <typename Table, typename ResolveAll>
std::optional<Table> openRuntimeLibrary(const char *soname, ResolveAll resolveAll)
{
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    Table table;
    if (!resolveAll(handle, table)) {
        dlclose(handle);
        return std::nullopt;
    }
    return table;
}

} // namespace velbrin
