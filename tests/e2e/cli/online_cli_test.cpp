// ordalis-cli's online commands against the simulator, over a pseudo-terminal and loopback TCP.
#include "cli_run.h"
#include "cli_sim_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace ordalis::test {
namespace {

using ordalis::sim::SimConfig;

// Three displays answering BRI with 60, 61, 62 and SER with their serial numbers.
SimConfig chainOfThree()
{
    SimConfig config = SimConfig::chain(3);
    for (int i = 0; i < 3; ++i) {
        config.displays[std::size_t(i)].values["BRI"] = {std::uint8_t(0x3C + i)};
        const std::string serial = "SN000000000" + std::to_string(i + 1) + " ";
        config.displays[std::size_t(i)].values["SER"] = ordalis::sim::Bytes(serial.begin(), serial.end());
    }
    return config;
}

// One command line and what it must give.
struct Case
{
    QStringList args; // before the link options
    int exitCode;
    std::string out;
    std::string err;
};

// "07 02 00\n": upper-case hex pairs, a space between two, one line.
bool isHexLine(const std::string& text)
{
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (text.empty() || text.size() % 3 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        if (!hex(text[i]) || !hex(text[i + 1]) || text[i + 2] != (i + 3 == text.size() ? '\n' : ' '))
            return false;
    }
    return true;
}

class OnlineCli : public CliSimTest
{
protected:
    void check(const std::vector<Case>& cases, const QStringList& link)
    {
        for (const Case& c : cases) {
            const QStringList args = c.args + link;
            SCOPED_TRACE(args.join(' ').toStdString());
            const CliRun run = runCli(args);
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, c.err);
        }
    }
};

// The same commands give the same output over every link.
const std::vector<Case> kEveryLink = {
    {{"write", "2", "BRL", "50"}, 0, "", ""},
    {{"read", "2", "BRL"}, 0, "50\n", ""},
    {{"read", "3", "bri"}, 0, "62\n", ""},
    // A raw target byte as a page passes it: all displays selected, display 3 chosen.
    {{"write", "0x83", "CON", "0x28"}, 0, "", ""},
    {{"read", "0x83", "CON"}, 0, "40\n", ""},
    {{"read-all", "BRI", "--max", "3"}, 0, "1 3C\n2 3D\n3 3E\n", ""},
    {{"read-all", "SER", "--max=2", "--size", "13"}, 0,
        "1 53 4E 30 30 30 30 30 30 30 30 30 31 20\n2 53 4E 30 30 30 30 30 30 30 30 30 32 20\n", ""},
    {{"read", "2", "BRI", "--json"}, 0, "{\"ok\":true,\"value\":61}\n", ""},
    {{"write", "all", "SHA", "12", "--json"}, 0, "{\"ok\":true}\n", ""},
    {{"read-all", "PJD", "--json"}, 0, "{\"ok\":true,\"replies\":[{\"id\":1,\"value\":\"18\"}]}\n", ""},
    // Without --size a reply is as long as its code's.
    {{"read-all", "SER", "--max", "1"}, 0, "1 53 4E 30 30 30 30 30 30 30 30 30 31 20\n", ""},
    {{"send", "07", "02", "01", "42", "52", "49", "08", "--listen", "300"}, 0,
        "sent: 07 02 01 42 52 49 08\n07 02 00 42 52 49 3D 08 ==> [Return (ID=2)] BRI=61\nrest:\n", ""},
    {{"send", "0703014252490"}, 2, "",
        "ordalis-cli: HEXBYTES are pairs of hex digits, not '0703014252490'\n"
        "Try 'ordalis-cli --help'.\n"},
};

TEST_F(OnlineCli, SerialDevice)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.serial = true;
        return config;
    }()));
    const QStringList link {"--serial", QString::fromStdString(sim->serialPath())};
    check(kEveryLink, link);
    EXPECT_EQ(sim->display(2).byteValue("BRL"), 50);
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(sim->display(position).byteValue("SHA"), 12);
    // A display that is not on the chain.
    check(
        {{{"read", "9", "BRI"}, 1, "", "RS232 Not Ack !!\n"},
            {{"write", "9", "BRI", "1", "--json"}, 1, "{\"ok\":false,\"error\":\"RS232 Not Ack !!\"}\n", ""}},
        link);
}

// --trace shows the link's traffic on stderr: the frames both ways in hex, the deadline that ran
// out and each exchange's outcome; stdout keeps only the value.
TEST_F(OnlineCli, TraceShowsTheTraffic)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.serial = true;
        return config;
    }()));
    const QString path = QString::fromStdString(sim->serialPath());
    const CliRun answered = runCli({"--trace", "read", "2", "BRI", "--serial", path});
    EXPECT_EQ(answered.exitCode, 0);
    EXPECT_EQ(answered.out, "61\n");
    for (const std::string& line : {std::string("ms: sent on the serial line 07 02 01 42 52 49 08\n"),
             std::string("ordalis.link: ReadValue BRI to 2 ok\n")})
        EXPECT_NE(answered.err.find(line), std::string::npos) << line << " in:\n" << answered.err;
    // The reply is logged in the pieces it came in, however the line split it.
    std::string received;
    for (const std::string& line : answered.errLines()) {
        const std::size_t at = line.find(" ms: received ");
        if (at != std::string::npos)
            received += (received.empty() ? "" : " ") + line.substr(at + 14);
    }
    EXPECT_EQ(received, "07 02 00 42 52 49 3D 08") << answered.err;

    const CliRun silent = runCli({"--trace", "read", "9", "BRI", "--serial", path});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(std::regex_search(silent.err, std::regex("ms: deadline [0-9]+ ms passed"))) << silent.err;
    EXPECT_NE(silent.err.find("ReadValue BRI to 9 failed: RS232 Not Ack !!"), std::string::npos)
        << silent.err;
}

// COMN is found as the program finds it: the link in the data folder first.
TEST_F(OnlineCli, SerialPortNumber)
{
    QTemporaryDir data;
    SimConfig config = chainOfThree();
    config.linkPath = QDir(data.path()).filePath(QStringLiteral("ports/COM120")).toStdString();
    config.serial = true;
    ASSERT_TRUE(start(config));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORDALIS_DATA_DIR"), data.path());
    const CliRun run = runCli({"read", "1", "BRI", "--serial", "COM120"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "60\n");

    const CliRun missing = runCli({"read", "1", "BRI", "--serial", "COM121"}, env);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "RS232 device is not ready !!\n");
}

TEST_F(OnlineCli, OneLanConnection)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.lan = ordalis::sim::Endpoint {"127.0.0.1", 0};
        return config;
    }()));
    check(kEveryLink, {"--lan", lan()});
    check({{{"read", "1", "BRI"}, 0, "60\n", ""}}, {"--wifi", lan()});
}

TEST_F(OnlineCli, OneLanConnectionPerDisplay)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.lanEach = ordalis::sim::Endpoint {"127.0.0.1", 0};
        return config;
    }()));
    const QStringList link {"--lan-each", lanEach()};
    check(
        {
            {{"write", "2", "BRL", "50"}, 0, "", ""},
            {{"read", "3", "BRI"}, 0, "62\n", ""},
            {{"read-all", "BRI", "--max", "3"}, 0, "1 3C\n2 3D\n3 3E\n", ""},
            {{"write", "all", "SHA", "12"}, 0, "", ""},
            {{"send", "07030142524908"}, 0,
                "sent: 07 03 01 42 52 49 08\n07 03 00 42 52 49 3E 08 ==> [Return (ID=3)] BRI=62\nrest:\n",
                ""},
            // A CID to all displays names no display: the text shows the first display's address.
            {{"write", "all", "CID", "1"}, 1, "", "127.0.0.1 Not Ack !\n"},
            // A display beyond the wall fails the link check, which sets no text.
            {{"write", "4", "BRL", "50", "--wall", "3x1"}, 1, "",
                "the link could not carry the frame (no failure text)\n"},
        },
        link);
    EXPECT_EQ(sim->display(2).byteValue("BRL"), 50);
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(sim->display(position).byteValue("SHA"), 12);
}

TEST_F(OnlineCli, RefusedLanConnection)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.lan = ordalis::sim::Endpoint {"127.0.0.1", 0};
        config.faults.refuse = true;
        return config;
    }()));
    check({{{"read", "1", "BRI"}, 1, "", "127.0.0.1 connection fail!\n"},
              {{"send", "07020142524908"}, 1, "", "127.0.0.1 connection fail!\n"}},
        {"--lan", lan()});
}

// A read from all that collects no reply fails, whatever kept the replies away.
TEST_F(OnlineCli, ReadAllThatCollectsNothingFails)
{
    const struct
    {
        const char* what;
        std::vector<std::string> fault;
        std::vector<Case> cases;
    } walls[] = {
        {"no display answers", {"--silent", "1,2,3"},
            {{{"read-all", "BRI"}, 1, "", "ordalis-cli: no display replied to BRI\n"},
                {{"read-all", "BRI", "--json"}, 1, "{\"ok\":false,\"error\":\"no display replied to BRI\"}\n",
                    ""}}},
        {"every reply has other code letters", {"--wrong-code", "1,2,3"},
            {{{"read-all", "BRI"}, 1, "", "ordalis-cli: no display replied to BRI\n"}}},
        {"every reply lacks its end byte", {"--no-end", "1,2,3"},
            {{{"read-all", "BRI"}, 1, "", "ordalis-cli: no display replied to BRI\n"}}},
    };
    for (const auto& wall : walls) {
        SCOPED_TRACE(wall.what);
        std::vector<std::string> flags {"--displays", "3", "--serial"};
        flags.insert(flags.end(), wall.fault.begin(), wall.fault.end());
        ASSERT_TRUE(startWithFlags(flags));
        check(wall.cases, {"--serial", serial()});
        sim.reset();
    }
}

// Every display that answered is listed under its own Monitor ID, and only those.
TEST_F(OnlineCli, ReadAllListsTheDisplaysThatAnswered)
{
    const std::vector<std::string> values {"--set", "1:BRI=3C", "--set", "2:BRI=3D", "--set", "3:BRI=3E"};
    const struct
    {
        const char* what;
        std::vector<std::string> flags;
        std::string out;
    } walls[] = {
        {"noise before every reply", {"--serial", "--garbage-every", "1"}, "1 3C\n2 3D\n3 3E\n"},
        {"a silent display behind its own module", {"--lan-each", "127.0.9.11:0", "--silent", "2"},
            "1 3C\n3 3E\n"},
    };
    for (const auto& wall : walls) {
        SCOPED_TRACE(wall.what);
        std::vector<std::string> flags {"--displays", "3"};
        flags.insert(flags.end(), values.begin(), values.end());
        flags.insert(flags.end(), wall.flags.begin(), wall.flags.end());
        ASSERT_TRUE(startWithFlags(flags));
        const QStringList link = sim->lanEachPort() > 0 ? QStringList {"--lan-each", lanEach()}
                                                        : QStringList {"--serial", serial()};
        check({{{"read-all", "BRI"}, 0, wall.out, ""}}, link);
        sim.reset();
    }
}

// A frame to every display over a connection per display goes to the displays it can reach and
// fails for the one whose module does not take the connection.
TEST_F(OnlineCli, FrameToEveryDisplayNamesTheDisplaysItMissed)
{
    ASSERT_TRUE(start([] {
        SimConfig config = chainOfThree();
        config.lanEach = ordalis::sim::Endpoint {"127.0.9.1", 0};
        return config;
    }()));
    // Nothing listens at the fourth display's address.
    const QString link = lanEach() + QStringLiteral(",127.0.9.4:%1").arg(sim->lanEachPort());
    check(
        {
            {{"write", "all", "SHA", "12"}, 1, "", "ordalis-cli: the frame did not reach 127.0.9.4\n"},
            {{"write", "0x82", "SHA", "13", "--json"}, 1,
                "{\"ok\":false,\"error\":\"the frame did not reach 127.0.9.4\"}\n", ""},
            {{"power", "off"}, 1, "", "ordalis-cli: the frame did not reach 127.0.9.4\n"},
        },
        {"--lan-each", link});
    // A write to all is not acknowledged: the last frames may still be on their way.
    ASSERT_TRUE(sim->waitForFramesReceived(9, 2000));
    for (int position = 1; position <= 3; ++position) {
        EXPECT_EQ(sim->display(position).byteValue("SHA"), 13) << position;
        EXPECT_FALSE(sim->display(position).powered) << position;
    }
}

// Bytes that keep coming do not hold the listening window open: it ends at its deadline, the
// first 4096 bytes are printed and the rest only counted.
TEST_F(OnlineCli, SendUnderAFloodEndsAtItsDeadlineWithBoundedOutput)
{
    const struct
    {
        const char* what;
        std::vector<std::string> flags;
    } links[] = {
        {"serial, unpaced", {"--displays", "3", "--serial", "--no-pacing", "--flood"}},
        {"one LAN connection", {"--displays", "3", "--lan", "127.0.0.1:0", "--flood"}},
    };
    const std::regex droppedLine("ordalis-cli: [1-9][0-9]* more bytes arrived and were not kept\n");
    for (const auto& link : links) {
        SCOPED_TRACE(link.what);
        ASSERT_TRUE(startWithFlags(link.flags));
        const QStringList linkArgs
            = sim->lanPort() > 0 ? QStringList {"--lan", lan()} : QStringList {"--serial", serial()};
        // A generous bound for a window of 100 ms: only a window that never ends exceeds it.
        const CliRun run = runCli(QStringList {"send", "07020142524908", "--listen", "100"} + linkArgs,
            QProcessEnvironment::systemEnvironment(), 10000);
        ASSERT_EQ(run.exitCode, 0) << "still listening after 10 s, or failed: " << run.err;
        // The frame sent, the reply decoded, and the noise as bytes that formed no frame.
        const std::vector<std::string> lines = run.lines();
        ASSERT_GE(lines.size(), 2u) << run.out.substr(0, 200);
        EXPECT_EQ(lines.front(), "sent: 07 02 01 42 52 49 08");
        ASSERT_TRUE(lines.back().starts_with("rest: ")) << lines.back().substr(0, 200);
        const std::string rest = lines.back().substr(6) + "\n";
        EXPECT_TRUE(isHexLine(rest)) << rest.substr(0, 200);
        std::size_t printed = rest.size() / 3;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with("07 02 00 42 52 49 ")) << lines[i];
            printed += 8;
        }
        EXPECT_LE(printed, 4096u);
        if (printed == 4096)
            EXPECT_TRUE(std::regex_match(run.err, droppedLine)) << run.err;
        else
            EXPECT_EQ(run.err, "");
        sim.reset();
    }
}

// A connection that closes before the window ends fails the send, after what did arrive.
TEST_F(OnlineCli, SendReportsAConnectionThatClosesWhileListening)
{
    const Case forms[] = {
        {{"send", "07020142524908"}, 1,
            "sent: 07 02 01 42 52 49 08\n07 02 00 42 52 49 32 08 ==> [Return (ID=2)] BRI=50\nrest:\n",
            "ordalis-cli: the connection to 127.0.0.1 closed while listening\n"},
        {{"send", "07020142524908", "--json"}, 1,
            "{\"ok\":false,\"error\":\"the connection to 127.0.0.1 closed while listening\",\"sent\":\"07 02 "
            "01 "
            "42 52 49 08\",\"received\":\"07 02 00 42 52 49 32 08\",\"frames\":[\"07 02 00 42 52 49 32 08 "
            "==> "
            "[Return (ID=2)] BRI=50\"],\"rest\":\"\"}\n",
            ""},
    };
    for (const Case& form : forms) {
        ASSERT_TRUE(startWithFlags({"--displays", "3", "--lan", "127.0.0.1:0", "--drop-after", "1"}));
        check({form}, {"--lan", lan()});
        sim.reset();
    }
}

TEST(OnlineCliUsage, ErrorsExitWithTwo)
{
    const QStringList cases[] = {
        {"read", "1", "BRI"},
        {"read", "1", "BRI", "--serial", "/dev/null", "--lan", "127.0.0.1"},
        {"read", "0", "BRI", "--serial", "/dev/null"},
        {"read", "101", "BRI", "--serial", "/dev/null"},
        {"read", "0x100", "BRI", "--serial", "/dev/null"},
        {"read", "1", "BR", "--serial", "/dev/null"},
        {"read", "1", "BRI", "extra", "--serial", "/dev/null"},
        {"write", "1", "BRL", "256", "--serial", "/dev/null"},
        {"write", "1", "BRL", "--serial", "/dev/null"},
        {"read", "1", "BRI", "--lan", "display.local"},
        {"read", "1", "BRI", "--lan", "127.0.0.1:0"},
        {"read", "1", "BRI", "--lan", "127.0.0.1", "--lan-type", "ssh"},
        {"read", "1", "BRI", "--lan-each", "127.0.0.1:23,127.0.0.2:24"},
        {"read", "1", "BRI", "--lan-each", "127.0.0.1,127.0.0.2", "--wall", "3x1"},
        {"read", "1", "BRI", "--serial", "/dev/null", "--wall", "16x1"},
        {"read", "1", "BRI", "--serial", "/dev/null", "--colour"},
        {"read", "1", "BRI", "--serial"},
        {"read-all", "BRI", "--size", "0", "--serial", "/dev/null"},
        {"read-all", "BRI", "--max", "many", "--serial", "/dev/null"},
        {"send", "--serial", "/dev/null"},
        {"send", "0G", "--serial", "/dev/null"},
        {"send", "07", "--listen", "-1", "--serial", "/dev/null"},
    };
    for (const auto& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.empty()) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.empty()) << args.join(' ').toStdString();
    }
}

// The usage errors say what does not fit; an argument they quote is shown escaped, so that it
// cannot add a line or a terminal sequence of its own.
TEST(OnlineCliUsage, TextsSayWhatDoesNotFit)
{
    const struct
    {
        QStringList args;
        std::string err;
    } cases[] = {
        {{"read-all", "BRI", "--size", "13", "--serial", "/dev/null"},
            "ordalis-cli: --size 13: a BRI reply carries 1 value byte\n"},
        {{"read-all", "SER", "--size=1", "--lan", "127.0.0.1"},
            "ordalis-cli: --size 1: a SER reply carries 13 value bytes\n"},
        {{"read-all", "RXY", "--size", "26", "--lan", "127.0.0.1"},
            "ordalis-cli: --size 26: a reply over this link carries at most 25 value bytes\n"},
        {{"read-all", "BRI", "--size", "122", "--serial", "/dev/null"},
            "ordalis-cli: --size 122: a reply over this link carries at most 121 value bytes\n"},
        {{"read-all", "BRI", "--size", "256", "--serial", "/dev/null"},
            "ordalis-cli: --size takes 1-255, not '256'\n"},
        {{"send", "07", "00", "01", "42", "52", "49", "08", "--lan-each", "127.0.0.1,127.0.0.2"},
            "ordalis-cli: with --lan-each, byte 1 of the frame names a display from 1 to 2\n"},
        {{"read", "\x1b[2J", "BRI", "--serial", "/dev/null"},
            "ordalis-cli: TARGET is all, a Monitor ID 1-100 or a byte 0xNN, not '\\x1B[2J'\n"},
        {{"read", "1", "B\nRI", "--serial", "/dev/null"},
            "ordalis-cli: CODE is three letters, not 'B\\x0ARI'\n"},
        {{"write", "1", "BRL", "5\r0", "--serial", "/dev/null"},
            "ordalis-cli: VALUE is 0-255 or 0xNN, not '5\\x0D0'\n"},
        {{"send", "07\x1b", "--serial", "/dev/null"},
            "ordalis-cli: HEXBYTES are pairs of hex digits, not '07\\x1B'\n"},
        {{"send", "07", "--listen", "1\x07", "--serial", "/dev/null"},
            "ordalis-cli: --listen takes 0-60000, not '1\\x07'\n"},
        {{"read", "1", "BRI", "--lan", "host\tname"},
            "ordalis-cli: --lan takes HOST[:PORT] with a dotted IPv4 HOST, not 'host\\x09name'\n"},
        {{"read", "1", "BRI", "--lan-each", "127.0.0.1,a\\b"},
            "ordalis-cli: --lan-each takes HOST[:PORT],... with dotted IPv4 hosts, not 'a\\\\b'\n"},
        {{"read", "1", "BRI", "--serial", "/dev/null", "--wall", "3x\u00e9"},
            "ordalis-cli: --wall takes CxR with 1 to 10 columns and rows, not '3x\\xC3\\xA9'\n"},
        {{"read", "1", "BRI", "--serial", "/dev/null", "--lan-type", "usr\x1b"},
            "ordalis-cli: --lan-type is usr or build-in, not 'usr\\x1B'\n"},
        {{"read", "1", "BRI", "--serial", "/dev/null", "--b\x1b"},
            "ordalis-cli: unknown option '--b\\x1B'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Try 'ordalis-cli --help'.\n");
    }
}

TEST(OnlineCliUsage, DeviceThatCannotBeOpened)
{
    const CliRun run = runCli({"write", "1", "BRL", "50", "--serial", "/nonexistent/tty"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "RS232 device is not ready !!\n");
}

} // namespace
} // namespace ordalis::test
