/*
 * Compares two ways of building an import line's text, importLogLine and
 * ImportLineFormatter::write, over the statuses 128 to 239, then pins one line to a literal.
 */
#include "smf/import_line.h"

#include "log/log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velbrin {
namespace {

// The fast writer must give the log's own line text for every status and data value.
TEST(ImportLineFormatter, AgreesWithTheLogLineWriterEverywhere)
{
    const ImportLineFormatter &formatter = ImportLineFormatter::instance();
    for (unsigned status = 128; status < 240; ++status) {
        for (unsigned data1 = 0; data1 < 128; ++data1) {
            // Values on both sides of 9/10 and 99/100 cover where the decimal text gains a digit.
            for (unsigned data2 : {0u, 1u, 9u, 10u, 99u, 100u, 127u}) {
                const std::string expected = importLogLine(status, data1, data2);
                char line[ImportLineFormatter::kMaxLineLength];
                const std::size_t length = formatter.write(line, status, data1, data2);
                ASSERT_EQ(std::string_view(line, length), expected);
            }
        }
    }
    char line[ImportLineFormatter::kMaxLineLength];
    // Status 201 is 0xC9, so the last field is its low four bits plus one: 9 + 1 = 10.
    EXPECT_EQ(std::string_view(line, formatter.write(line, 201, 5, 0)),
              "Program Change:  \t201\t5\t0\t10");
}

} // namespace
} // namespace velbrin
