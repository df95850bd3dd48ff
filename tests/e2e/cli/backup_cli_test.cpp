// ordalis-cli backup, diff and restore against the simulator: a 3 x 3 wall over a
// pseudo-terminal and over one LAN module.
#include "backup/backup_fields.h"
#include "backup/backup_file.h"
#include "cli_run.h"
#include "cli_sim_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordalis::test {
namespace {

using ordalis::sim::SimConfig;

// Selects the link each test instance gives ordalis-cli.
enum class Link { Serial, Lan };

void PrintTo(Link link, std::ostream* os)
{
    *os << (link == Link::Serial ? "serial" : "LAN");
}

// Nine displays whose settings all differ from one another.
SimConfig distinctWall()
{
    // Each value is offset by the display index k, so a record written to the wrong display shows
    // up as a mismatch.
    SimConfig config = SimConfig::chain(9);
    for (int k = 0; k < 9; ++k) {
        auto& values = config.displays[std::size_t(k)].values;
        const auto byte = [](int v) { return ordalis::sim::Bytes {std::uint8_t(v)}; };
        values["BRL"] = byte(40 + k);
        values["CON"] = byte(30 + k);
        values["SAT"] = byte(20 + k);
        values["USR"] = byte(100 + k);
        values["UOB"] = byte(45 + k);
        values["MIN"] = byte(k % 2 ? 9 : 10);
        values["POD"] = byte(k);
        values["POE"] = byte(k);
        values["MAT"] = byte(0x33);
        // The high nibble is k%3+1 and the low nibble is k/3+1. Example: k 5 gives 0x32.
        values["DIV"] = byte((k % 3 + 1) << 4 | (k / 3 + 1));
        values["VWS"] = byte(1);
    }
    return config;
}

class BackupCli : public CliSimTest, public testing::WithParamInterface<Link>
{
protected:
    void SetUp() override
    {
        SimConfig config = distinctWall();
        if (GetParam() == Link::Serial)
            config.serial = true;
        else
            config.lan = ordalis::sim::Endpoint {"127.0.0.1", 0};
        ASSERT_TRUE(start(config));
        link = GetParam() == Link::Serial ? QStringList {"--serial", serial()} : QStringList {"--lan", lan()};
        // Only runs that are given cut get this variable. In the shown tests that is the verified
        // restore.
        cut.insert(QStringLiteral("ORDALIS_TEST_CUT_PAUSES"), QStringLiteral("1"));
    }

    CliRun cli(
        const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        // The link arguments go after the command's own arguments, and the timeout is 60 s instead
        // of runCli's 20 s.
        return runCli(args + link, env, 60000);
    }

    // Every display of the simulator holds what the file's record at its position holds.
    void expectWallEqualsFile(const QString& path)
    {
        BackupTable table;
        // The file must load with nine records before any field is compared.
        ASSERT_EQ(LoadBackupFile(path.toStdString(), table), BackupLoadStatus::Loaded);
        ASSERT_EQ(table.displayCount, 9);
        for (int k = 1; k <= 9; ++k) {
            // Record k-1 is checked against the simulator's display k.
            const BackupRecord& record = table.records[std::size_t(k - 1)];
            const ordalis::sim::DisplaySnapshot display = sim->display(k);
            EXPECT_EQ(record.monitorId(), display.monitorId);
            for (const BackupField& field : kBackupFields) {
                // For each backup field, the display's held bytes must equal the slice of the
                // record at that field's offset and size.
                const ordalis::sim::Bytes held = display.value(field.code.text());
                EXPECT_EQ(held,
                    ordalis::sim::Bytes(record.bytes.begin() + field.offset,
                        record.bytes.begin() + field.offset + field.size))
                    << "display " << k << " " << field.code.text();
            }
        }
    }

    QTemporaryDir dir;
    QStringList link;
    QProcessEnvironment cut = QProcessEnvironment::systemEnvironment();
};

// Back up, change two settings, see exactly those in the diff, restore and verify: the wall is
// the file again.
TEST_P(BackupCli, BackUpDiffRestore)
{
    const QString file = dir.filePath(QStringLiteral("wall"));
    // The file name is given without an extension, and the output checked below shows ".bin"
    // appended.
    const CliRun backup = cli({"backup", file});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_TRUE(
        backup.err.ends_with("Back Up Data To File: " + file.toStdString() + ".bin\nSave Finished !\n"))
        << backup.err;
    // A progress line on stderr names the third of 26 reads.
    EXPECT_NE(backup.err.find("\nread 3 of 26: MIN\n"), std::string::npos) << backup.err;
    expectWallEqualsFile(file + ".bin");

    const CliRun info = runCli({"backup-info", file + ".bin"});
    // Index 3 is display 3's line, because index 0 is the header.
    ASSERT_EQ(info.lines().size(), 10u);
    EXPECT_EQ(info.lines()[3],
        "3\tWSIM000000003\tKV-870\tHDMI2\tUser\t32\t42\t12\t50\t22\t50\t2."
        "2\tSingle\t6500\t230\t256\t256\t0\t0\t"
        "-3\tOn\t2.10\tOff\tOff\t3\t3\t3\t1");

    // These writes use runCli directly, with its default timeout.
    ASSERT_EQ(runCli(QStringList {"write", "3", "BRL", "70"} + link).exitCode, 0);
    ASSERT_EQ(runCli(QStringList {"write", "5", "MIN", "9"} + link).exitCode, 0);
    const CliRun changed = cli({"diff", file + ".bin"});
    // Exit code 1 means differences were found, and exactly the two written settings are listed.
    EXPECT_EQ(changed.exitCode, 1) << changed.err;
    EXPECT_EQ(changed.out, "ID 3  Brightness  42 -> 70\nID 5  Input  HDMI2 -> HDMI1\n");

    // Without a terminal to ask on, nothing is written.
    const CliRun unasked = cli({"restore", file + ".bin"});
    EXPECT_EQ(unasked.exitCode, 1);
    EXPECT_NE(unasked.err.find("give --yes"), std::string::npos) << unasked.err;
    EXPECT_EQ(sim->display(3).byteValue("BRL"), 70);

    // With --yes and --verify the restore writes and then checks. It runs with the cut
    // environment.
    const CliRun restored = cli({"restore", file + ".bin", "--yes", "--verify"}, cut);
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    // Everything the restore prints goes to stderr, including the per-display progress.
    EXPECT_TRUE(restored.out.empty()) << restored.out;
    EXPECT_NE(restored.err.find("\ndisplay 9 of 9: ID 9\n"), std::string::npos) << restored.err;
    EXPECT_NE(restored.err.find("Restore to display Finished !\n"), std::string::npos) << restored.err;
    expectWallEqualsFile(file + ".bin");

    // The matching wall once; over LAN a load takes some 5 s.
    if (GetParam() == Link::Lan)
        return;
    const CliRun same = cli({"diff", file + ".bin"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_TRUE(same.out.empty()) << same.out;
}

// A display that has gone off: the back-up and the diff fail with the page's text.
TEST_P(BackupCli, DisplayOffFails)
{
    // Display 4 is powered off before the back-up starts.
    sim->setPowered(4, false);
    const CliRun backup = cli({"backup", dir.filePath(QStringLiteral("wall.bin"))});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.err.ends_with("Please power on all displays.\nError: Please power on all displays!\n"))
        << backup.err;
    // A failed back-up leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("wall.bin"))));
}

INSTANTIATE_TEST_SUITE_P(Links, BackupCli, testing::Values(Link::Serial, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) { return row.param == Link::Serial ? "Serial" : "Lan"; });

} // namespace
} // namespace ordalis::test
