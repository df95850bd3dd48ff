// The adjustment pages' commands against the simulator: show, step and key run the pages' rules
// over the real serial port (a pseudo-terminal) and over one LAN module.
#include "cli_run.h"
#include "cli_sim_fixture.h"

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using sim::SimConfig;
using testing::HasSubstr;

// The simulator's start values in the colour page's forms.
constexpr const char* kColourAtStart = "Scheme\tUser\n"
                                       "Brightness\t50\n"
                                       "Contrast\t50\n"
                                       "Sharpness\t12\n"
                                       "Saturation\t50\n"
                                       "Hue\t50\n"
                                       "Backlight\t60\n"
                                       "Gamma\t2.2\n"
                                       "Calibration\tSingle\n"
                                       "Color Temp.\t6500\n"
                                       "R Gain\t256\n"
                                       "G Gain\t256\n"
                                       "B Gain\t256\n"
                                       "R Offset\t0\n"
                                       "G Offset\t0\n"
                                       "B Offset\t0\n";

// Fixture for the adjustment-page tests: each test starts a simulated six-display chain through
// CliSimTest, runs ordalis-cli over one link and checks its output against the state the simulator
// holds. brightness() reads each display's BRL byte straight from the simulator, so it sees writes
// even to a display that never answers. stepAndShow runs one fixed sequence over whatever link
// arguments it is given, which lets the serial and LAN tests share it. Its steps depend on their
// order, because each step starts from the brightness the previous one left.
class PageCli : public CliSimTest
{
protected:
    // Index 0 holds display 1, since positions run from 1 to displayCount().
    std::vector<int> brightness() const
    {
        std::vector<int> values;
        for (int position = 1; position <= sim->displayCount(); ++position)
            values.push_back(sim->display(position).byteValue("BRL"));
        return values;
    }

    // Steps Brightness on display 5, then on all; shows the colour page; a silent display fails.
    void stepAndShow(const QStringList& link, const char* silentText)
    {
        // Options may follow the command's name. Only display 5 moves, from 50 to 51, and stdout
        // carries the new value.
        CliRun run = runCli(QStringList {"step", "colour", "Brightness", "up", "--target", "5"} + link);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "51\n");
        // The refresh message comes before the command's own message on stderr.
        EXPECT_EQ(run.err, "Refresh OK!\nCommand OK!\n");
        EXPECT_THAT(brightness(), testing::ElementsAre(50, 50, 50, 50, 51, 50));

        // Options come first here and the field name is lowercase. A single value, 49, goes to
        // every display, so display 5 drops from 51 to 49. Silent display 6 also holds 49, because
        // it still takes writes that it does not answer.
        run = runCli(QStringList {"--target", "all", "step", "colour", "brightness", "down"} + link);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "49\n");
        EXPECT_THAT(brightness(), testing::ElementsAre(49, 49, 49, 49, 49, 49));

        run = runCli(QStringList {"show", "colour", "--target", "2"} + link);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string expected = kColourAtStart;
        // 13 is the length of "Brightness\t50", so only that one field's value is replaced.
        expected.replace(expected.find("Brightness\t50"), 13, "Brightness\t49");
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "Refresh OK!\n");

        // A silent target gives exit 1 and an empty stdout. Its link-specific "not ack" text is
        // the whole of stderr.
        run = runCli(QStringList {"show", "colour", "--target", "6"} + link);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, silentText);
    }
};

// Index 5 is position 6, the display that stepAndShow expects to stay silent. BRI is set to 60 on
// every display before the simulator starts.
SimConfig sixDisplays()
{
    SimConfig config = SimConfig::chain(6);
    config.displays[5].silent = true;
    for (auto& display : config.displays)
        display.values["BRI"] = {60};
    return config;
}

TEST_F(PageCli, SerialLine)
{
    SimConfig config = sixDisplays();
    config.serial = true;
    ASSERT_TRUE(start(config));
    // --wall 3x2 gives the CLI the layout of the six displays.
    const QStringList link {"--serial", serial(), "--wall", "3x2"};
    stepAndShow(link, "RS232 Not Ack !!\n");

    // The wall page in its forms; Frame is refused with the video wall off and nothing is sent.
    CliRun run = runCli(QStringList {"show", "wall", "--model", "3"} + link);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
        "Power On Delay\t0.00\nAnti-Tearing\tOff\nVideo Wall\tNo\nMatrix X\t1\nMatrix Y\t1\nFrame\tNo\n"
        "Division X\t1\nDivision Y\t1\n");
    // --trace writes the frames to stderr. Because that byte sequence is absent from the trace,
    // the refused step sent nothing.
    run = runCli(QStringList {"--trace", "step", "wall", "Frame", "up"} + link);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, testing::EndsWith("Refresh OK!\nordalis-cli: Can not be set now!\n"));
    EXPECT_THAT(run.err, testing::Not(HasSubstr("02 56 57 46")));
    // The write is limited to display 3: display 2's VWS stays at 0.
    run = runCli(QStringList {"step", "wall", "Video Wall", "up", "--target", "3"} + link);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Yes\n");
    EXPECT_EQ(sim->display(3).byteValue("VWS"), 1);
    EXPECT_EQ(sim->display(2).byteValue("VWS"), 0);

    // A remote key by the caption the model shows: DP1 on KV-870 is RCU 12.
    run = runCli(QStringList {"--trace", "key", "DP1", "--model", "0", "--target", "2"} + link);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("07 02 02 52 43 55 0C 08"));
    EXPECT_THAT(run.err, testing::EndsWith("Command OK!\n"));
    // Exit code 1 marks a command that the display cannot carry out. Exit code 2, as in the cases
    // that follow, marks arguments the CLI rejects.
    run = runCli(QStringList {"key", "OPS", "--model", "5", "--project", "21"} + link);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ordalis-cli: The function is not available for this display.\n");
    run = runCli(QStringList {"key", "VGA", "--model", "0"} + link);
    EXPECT_EQ(run.exitCode, 2);
    run = runCli(QStringList {"key", "COMP", "--model", "0"} + link);
    EXPECT_EQ(run.exitCode, 2);
    // The message names the caption that was rejected.
    EXPECT_THAT(run.err, HasSubstr("on this model, not 'COMP'"));
    run = runCli(QStringList {"step", "colour", "Brightness", "sideways"} + link);
    EXPECT_EQ(run.exitCode, 2);
}

TEST_F(PageCli, OneLanModule)
{
    SimConfig config = sixDisplays();
    // Port 0 leaves the choice of port to the system, and lan() supplies the address that the CLI
    // is given.
    config.lan = sim::Endpoint {"127.0.0.1", 0};
    ASSERT_TRUE(start(config));
    // The same sequence runs over LAN; only the silent display's text differs.
    stepAndShow({"--lan", lan(), "--wall", "3x2"}, "Network Not Ack !!\n");
}

} // namespace
} // namespace ordalis::test
