#include "ports/runtime_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace velbrin {
namespace {

// Tables of the kind the backends keep, over libraries every glibc system has: the C
// library, which holds getpid and getppid but not the mathematics library's cos.
#define VELBRIN_TEST_PROCESS_FUNCTIONS(X) X(getpid) X(getppid)
struct ProcessLibrary
{
    VELBRIN_TEST_PROCESS_FUNCTIONS(VELBRIN_LIBRARY_MEMBER)
};
#define VELBRIN_TEST_MIXED_FUNCTIONS(X) X(getpid) X(cos)
struct MixedLibrary
{
    VELBRIN_TEST_MIXED_FUNCTIONS(VELBRIN_LIBRARY_MEMBER)
};

TEST(RuntimeLibrary, FillsTheTableWithTheLibrarysOwnFunctions)
{
    const std::optional<ProcessLibrary> library = openRuntimeLibrary<ProcessLibrary>(
        "libc.so.6", VELBRIN_LIBRARY_RESOLVER(ProcessLibrary, VELBRIN_TEST_PROCESS_FUNCTIONS));
    ASSERT_TRUE(library);
    ASSERT_NE(library->getpid, nullptr);
    ASSERT_NE(library->getppid, nullptr);
    EXPECT_EQ(library->getpid(), ::getpid());
    EXPECT_EQ(library->getppid(), ::getppid());
}

TEST(RuntimeLibrary, MissingFileGivesNoTable)
{
    EXPECT_FALSE(openRuntimeLibrary<ProcessLibrary>(
        "libvelbrin-no-such-library.so.1",
        VELBRIN_LIBRARY_RESOLVER(ProcessLibrary, VELBRIN_TEST_PROCESS_FUNCTIONS)));
}

TEST(RuntimeLibrary, LibraryThatLacksAFunctionGivesNoTable)
{
    EXPECT_FALSE(openRuntimeLibrary<MixedLibrary>(
        "libc.so.6", VELBRIN_LIBRARY_RESOLVER(MixedLibrary, VELBRIN_TEST_MIXED_FUNCTIONS)));
    // The same table over the library that has both fills.
    const std::optional<MixedLibrary> both = openRuntimeLibrary<MixedLibrary>(
        "libm.so.6", VELBRIN_LIBRARY_RESOLVER(MixedLibrary, VELBRIN_TEST_MIXED_FUNCTIONS));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->cos(0.0), 1.0);
}

} // namespace
} // namespace velbrin
