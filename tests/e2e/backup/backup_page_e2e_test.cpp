// The Back Up / Restore page on the real serial port and socket against the simulator, and its
// files read by ordalis-cli and the other way round.
#include "pages/backup_page.h"
#include "tests/e2e/cli/cli_run.h"
#include "tests/e2e/sim_wall_app.h"
#include "tests/gui/support/gui_fixture.h"

#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ordalis::test {
namespace {

// Selects the link the simulator and the CLI share for each test instance.
enum class Link { Serial, Lan };

// Lets gtest print the parameter by name in its messages.
void PrintTo(Link link, std::ostream* os)
{
    *os << (link == Link::Serial ? "serial" : "LAN");
}

class BackupPageE2eTest : public testing::TestWithParam<Link>, public SimWallApp
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(setUpWall(3, 3));

        // Nine chained displays, each with its own BRL value from 40 to 48 and a MIN value that
        // alternates between two values.
        sim::SimConfig config = sim::SimConfig::chain(9);
        for (int k = 0; k < 9; ++k) {
            config.displays[std::size_t(k)].values["BRL"] = {std::uint8_t(40 + k)};
            config.displays[std::size_t(k)].values["MIN"] = {std::uint8_t(k % 2 ? 9 : 13)};
        }
        // The second argument picks the LAN link. The matching CLI arguments are then kept in link
        // so ordalis-cli reaches the same simulator.
        ASSERT_TRUE(startConnected(config, GetParam() == Link::Lan));
        if (GetParam() == Link::Serial)
            link = {"--serial", QString::fromStdString(sim->serialPath())};
        else
            link = {"--lan", QStringLiteral("127.0.0.1:%1").arg(sim->lanPort())};
        page = std::make_unique<CPAGE7>(ui);
        page->show();
    }

    void TearDown() override
    {
        // The page is destroyed before the links close and the simulator stops.
        page.reset();
        closeLinksAndStopSim();
    }

    // The page's list as backup-info prints it: one tab-separated line per row.
    std::vector<std::string> listLines() const
    {
        // Cells are joined by tabs so each row compares directly with a line of backup-info's
        // output.
        const auto* list = findControl<QTableWidget>(page.get(), BackupControl::List);
        std::vector<std::string> lines;
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->item(row, column)->text();
            lines.push_back(cells.join('\t').toStdString());
        }
        return lines;
    }

    QString status() const { return findControl<QLabel>(page.get(), BackupControl::StatusLine)->text(); }

    QStringList link;
    std::unique_ptr<CPAGE7> page;
};

// What the page reads and saves, backup-info lists cell for cell.
TEST_P(BackupPageE2eTest, PageFileReadsInTheCli)
{
    press(*page, BackupControl::LoadFromDisplays);
    ASSERT_EQ(status(), "Load data finish (9 displays are found)");
    const std::vector<std::string> shown = listLines();
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_TRUE(shown[2].starts_with("3\tWSIM000000003\tKV-870\tDP1\tUser\t50\t42\t")) << shown[2];

    const QString file = dir.filePath(QStringLiteral("page.bin"));
    // The queued path answers the file prompt that the next button press raises.
    prompts.queuePath(file);
    press(*page, BackupControl::BackUpToFile);
    ASSERT_EQ(status(), "Save Finished !");

    const CliRun info = runCli({"backup-info", file});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::vector<std::string> listed = info.lines();
    // backup-info prints one header line and then one line per display, so 10 lines in all. The
    // header is dropped before the comparison.
    ASSERT_EQ(listed.size(), 10u);
    listed.erase(listed.begin());
    EXPECT_EQ(listed, shown);
}

// What ordalis-cli backs up, the page loads and lists as backup-info does.
TEST_P(BackupPageE2eTest, CliFileLoadsInThePage)
{
    const QString file = dir.filePath(QStringLiteral("cli.bin"));
    // The back-up is made over the same link the page uses, by appending link to the arguments.
    const CliRun backup = runCli(QStringList {"backup", file} + link);
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    prompts.queuePath(file);
    press(*page, BackupControl::LoadFromFile);
    EXPECT_EQ(status(), "Load Data from File OK!");
    // backup-info's lines for the same file are the reference that the page's list must match.
    std::vector<std::string> listed = runCli({"backup-info", file}).lines();
    ASSERT_EQ(listed.size(), 10u);
    listed.erase(listed.begin());
    EXPECT_EQ(listLines(), listed);
}

// The name generator makes the instances read Serial and Lan in test names.
INSTANTIATE_TEST_SUITE_P(Links, BackupPageE2eTest, testing::Values(Link::Serial, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) { return row.param == Link::Serial ? "Serial" : "Lan"; });

} // namespace
} // namespace ordalis::test
