/*
 * Checks parseSimArguments, which fills a SimConfig from the simulator's command line and reports
 * the outcome through an ArgumentsResult. A flag may be written as --flag value or --flag=value,
 * and flags may come in any order. Per-display flags name chain positions counted from 1, and the
 * chain length comes from --displays or --ids. A failure is checked by a fragment of its error
 * text.
 */
#include "sim/sim_arguments.h"
#include "tests/support/hex_bytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace ordalis::sim {
namespace {

using ordalis::test::hex;

// Parses arguments that must be accepted, printing the error text with the failure if they are
// not.
SimConfig parse(const std::vector<std::string>& arguments)
{
    SimConfig config;
    const ArgumentsResult result = parseSimArguments(arguments, config);
    EXPECT_TRUE(result.ok) << result.errorText;
    return config;
}

std::vector<int> ids(const SimConfig& config)
{
    std::vector<int> out;
    for (const DisplaySetup& d : config.displays) {
        out.push_back(d.monitorId);
    }
    return out;
}

TEST(SimArguments, BuildTheChain)
{
    // The chain has one display with Monitor ID 1 unless told otherwise; --displays numbers from
    // 1, --ids may repeat an ID, and --displays given first must agree with the --ids count.
    EXPECT_EQ(ids(parse({"--serial"})), std::vector<int> {1});
    EXPECT_EQ(ids(parse({"--displays", "9", "--serial"})), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ids(parse({"--ids", "1,1,1,4", "--serial"})), (std::vector<int> {1, 1, 1, 4}));
    EXPECT_EQ(ids(parse({"--serial", "--displays=2", "--ids=7,3"})), (std::vector<int> {7, 3}));

    // --set takes POS:CODE=HEX, and the hex may hold spaces. --model-name and --serial-number pad
    // their text with spaces to 13 bytes. --project and --table-version take decimal numbers that
    // every display stores as one byte, so 20 becomes 0x14.
    const SimConfig c = parse({"--displays", "3", "--serial", "--set", "2:BRI=3C",
        "--set=3:SER=41 42 43 44 45 46 "
        "47 48 49 4A 4B 4C 4D",
        "--model-name", "1:KV-650", "--serial-number", "2:SN-2", "--project", "20", "--table-version", "2",
        "--off", "1,3", "--silent", "2", "--slow", "2:40", "--wrong-code", "1,2", "--no-end=3"});
    EXPECT_EQ(c.displays[1].values.at("BRI"), hex("3C"));
    EXPECT_EQ(c.displays[2].values.at("SER"),
        Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}));
    EXPECT_EQ(c.displays[0].values.at("MNA"),
        Bytes({'K', 'V', '-', '6', '5', '0', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(c.displays[1].values.at("SER"),
        Bytes({'S', 'N', '-', '2', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    for (const DisplaySetup& d : c.displays) {
        EXPECT_EQ(d.values.at("PJD"), hex("14"));
        EXPECT_EQ(d.values.at("RTV"), hex("02"));
    }
    // --off, --wrong-code and --no-end take comma-separated positions; --slow with POS:MS adds
    // latency to that one display.
    EXPECT_FALSE(c.displays[0].powered);
    EXPECT_TRUE(c.displays[1].powered);
    EXPECT_FALSE(c.displays[2].powered);
    EXPECT_TRUE(c.displays[1].silent);
    EXPECT_EQ(c.displays[1].extraLatencyMs, 40);
    EXPECT_TRUE(c.displays[0].wrongCode);
    EXPECT_TRUE(c.displays[1].wrongCode);
    EXPECT_FALSE(c.displays[2].wrongCode);
    EXPECT_FALSE(c.displays[1].noEnd);
    EXPECT_TRUE(c.displays[2].noEnd);
}

TEST(SimArguments, EndpointsTimingAndFaults)
{
    const SimConfig c = parse(
        {"--link", "/tmp/x/ports/COM3", "--lan", "4001", "--lan-each", "127.0.0.11:0", "--udp", "--udp-port",
            "0", "--echo", "--no-pacing", "--latency", "5", "--latency-step", "0", "--split", "3",
            "--split-pause", "7", "--slow", "15", "--garbage-every", "1", "--drop-after", "4", "--refuse",
            "--div-arrange-addressed", "--log", "/tmp/log.txt", "--flood", "--udp-answer", "0A 1b5B 9B"});
    // --link alone turns on serial mode.
    EXPECT_TRUE(c.serial);
    EXPECT_EQ(c.linkPath, "/tmp/x/ports/COM3");
    ASSERT_TRUE(c.lan);
    EXPECT_EQ(c.lan->address, "127.0.0.1");
    EXPECT_EQ(c.lan->port, 4001);
    ASSERT_TRUE(c.lanEach);
    EXPECT_EQ(c.lanEach->address, "127.0.0.11");
    EXPECT_EQ(c.udpAddress, "127.0.0.255");
    EXPECT_EQ(c.udpPort, 0);
    EXPECT_TRUE(c.faults.echo);
    EXPECT_FALSE(c.timing.pacing);
    EXPECT_EQ(c.timing.latencyMs, 5);
    EXPECT_EQ(c.timing.latencyStepMs, 0);
    EXPECT_EQ(c.faults.splitBytes, 3);
    EXPECT_EQ(c.faults.splitPauseMs, 7);
    EXPECT_EQ(c.faults.slowMs, 15);
    // --garbage-every also turns the garbage fault on.
    EXPECT_TRUE(c.faults.garbage);
    EXPECT_EQ(c.faults.garbageEvery, 1);
    EXPECT_EQ(c.faults.dropAfterFrames, 4);
    EXPECT_TRUE(c.faults.refuse);
    EXPECT_TRUE(c.faults.flood);
    // Hex for --udp-answer may be grouped in any way and written in either case.
    EXPECT_EQ(c.faults.udpAnswer, hex("0A 1B 5B 9B"));
    EXPECT_TRUE(c.arrangeOnAddressedDiv);
    EXPECT_EQ(c.logPath, "/tmp/log.txt");

    // --udp takes its address as an optional value; without the other flags the UDP port is 48899,
    // pacing is on, there is no flood and no UDP answer.
    const SimConfig d = parse({"--lan", "127.0.0.5:23", "--udp", "127.0.1.255"});
    EXPECT_EQ(d.lan->address, "127.0.0.5");
    EXPECT_EQ(d.lan->port, 23);
    EXPECT_EQ(d.udpAddress, "127.0.1.255");
    EXPECT_EQ(d.udpPort, 48899);
    EXPECT_TRUE(d.timing.pacing);
    EXPECT_FALSE(d.faults.flood);
    EXPECT_TRUE(d.faults.udpAnswer.empty());
}

TEST(SimArguments, RefuseWhatIsWrong)
{
    // Each error is matched as a substring, so the full text may say more. A flag followed by
    // another flag, as in --lan --serial, counts as a missing value. Hex must come in whole bytes
    // and match the length of the command: 1 byte for BRI, 13 for SER.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"--displays", "0"}, "--displays: not a number from 1 to 100: 0"},
        {{"--displays", "101"}, "--displays: not a number from 1 to 100: 101"},
        {{"--displays", "2", "--ids", "1,2,3"}, "--ids lists 3 Monitor IDs for 2 displays"},
        {{"--ids", "1,x"}, "--ids: not a Monitor ID: x"},
        {{"--set", "4:BRI=3C"}, "no display at position 4"},
        {{"--set", "1:BRI=3"}, "--set needs POS:CODE=HEX"},
        {{"--set", "1:BRI=3C3C"}, "BRI takes 1 byte"},
        {{"--set", "1:SER=41"}, "SER takes 13 bytes"},
        {{"--set", "1:XYZ=00"}, "unknown command XYZ"},
        {{"--off", "0"}, "no display at position 0"},
        {{"--wrong-code", "1,2"}, "--wrong-code: no display at position 2 (the chain has 1)"},
        {{"--no-end", "x"}, "--no-end: no display at position x"},
        {{"--no-end"}, "--no-end needs POS,..."},
        {{"--udp-answer", "0A0"}, "--udp-answer needs hex bytes, not 0A0"},
        {{"--udp-answer", "ZZ"}, "--udp-answer needs hex bytes, not ZZ"},
        {{"--flood=1"}, "--flood takes no value"},
        {{"--lan"}, "--lan needs [ADDR:]PORT"},
        {{"--lan", "--serial"}, "--lan needs [ADDR:]PORT"},
        {{"--lan", "localhost:23"}, "not an IPv4 address and port"},
        {{"--lan-each", "23"}, "--lan-each needs ADDR:PORT"},
        {{"--lan", "70000"}, "not an IPv4 address and port"},
        {{"--udp", "nowhere"}, "--udp: not an IPv4 address"},
        {{"--echo=1"}, "--echo takes no value"},
        {{"--split", "0"}, "--split: not a number from 1 to 64"},
        {{"--scenario", "/nonexistent/wall.json"}, "cannot read the scenario /nonexistent/wall.json"},
        {{"--scenario", "/dev/null"}, "cannot read the scenario /dev/null: not a regular file"},
    };
    for (const auto& [arguments, error] : cases) {
        SimConfig config;
        const ArgumentsResult result = parseSimArguments(arguments, config);
        EXPECT_FALSE(result.ok) << arguments.front();
        EXPECT_NE(result.errorText.find(error), std::string::npos) << result.errorText;
    }
}

TEST(SimArguments, HelpAndParentWatch)
{
    SimConfig config;
    // --help is reported even with other flags present, and --exit-with-parent is a field of the
    // result, not of the config.
    EXPECT_TRUE(parseSimArguments({"--serial", "--help"}, config).help);
    const ArgumentsResult watched = parseSimArguments({"--serial", "--exit-with-parent"}, config);
    EXPECT_TRUE(watched.ok);
    EXPECT_TRUE(watched.exitWithParent);
}

} // namespace
} // namespace ordalis::sim
