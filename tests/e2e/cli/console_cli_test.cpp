// ordalis-cli send as the RS232 command page sends, against the simulator over a pseudo-terminal
// and one LAN module: the frame the console builds, each frame that comes back with its decoded
// line, and the console's refusals.
#include "cli_run.h"
#include "cli_sim_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ordalis::test {
namespace {

struct Link
{
    const char* what;
    std::vector<std::string> flags;
    // Over the echoing chain the PC hears its own frame first.
    const char* echo;
};

void PrintTo(const Link& link, std::ostream* out)
{
    *out << link.what;
}

class ConsoleCli : public CliSimTest, public testing::WithParamInterface<Link>
{
protected:
    void SetUp() override
    {
        std::vector<std::string> flags {"--displays", "3", "--off", "3"};
        flags.insert(flags.end(), GetParam().flags.begin(), GetParam().flags.end());
        ASSERT_TRUE(startWithFlags(flags));
    }

    QStringList link() const
    {
        return sim->lanPort() > 0 ? QStringList {"--lan", lan()} : QStringList {"--serial", serial()};
    }
};

TEST_P(ConsoleCli, AsciiReadOfPowerFromAllDisplays)
{
    const CliRun run = runCli(QStringList {"send", "--ascii", "all", "POW", "--listen", "400"} + link());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
        std::string("sent: 07 00 01 50 4F 57 08\n") + GetParam().echo
            + "07 01 00 50 4F 57 01 08 ==> [Return (ID=1)] POW=1\n"
              "07 02 00 50 4F 57 01 08 ==> [Return (ID=2)] POW=1\n"
              "07 03 00 50 4F 57 00 08 ==> [Return (ID=3)] POW=0\n"
              "rest:\n");
    EXPECT_EQ(run.err, "");
}

TEST_P(ConsoleCli, AsciiWriteChangesTheDisplay)
{
    const CliRun run = runCli(QStringList {"send", "--ascii", "2", "BRL", "50"} + link());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines().front(), "sent: 07 02 02 42 52 4C 32 08");
    EXPECT_EQ(run.lines().back(), "rest:");
    EXPECT_EQ(run.lines()[run.lines().size() - 2], "07 02 00 42 52 4C 32 08 ==> [Return (ID=2)] BRL=50");
    EXPECT_EQ(sim->display(2).byteValue("BRL"), 50);

    const CliRun hex = runCli(QStringList {"send", "--ascii", "1", "SHA", "0a", "--hex", "--json"} + link());
    EXPECT_EQ(hex.exitCode, 0) << hex.err;
    EXPECT_NE(hex.out.find("\"sent\":\"07 01 02 53 48 41 0A 08\""), std::string::npos) << hex.out;
    EXPECT_NE(hex.out.find("\"07 01 00 53 48 41 0A 08 ==> [Return (ID=1)] SHA=10\""), std::string::npos)
        << hex.out;
    EXPECT_EQ(sim->display(1).byteValue("SHA"), 10);
}

// What the page refuses is not sent: the refusal on stderr, exit 1, and the line stays quiet.
TEST_P(ConsoleCli, RefusalsSendNothing)
{
    const struct
    {
        QStringList args;
        std::string err;
        std::string out;
    } cases[] = {
        {{"send", "--ascii", "2", "BRL", "256"}, "Data Format May be Incorrect !!\n", ""},
        {{"send", "--ascii", "2", "BRLX"}, "Data Format May be Incorrect !!\n", ""},
        {{"send", "--ascii", "2", "BRL", "1G", "--hex"}, "Data Format May be Incorrect !!\n", ""},
        {{"send", "--ascii", "all", "BRA", "1"}, "Changing Baud Rate is not allowed for this application !\n",
            ""},
        {{"send", "07010242524101", "08"}, "Changing Baud Rate is not allowed for this application !\n", ""},
        {{"send", "070102425241", "--json"}, "",
            "{\"ok\":false,\"error\":\"Data Format May be Incorrect !!\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args + link());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(sim->framesReceived(), 0);
    EXPECT_EQ(sim->display(1).byteValue("BRA"), 0);

    const CliRun kept = runCli(QStringList {"send", "0701024252410008"} + link());
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_TRUE(sim->waitForFramesReceived(1, 2000));
}

INSTANTIATE_TEST_SUITE_P(Links, ConsoleCli,
    testing::Values(Link {"serial", {"--serial", "--echo"},
                        "07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n"},
        Link {"lan", {"--lan", "127.0.0.1:0"}, ""}),
    [](const testing::TestParamInfo<Link>& row) { return std::string(row.param.what); });

TEST(ConsoleCliUsage, ErrorsExitWithTwo)
{
    const struct
    {
        QStringList args;
        std::string err;
    } cases[] = {
        {{"send", "--ascii", "0", "POW", "--serial", "/dev/null"},
            "ordalis-cli: TARGET is all or a Monitor ID 1-100, not '0'\n"},
        {{"send", "--ascii", "POW", "--serial", "/dev/null"},
            "ordalis-cli: send --ascii takes TARGET CODE [VALUE]\n"},
        {{"send", "07", "--hex", "--serial", "/dev/null"},
            "ordalis-cli: --hex reads the VALUE of --ascii in hexadecimal\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace ordalis::test
