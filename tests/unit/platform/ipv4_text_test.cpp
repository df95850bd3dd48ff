#include "platform/ipv4_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace ordalis {
namespace {

TEST(DottedDecimalIpv4, ReadsDecimalOnly)
{
    // Leading zeros count as decimal, never octal, and there may be any number of them: "000255"
    // is 255. Short forms, a single number, hex, signs, spaces, empty parts and stray dots all
    // fail.
    const std::pair<const char*, std::optional<std::uint32_t>> rows[] = {
        {"127.0.0.1", 0x7F000001},
        {"127.0.0.010", 0x7F00000A}, // not 127.0.0.8
        {"010.001.000.099", 0x0A010063},
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFF},
        {"000255.0.0.1", 0xFF000001},
        {"127.0.0.256", std::nullopt},
        {"127.1", std::nullopt},
        {"2130706433", std::nullopt},
        {"0x7F.0.0.1", std::nullopt},
        {"127.0.0.1.", std::nullopt},
        {".127.0.0.1", std::nullopt},
        {"127..0.1", std::nullopt},
        {"127.0.0.1.5", std::nullopt},
        {" 127.0.0.1", std::nullopt},
        {"127.0.0.-1", std::nullopt},
        {"display.local", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, address] : rows)
        EXPECT_EQ(dottedDecimalIpv4(QString::fromLatin1(text)), address) << text;
}

} // namespace
} // namespace ordalis
