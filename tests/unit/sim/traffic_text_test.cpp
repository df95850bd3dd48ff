/*
 * Tests the one-line text for traffic. describeBytes turns raw bytes into a read, write or reply
 * summary, and TrafficLog::formatLine joins a record's time, endpoint, direction, hex bytes and
 * text.
 */
#include "sim/sim_frame.h"
#include "sim/traffic_log.h"
#include "tests/support/hex_bytes.h"

#include <gtest/gtest.h>

namespace ordalis::sim {
namespace {

using ordalis::test::hex;

TEST(TrafficText, DescribesWhatWentOverTheLine)
{
    // The third byte gives read (01), write (02) or reply (00), and address 00 reads as all. SER
    // shows as quoted text and an unknown code is flagged only on a read. A reply without its end
    // byte is still described; a read without one, or a third byte of 03, is not a frame.
    const std::pair<const char*, const char*> cases[] = {
        {"07 05 01 42 52 49 08", "read BRI from 5"},
        {"07 00 02 50 4F 57 01 08", "write POW=01 to all"},
        {"07 05 00 42 52 49 3C 08", "reply BRI=3C from 5"},
        {"07 02 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 32 08", "reply SER=\"WSIM000000002\" from 2"},
        {"07 01 00 45 52 52 34 12 00 00 08", "reply ERR=34 12 00 00 from 1"},
        {"07 01 01 58 59 5A 08", "read XYZ from 1 (unknown code)"},
        {"07 02 00 5A 5A 5A 32 08", "reply ZZZ=32 from 2"},
        {"07 05 00 42 52 49 3C", "reply BRI=3C from 5 (no end byte)"},
        {"07 01 00 53 45 52 57 53 49 4D", "reply SER=\"WSIM\" from 1 (no end byte)"},
        {"07 05 01 42 52 49", "not a frame"},
        {"07 01 03 50 4F 57 08", "not a frame"},
        {"FF 55 AA", "not a frame"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(describeBytes(hex(bytes)), text) << bytes;
    }
}

TEST(TrafficText, OneLinePerRecord)
{
    TrafficRecord record;
    // 12.3456 prints with three decimals as 12.346, and with no bytes the hex column is left out,
    // so the bar follows the direction.
    record.ms = 12.3456;
    record.endpoint = "serial";
    record.direction = "d5";
    record.bytes = hex("07 05 00 42 52 49 3C 08");
    record.text = "reply BRI=3C from 5";
    EXPECT_EQ(
        TrafficLog::formatLine(record), "12.346 serial d5 07 05 00 42 52 49 3C 08 | reply BRI=3C from 5");
    record.direction = "event";
    record.bytes.clear();
    record.text = "connected from 127.0.0.1:5000";
    EXPECT_EQ(TrafficLog::formatLine(record), "12.346 serial event | connected from 127.0.0.1:5000");
}

} // namespace
} // namespace ordalis::sim
