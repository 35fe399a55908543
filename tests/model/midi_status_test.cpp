/*
 * Checks dataByteCount() against a table of statuses, covering channel messages, system messages
 * and values that start no message of fixed length.
 */
#include "model/midi_status.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

// Zero and empty differ: zero means the status is a complete message by itself, as with 0xF8,
// while empty means no length can be given.
struct StatusLength
{
    std::uint8_t status;
    std::optional<std::size_t> dataBytes; // empty: no message of fixed length starts here
};

// The cast makes the status print as a number; a std::uint8_t would be written as a character.
void PrintTo(const StatusLength &value, std::ostream *out)
{
    *out << "status " << static_cast<int>(value.status);
}

using DataByteCountTest = testing::TestWithParam<StatusLength>;

TEST_P(DataByteCountTest, GivesTheDataBytesMidiDefinesForTheStatus)
{
    EXPECT_EQ(dataByteCount(GetParam().status), GetParam().dataBytes);
}

// Several channel kinds appear with different low digits, such as 0xC0 and 0xCF, since the channel
// must not change the count. Braces without a value give the empty optional.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DataByteCountTest,
    testing::Values(StatusLength{0x80, 2}, StatusLength{0x9F, 2}, StatusLength{0xA0, 2},
                    StatusLength{0xB5, 2}, StatusLength{0xC0, 1}, StatusLength{0xCF, 1},
                    StatusLength{0xD3, 1}, StatusLength{0xE0, 2}, StatusLength{0xEF, 2},
                    StatusLength{0xF1, 1}, StatusLength{0xF2, 2}, StatusLength{0xF3, 1},
                    StatusLength{0xF6, 0}, StatusLength{0xF8, 0}, StatusLength{0xFA, 0},
                    StatusLength{0xFE, 0}, StatusLength{0xFF, 0},
                    // not the start of a message of fixed length
                    StatusLength{0x00, {}}, StatusLength{0x7F, {}}, StatusLength{0xF0, {}},
                    StatusLength{0xF7, {}}, StatusLength{0xF4, {}}, StatusLength{0xF5, {}},
                    StatusLength{0xF9, {}}, StatusLength{0xFD, {}}));

} // namespace
} // namespace velbrin
