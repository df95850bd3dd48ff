/*
 * Checks that printableBytes keeps printable ASCII as it is and writes every other byte as a
 * backslash, x and two uppercase hex digits. This covers control bytes, DEL, C1 bytes and every
 * byte above 0x7F.
 */
#include "protocol/printable_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordalis {
namespace {

struct PrintableCase
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string shown;
};

class Printable : public testing::TestWithParam<PrintableCase>
{
};

TEST_P(Printable, ShowsBytesWithoutEffect)
{
    EXPECT_EQ(printableBytes(GetParam().bytes), GetParam().shown);
}

// A literal backslash is doubled so it cannot be taken for the start of an escape. Each row's name
// field becomes the generated test's name.
INSTANTIATE_TEST_SUITE_P(Bytes, Printable,
    testing::Values(PrintableCase {"Plain", {'K', 'V', '-', '8', '7', '0', ' '}, "KV-870 "},
        PrintableCase {"LineBreakAndReturn", {'a', '\n', 'b', '\r'}, "a\\x0Ab\\x0D"},
        PrintableCase {"TerminalEscape", {0x1B, '[', '2', 'J'}, "\\x1B[2J"},
        PrintableCase {"DelAndC1", {0x7F, 0x9B, 0x85}, "\\x7F\\x9B\\x85"},
        PrintableCase {"Nul", {'A', 0x00, 'B'}, "A\\x00B"},
        PrintableCase {"BackslashDoubles", {'\\', 'x', '4', '1'}, "\\\\x41"},
        PrintableCase {"Latin1AndUtf8Bytes", {0xE9, 0xC3, 0xA9}, "\\xE9\\xC3\\xA9"}),
    [](const testing::TestParamInfo<PrintableCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace ordalis
