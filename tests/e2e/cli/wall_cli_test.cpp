// ordalis-cli's wall commands against the simulator: power, auto-setup, status and discover.
#include "cli_run.h"
#include "cli_sim_fixture.h"
#include "tests/e2e/sim_walls.h"

#include <QUdpSocket>

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace ordalis::test {
namespace {

using sim::SimConfig;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::vector<std::string> tickLines(int ticks, const std::vector<int>& steps)
{
    std::vector<std::string> lines;
    for (int tick = 1; tick <= ticks; ++tick)
        lines.push_back(
            "tick " + std::to_string(tick) + ": step " + std::to_string(steps[std::size_t(tick - 1)]));
    return lines;
}

using WallCli = CliSimTest;

// The same power command over every link, its options before or after the command's name.
TEST_F(WallCli, PowerOnReachesEveryDisplayOverEveryLink)
{
    enum class Link { Serial, Lan, Wifi, LanEach };
    const struct
    {
        const char* what;
        Link link;
        bool optionsFirst;
    } cases[] = {
        {"serial", Link::Serial, false},
        {"one LAN connection", Link::Lan, true},
        {"wireless", Link::Wifi, false},
        {"one connection per display", Link::LanEach, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimConfig config = SimConfig::chain(3);
        for (sim::DisplaySetup& display : config.displays)
            display.powered = false;
        config.serial = c.link == Link::Serial;
        if (c.link == Link::Lan || c.link == Link::Wifi)
            config.lan = sim::Endpoint {"127.0.0.1", 0};
        if (c.link == Link::LanEach)
            config.lanEach = sim::Endpoint {"127.0.4.1", 0};
        ASSERT_TRUE(start(config));
        const QStringList link = c.link == Link::Serial ? QStringList {"--serial", serial()}
            : c.link == Link::Lan                       ? QStringList {"--lan", lan()}
            : c.link == Link::Wifi                      ? QStringList {"--wifi", lan()}
                                                        : QStringList {"--lan-each", lanEach()};
        const CliRun run = runCli(
            c.optionsFirst ? link + QStringList {"power", "on"} : QStringList {"power", "on"} + link);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // Over LAN a write to all displays is not acknowledged: the frames may still be on their way.
        ASSERT_TRUE(sim->waitForFramesReceived(c.link == Link::LanEach ? 3 : 1, 2000));
        for (int position = 1; position <= 3; ++position)
            EXPECT_TRUE(sim->display(position).powered) << position;
        sim.reset();
    }
}

// A 3 x 2 chain fresh from the factory, the wall given before the command: twelve ticks of the
// progress box's steps, then every display carries its number, the matrix and its division.
TEST_F(WallCli, AutoSetupNumbersAndArrangesAChain)
{
    SimConfig config = unnumbered(6);
    config.serial = true;
    ASSERT_TRUE(start(config));
    const CliRun run = runCli({"--wall", "3x2", "--bottom-left", "--serial", serial(), "auto-setup"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = tickLines(12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    expected.push_back("Auto Setup Finished!");
    EXPECT_THAT(run.lines(), ElementsAreArray(expected));
    EXPECT_EQ(run.err, "");
    for (int position = 1; position <= 6; ++position) {
        const sim::DisplaySnapshot display = sim->display(position);
        EXPECT_EQ(display.monitorId, position);
        EXPECT_EQ(display.byteValue("MAT"), 0x32) << position;
        EXPECT_EQ(display.byteValue("DIV"), division(position, 3, 2, true)) << position;
        EXPECT_EQ(display.byteValue("VWF"), 1) << position;
        EXPECT_EQ(display.byteValue("VWS"), 1) << position;
    }
}

// The sort only: steps 3 to 8 are skipped; the read-back fails at the silent second display.
TEST_F(WallCli, AutoSortReportsTheDisplayThatDoesNotAnswer)
{
    SimConfig config = unnumbered(3);
    config.serial = true;
    config.displays[1].silent = true;
    ASSERT_TRUE(start(config));
    const CliRun run = runCli({"auto-setup", "--sort-only", "--serial", serial(), "--wall", "3x1"});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> expected = tickLines(4, {0, 1, 2, 9});
    expected.push_back("tick 5: step 10 failed");
    expected.push_back("Monitor ID Auto Sort Failure! Please make sure the RS232 daisy chain is connected "
                       "correctly and all displays are in power on status.");
    EXPECT_THAT(run.lines(), ElementsAreArray(expected));
    EXPECT_EQ(run.err, "RS232 Not Ack !!\n");
    EXPECT_EQ(sim->display(3).monitorId, 3);
}

// One module per display: each display is numbered through its own connection after the
// 5 s the modules are given; the wall is the row of the addresses.
TEST_F(WallCli, AutoSortNumbersEachDisplayThroughItsOwnModule)
{
    SimConfig config = unnumbered(2);
    config.lanEach = sim::Endpoint {"127.0.4.11", 0};
    ASSERT_TRUE(start(config));
    const CliRun run = runCli({"auto-setup", "--lan-each", lanEach(), "--sort-only"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(
        run.lines(), ElementsAre("tick 1: step 0", "tick 2: step 1", "Monitor ID Auto Sort Finished!"));
    EXPECT_EQ(sim->display(1).monitorId, 1);
    EXPECT_EQ(sim->display(2).monitorId, 2);
}

// A chain of three whose second display is off, "Display Model" row 2.
TEST_F(WallCli, StatusPrintsTheDialogsTable)
{
    SimConfig config = SimConfig::chain(3);
    config.serial = true;
    config.displays[1].powered = false;
    std::map<std::string, sim::Bytes>& first = config.displays[0].values;
    first["SER"] = text13("SN0001");
    first["MNA"] = text13("KV-650");
    first["DIV"] = {0x21};
    first["MIN"] = {13};
    first["RTT"] = {0xFB};
    first["RSF"] = {40};
    first["RS2"] = {0};
    first["ERR"] = {0x34, 0x12, 0, 0};
    first["LMT"] = {0x2D, 0, 0, 0, 0x3D, 0, 0, 0};
    first["OTT"] = {0x3C, 0, 0, 0};
    first["OTS"] = {0x3D, 0, 0, 0};
    ASSERT_TRUE(start(config));

    const CliRun run = runCli({"--model", "2", "--serial", serial(), "--wall", "3x1", "status"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string c = "\u2103";
    const std::vector<std::string> out = run.lines();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0],
        "ID\tSN\tModel Name\tPower\tDiv.XY\tInput\tTemp.\tFan 1\tFan 2\tErr. Code\tMax. Temp.\tTotal "
        "Time\tOper. Time");
    EXPECT_EQ(out[1],
        "1\tSN0001\tKV-650\tOn\t(2,1)\tDP\t-5" + c + "\t1200rpm\t0rpm\t0x1234\t45" + c
            + "(1H1M)\t1H0M\t1H1M");
    EXPECT_EQ(out[2], "2\t\t\tOff\t--\t--\t--\t--\t--\t--\t--\t--\t--");
    EXPECT_THAT(out[3], testing::StartsWith("3\t"));
    EXPECT_THAT(out[3], testing::HasSubstr("\tOn\t"));
    EXPECT_THAT(run.errLines(),
        ElementsAre("Device searching...please wait", "Available display list: (3 devices are found)"));
}

// Readings that give the cells kReadingCells under "Display Model" row 2.
void setReadings(sim::DisplaySetup& display)
{
    display.values["DIV"] = {0x21};
    display.values["MIN"] = {13};
    display.values["RTT"] = {0xFB};
    display.values["RSF"] = {40};
    display.values["RS2"] = {0};
    display.values["ERR"] = {0x34, 0x12, 0, 0};
    display.values["LMT"] = {0x2D, 0, 0, 0, 0x3D, 0, 0, 0};
    display.values["OTT"] = {0x3C, 0, 0, 0};
    display.values["OTS"] = {0x3D, 0, 0, 0};
}
const std::string kReadingCells = "(2,1)\tDP\t-5\u2103\t1200rpm\t0rpm\t0x1234\t45\u2103(1H1M)\t1H0M\t1H1M";
const std::vector<std::string> kStatusLines
    = {"Device searching...please wait", "Available display list: (3 devices are found)"};

// Serial number and model name are the display's own bytes: what is not printable ASCII is
// shown as \xHH, a backslash doubled (a control byte ends the text, as in the dialog).
TEST_F(WallCli, StatusShowsTheDisplaysOwnBytesEscaped)
{
    SimConfig config = SimConfig::chain(1);
    config.serial = true;
    setReadings(config.displays[0]);
    config.displays[0].values["SER"] = {'S', 'N', 0x9B, '2', 'J', 0x7F, '\\', '1', ' ', ' ', ' ', ' ', ' '};
    config.displays[0].values["MNA"] = {'K', 'V', 0xE9, '-', '1', 0x1B, '[', '2', 'J', ' ', ' ', ' ', ' '};
    ASSERT_TRUE(start(config));
    const CliRun run = runCli({"--model", "2", "--serial", serial(), "--wall", "1x1", "status"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = run.lines();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "1\tSN\\x9B2J\\x7F\\\\1\tKV\\xE9-1\tOn\t" + kReadingCells);
}

// A chain of three with the readings of setReadings; display 3's division differs, so that its
// values cannot pass for another display's.
SimConfig chainForStatus()
{
    SimConfig config = SimConfig::chain(3);
    config.serial = true;
    for (std::size_t i = 0; i < 3; ++i) {
        setReadings(config.displays[i]);
        const std::string number = std::to_string(i + 1);
        config.displays[i].values["SER"] = text13(("SN000" + number).c_str());
        config.displays[i].values["MNA"] = text13(("KV-65" + number).c_str());
    }
    config.displays[2].values["DIV"] = {0x13};
    return config;
}

const std::string kStatusHeadings = "ID\tSN\tModel Name\tPower\tDiv.XY\tInput\tTemp.\tFan 1\tFan 2\tErr. "
                                    "Code\tMax. Temp.\tTotal Time\tOper. Time";
// A display not heard from in the power reading: nothing of it shows as current.
const std::string kUnheard = "\t\t\t\t\t\t\t\t\t\t";

// Runs status on the chain of chainForStatus; turn changes the chain once the detection has
// read the last model name, a second before the readings start.
CliRun statusWhile(sim::WallSim& sim, const std::function<void()>& turn)
{
    return runCli(
        {"--model", "2", "--serial", QString::fromStdString(sim.serialPath()), "--wall", "3x1", "status"},
        QProcessEnvironment::systemEnvironment(), 30000, [&] {
            EXPECT_TRUE(sim.waitForTraffic(
                [](const sim::TrafficRecord& r) {
                    return r.direction == "d3" && r.text.starts_with("reply MNA");
                },
                10000));
            turn();
        });
}

// Display 2 falls silent after the detection found it: its row shows nothing current, display
// 3's readings go to display 3's row, and the command fails naming what display 2 did not give.
TEST_F(WallCli, StatusFailsForTheReadingsOfADisplayThatFellSilent)
{
    ASSERT_TRUE(start(chainForStatus()));
    const CliRun run = statusWhile(*sim, [&] { sim->setSilent(2, true); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.lines(),
        ElementsAre(kStatusHeadings, "1\tSN0001\tKV-651\tOn\t" + kReadingCells,
            "2\tSN0002\tKV-652" + kUnheard,
            "3\tSN0003\tKV-653\tOn\t(1,3)" + kReadingCells.substr(kReadingCells.find('\t'))));
    EXPECT_THAT(run.errLines(),
        ElementsAre(kStatusLines[0], kStatusLines[1], "ordalis-cli: no Power reading from display 2"));
}

// Display 2 turns slow (as --slow 2:1800 does) after the detection: its replies, and display
// 3's queued behind them on the chain, come after the deadline and arrive during later readings.
// None may land in a cell: a cell holds its own display's value or nothing. Which of display 1's
// readings the late replies crowd out depends on when they come; the command fails naming
// exactly the readings that are missing.
TEST_F(WallCli, StatusKeepsLateRepliesOutOfTheTable)
{
    ASSERT_TRUE(start(chainForStatus()));
    const CliRun run = statusWhile(*sim, [&] { sim->setExtraLatencyMs(2, 1800); });
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> out = run.lines();
    ASSERT_EQ(out.size(), 4u) << run.out;
    EXPECT_EQ(out[0], kStatusHeadings);
    EXPECT_EQ(out[2], "2\tSN0002\tKV-652" + kUnheard);
    EXPECT_EQ(out[3], "3\tSN0003\tKV-653" + kUnheard);
    const QStringList headings = QString::fromStdString(kStatusHeadings).split('\t');
    const QStringList expected
        = QString::fromStdString("1\tSN0001\tKV-651\tOn\t" + kReadingCells).split('\t');
    const QStringList first = QString::fromStdString(out[1]).split('\t');
    ASSERT_EQ(first.size(), expected.size()) << out[1];
    // ID, serial number, model name and power come from the detection.
    const qsizetype power = headings.indexOf("Power");
    QStringList missing;
    for (qsizetype column = 0; column < first.size(); ++column) {
        if (first[column].isEmpty() && column > power)
            missing.append(headings[column]);
        else
            EXPECT_EQ(first[column], expected[column]) << headings[column].toStdString();
    }
    std::vector<std::string> err = kStatusLines;
    if (!missing.isEmpty())
        err.push_back("ordalis-cli: no " + missing.join(", ").toStdString() + " reading from display 1");
    err.push_back("ordalis-cli: no Power reading from display 2");
    err.push_back("ordalis-cli: no Power reading from display 3");
    EXPECT_THAT(run.errLines(), ElementsAreArray(err));
}

// Discovery on a loopback network of the test's own, named by --local: three modules of one
// per display at 127.0.3.200 onwards, the third display off.
class DiscoverCli : public WallCli
{
protected:
    void SetUp() override
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress(QStringLiteral("127.0.3.255")), 0));
        udpPort = probe.localPort();
        probe.close();

        SimConfig config = SimConfig::chain(3);
        config.lanEach = sim::Endpoint {"127.0.3.200", 0};
        config.udpAddress = "127.0.3.255";
        config.udpPort = udpPort;
        const char* names[] = {"KV-870", "KV-650", "KV-320"};
        for (int i = 0; i < 3; ++i)
            config.displays[std::size_t(i)].values["MNA"] = text13(names[i]);
        config.displays[2].powered = false;
        ASSERT_TRUE(start(config));
    }

    std::uint16_t udpPort = 0;
};

TEST_F(DiscoverCli, UdpSearchListsTheModulesThatAnswer)
{
    const CliRun run = runCli(
        {"discover", "--lan-type", "usr", "--port", QString::number(udpPort), "--local", "127.0.3.1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.lines(),
        ElementsAre(
            "WALLSIM-LAN-1\t127.0.3.200", "WALLSIM-LAN-2\t127.0.3.201", "WALLSIM-LAN-3\t127.0.3.202"));
    EXPECT_EQ(run.err, "");
}

TEST_F(DiscoverCli, ProbeListsTheModulesWhoseFirstDisplayAnswers)
{
    const CliRun run = runCli(
        {"discover", "--port", QString::number(sim->lanEachPort()), "--local", "127.0.3.9,127.0.3.77"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.lines(), ElementsAre("KV-870\t127.0.3.200", "KV-650\t127.0.3.201"));
}

// A port this test holds without sharing it: the search cannot bind its socket, says so and
// fails rather than report an empty search.
TEST(WallCliDiscover, FailsWhenItCannotSearch)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QStringLiteral("127.0.8.1")), 0, QUdpSocket::DontShareAddress));
    const CliRun run = runCli({"discover", "--lan-type", "usr", "--port", QString::number(holder.localPort()),
        "--local", "127.0.8.1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
        "ordalis-cli: Create() failed\n"
        "ordalis-cli: the search could not be made on every network\n");
}

// A module's answer is text from outside: a line break, a tab or a terminal sequence in its name
// is shown escaped and cannot make a line of its own.
TEST_F(WallCli, DiscoverShowsAHostileAnswerEscaped)
{
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress(QStringLiteral("127.0.7.255")), 0));
    const QString port = QString::number(probe.localPort());
    probe.close();
    const QByteArray answer = QByteArray("127.0.7.1,020000000001,EVIL\nFAKE\t127.0.7.9\x1b[2J") + char(0x9B);
    ASSERT_TRUE(startWithFlags({"--displays", "1", "--lan", "127.0.7.1:0", "--udp", "127.0.7.255",
        "--udp-port", port.toStdString(), "--udp-answer", answer.toHex().toStdString()}));
    const CliRun run = runCli({"discover", "--lan-type", "usr", "--port", port, "--local", "127.0.7.1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "EVIL\\x0AFAKE\\x09127.0.7.9\\x1B[2J\\x9B\t127.0.7.1\n");
    EXPECT_EQ(run.err, "");
}

TEST(WallCliUsage, ErrorsExitWithTwo)
{
    const QStringList cases[] = {
        {"power", "--serial", "/dev/null"},
        {"power", "up", "--serial", "/dev/null"},
        {"power", "on", "--serial", "/dev/null", "--wait=5"},
        {"auto-setup", "now", "--serial", "/dev/null"},
        {"auto-setup", "--serial", "/dev/null", "--wall", "3x0"},
        {"auto-setup", "--serial", "/dev/null", "--wall", "11x1"},
        {"--top-left=1", "auto-setup", "--serial", "/dev/null"},
        {"status", "--serial", "/dev/null", "--model", "7"},
        {"status", "--watch"},
        {"discover", "--lan-type", "wifi"},
        {"discover", "--port", "70000"},
        {"discover", "--local", "127.0.0"},
        {"discover", "--serial", "/dev/null"},
        {"--lan", "127.0.0.1", "discover"},
    };
    for (const auto& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.empty()) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.empty()) << args.join(' ').toStdString();
    }
}

} // namespace
} // namespace ordalis::test
