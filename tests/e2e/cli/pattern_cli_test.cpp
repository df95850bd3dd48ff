// The test pattern commands: a display's own pattern sent as the page's buttons send it, and the
// PC's patterns written as PNG files.
#include "cli_run.h"
#include "cli_sim_fixture.h"
#include "tests/support/hex_bytes.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using sim::SimConfig;

// Tests the two pattern commands. pattern-image renders a pattern number into a PNG of a given
// size and needs no simulator; pattern sends a TPP write to simulated displays over serial or one
// LAN module. Pixel and ImageCase describe an expected image by its size and a few sampled
// colours. The failure cases check both the exit code and that a failed run leaves no file behind.
// The PatternCli tests start their own chains and compare the trace, the stderr status texts and
// each display's stored TPP.
struct Pixel
{
    int x;
    int y;
    // Holds 0xRRGGBB; the alpha byte is masked off before the comparison.
    QRgb colour;
};

// number and size go to the CLI as text; width and height are the size the PNG must have.
struct ImageCase
{
    const char* number;
    const char* size;
    int width;
    int height;
    std::vector<Pixel> pixels; // away from the label in the top-left corner
};

TEST(CliPatternImage, WritesThePatternAsPng)
{
    // The 1x1 case has no sampled pixels, so only its size is checked.
    const ImageCase cases[] = {
        {"5", "64x48", 64, 48, {{63, 47, 0xFF0000}, {10, 40, 0xFF0000}}},
        {"7", "1x1", 1, 1, {}},
        {"4", "100x50", 100, 50, {{99, 49, 0xFFFFFF}, {5, 45, 0xFFFFFF}}},
        // Out of range is Black.
        {"12", "64x48", 64, 48, {{63, 47, 0x000000}}},
        {"-1", "64x48", 64, 48, {{63, 47, 0x000000}}},
        // SMPTE Bar: the lower band's corner from 6 x W / 7 is left black.
        {"11", "700x1000", 700, 1000, {{600, 999, 0x000000}, {699, 999, 0x000000}}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.size);
        // Every case writes the same path, so each run overwrites the previous image.
        const QString path = dir.filePath(QStringLiteral("pattern.png"));
        const CliRun run = runCli({"pattern-image", c.number, c.size, path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const QImage image(path, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
    }
}

TEST(CliPatternImage, FailureLeavesNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder called taken.png occupies the file name that one case writes to.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    const struct
    {
        QStringList args;
        int exitCode;
        // Only a prefix is compared, because the cannot-write messages go on to name the path,
        // which differs on each run.
        std::string errStart;
    } cases[] = {
        {{"pattern-image", "8", "640x480", dir.filePath(QStringLiteral("missing/p.png"))}, 1,
            "ordalis-cli: cannot write '"},
        // A folder in the file's place: the image is never put over it.
        {{"pattern-image", "8", "640x480", dir.filePath(QStringLiteral("taken.png"))}, 1,
            "ordalis-cli: cannot write '"},
        {{"pattern-image", "8", "640x0", dir.filePath(QStringLiteral("p.png"))}, 2,
            "ordalis-cli: WxH is the picture's width and height in pixels, 1-16384 each, not '640x0'\n"},
        {{"pattern-image", "8", "640", dir.filePath(QStringLiteral("p.png"))}, 2, "ordalis-cli: WxH is"},
        {{"pattern-image", "eight", "640x480", dir.filePath(QStringLiteral("p.png"))}, 2,
            "ordalis-cli: NUMBER is a pattern number (0-11; any other draws Black), not 'eight'\n"},
        {{"pattern-image", "8", "640x480"}, 2, "ordalis-cli: pattern-image takes NUMBER WxH FILE.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.starts_with(c.errStart)) << run.err;
    }
    // Hidden entries are listed too. Only the pre-made folder may remain: no failed case may leave
    // a file, whole or partial.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        testing::ElementsAre("taken.png"));
}

// Adds nothing to CliSimTest; it gives these tests their own fixture name.
class PatternCli : public CliSimTest
{
};

// As the page's buttons: a TPP write to the target, the status line's texts on stderr.
TEST_F(PatternCli, SendsTheDisplaysOwnPattern)
{
    SimConfig config = SimConfig::chain(3);
    config.serial = true;
    // Index 1 is display 2.
    config.displays[1].silent = true;
    ASSERT_TRUE(start(config));
    const QStringList link {"--serial", serial()};

    // Without --target the write reaches all three displays, including the silent one. The command
    // still exits 0.
    CliRun run = runCli(QStringList {"--trace", "pattern", "red"} + link);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, testing::HasSubstr("sent on the serial line 07 00 02 54 50 50 05 08\n"));
    // The status texts frame the run: Processing comes first and Command OK comes last, with the
    // trace lines between them.
    EXPECT_THAT(run.err, testing::StartsWith("Processing\n"));
    EXPECT_THAT(run.err, testing::EndsWith("\nCommand OK!\n"));
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(sim->display(position).byteValue("TPP"), 5) << position;

    // Only display 3 changes, to 255; display 1 keeps the 5 written before.
    run = runCli(QStringList {"--trace", "pattern", "exit", "--target", "3"} + link);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, testing::HasSubstr("sent on the serial line 07 03 02 54 50 50 FF 08\n"));
    EXPECT_EQ(sim->display(3).byteValue("TPP"), 255);
    EXPECT_EQ(sim->display(1).byteValue("TPP"), 5);

    // The pattern is given as a hex number. Silent display 2 gives exit 1, and stderr carries only
    // the status texts.
    run = runCli(QStringList {"pattern", "0x08", "--target", "2"} + link);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Processing\nRS232 Not Ack !!\n");

    // An unknown pattern name is a usage error, so the exit code is 2.
    run = runCli(QStringList {"pattern", "purple"} + link);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, testing::HasSubstr("not 'purple'\n"));
}

// Over one LAN module: the frame the displays hear is the one the serial line carries.
TEST_F(PatternCli, SendsThroughALanModule)
{
    SimConfig config = SimConfig::chain(3);
    config.lan = sim::Endpoint {"127.0.0.1", 0};
    ASSERT_TRUE(start(config));
    const QStringList link {"--lan", lan()};

    const struct
    {
        QStringList args;
        const char* frame;
        std::vector<int> held; // TPP of displays 1, 2, 3 afterwards
    } cases[] = {
        {{"pattern", "gray-ramp"}, "07 00 02 54 50 50 09 08", {9, 9, 9}},
        {{"pattern", "exit", "--target", "2"}, "07 02 02 54 50 50 FF 08", {9, 255, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Only this run's frames are counted.
        sim->clearTraffic();
        const CliRun run = runCli(c.args + link);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "Processing\nCommand OK!\n");
        std::vector<std::string> frames;
        for (const sim::TrafficRecord& record : sim->traffic()) {
            // Only frames from the PC are kept; each command must send exactly one.
            if (record.direction == "pc")
                frames.push_back(toHex(record.bytes));
        }
        EXPECT_THAT(frames, testing::ElementsAre(c.frame));
        for (int position = 1; position <= 3; ++position)
            EXPECT_EQ(sim->display(position).byteValue("TPP"), c.held[std::size_t(position - 1)]) << position;
    }
}

} // namespace
} // namespace ordalis::test
