/*
 * Checks the byte frames that makeWriteFrame and makeReadFrame build from a monitor ID and a
 * three-letter command code, and that IDs above 100 build none.
 */
#include "protocol/command_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ordalis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the fixed-size frame into a vector, so one expected-byte type serves both the write
// frames and the shorter read frames, and a mismatch prints as a byte list.
template<std::size_t N> Bytes toBytes(const std::array<std::uint8_t, N>& frame)
{
    return Bytes(frame.begin(), frame.end());
}

struct WriteCase
{
    std::uint8_t monitorId;
    CommandCode code;
    std::uint8_t value;
    Bytes expected;
};

TEST(CommandFrame, WriteFrames)
{
    // Each write frame is eight bytes: 0x07, the monitor ID, 0x02, the code's three ASCII letters,
    // the value, then 0x08. ID 100 shows as 0x64 and is still accepted.
    const WriteCase cases[] = {
        {0, "POW", 1, {0x07, 0x00, 0x02, 0x50, 0x4F, 0x57, 0x01, 0x08}},
        {1, "POW", 1, {0x07, 0x01, 0x02, 0x50, 0x4F, 0x57, 0x01, 0x08}},
        {0x0A, "CCT", 0x21, {0x07, 0x0A, 0x02, 0x43, 0x43, 0x54, 0x21, 0x08}},
        {0x06, "USR", 0xFF, {0x07, 0x06, 0x02, 0x55, 0x53, 0x52, 0xFF, 0x08}},
        {100, "MAT", 0x32, {0x07, 0x64, 0x02, 0x4D, 0x41, 0x54, 0x32, 0x08}},
    };
    for (const auto& c : cases) {
        const auto frame = makeWriteFrame(c.monitorId, c.code, c.value);
        ASSERT_TRUE(frame.has_value()) << c.code.text();
        EXPECT_EQ(toBytes(*frame), c.expected) << c.code.text();
    }
}

// A read frame carries 0x01 where a write carries 0x02 and has no value byte, so it is seven bytes
// long.
TEST(CommandFrame, ReadFrames)
{
    EXPECT_EQ(toBytes(makeReadFrame(5, "BRI").value()), (Bytes {0x07, 0x05, 0x01, 0x42, 0x52, 0x49, 0x08}));
    EXPECT_EQ(toBytes(makeReadFrame(0, "SER").value()), (Bytes {0x07, 0x00, 0x01, 0x53, 0x45, 0x52, 0x08}));
}

// Each ID from 101 up, including those with the top bit set, yields nullopt for both kinds of
// frame.
TEST(CommandFrame, MonitorIdAboveOneHundredBuildsNoFrame)
{
    for (const std::uint8_t id :
        {std::uint8_t(101), std::uint8_t(127), std::uint8_t(128), std::uint8_t(255)}) {
        EXPECT_FALSE(makeWriteFrame(id, "POW", 1).has_value()) << int(id);
        EXPECT_FALSE(makeReadFrame(id, "POW").has_value()) << int(id);
    }
}

} // namespace
} // namespace ordalis
