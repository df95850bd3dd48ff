// The RS232 command page on the real serial port and socket against the simulator: a read of
// POW from all displays, and every frame that comes back on its own line with its decoded line.
#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "pages/rs232_command_page.h"
#include "tests/e2e/real_app.h"
#include "tests/e2e/sim_runner.h"
#include "tests/gui/support/gui_fixture.h"
#include "widgets/ui_context.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ordalis::test {
namespace {

enum class Link { SerialWithEcho, Lan };

// Exchanges run in real time; the page's receive timer runs on virtual time, ticked by the test.
class ConsolePageE2eTest : public testing::TestWithParam<Link>, public SimRunner, public RealApp
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.DataFolder = dir.path();
        app.WallColumns = 3;
        app.WallRows = 1;
        app.settings.ComPort.setBoth(1);
        app.settings.CommandTarget.setBoth(0x02);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ports")));

        sim::SimConfig config = sim::SimConfig::chain(3);
        config.displays[2].powered = false;
        if (GetParam() == Link::SerialWithEcho) {
            config.linkPath = dir.filePath(QStringLiteral("ports/COM1")).toStdString();
            config.serial = true;
            config.faults.echo = true;
        } else {
            config.lan = sim::Endpoint {"127.0.0.1", 0};
        }
        ASSERT_TRUE(start(config));
        if (GetParam() == Link::Lan) {
            ASSERT_TRUE(connectLan(sim->lanPort()));
        }
        page = std::make_unique<CPAGE5>(ui);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        if (sim)
            sim->stop();
    }

    QTemporaryDir dir;
    std::unique_ptr<CPAGE5> page;
};

TEST_P(ConsolePageE2eTest, ReadOfPowerFromAllShowsEveryReply)
{
    findControl<QCheckBox>(page.get(), Rs232Control::Read)->setChecked(true);
    choose(*page, Rs232Control::MonitorId, 0);
    findControl<QLineEdit>(page.get(), Rs232Control::Command)->setText(QStringLiteral("POW"));
    press(*page, Rs232Control::Send);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(findControl<QLabel>(page.get(), Rs232Control::SentBytes)->text(), "07 00 01 50 4F 57 08");

    const bool echo = GetParam() == Link::SerialWithEcho;
    const QString echoed = QStringLiteral("07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n\n");
    const QString replies = QStringLiteral("07 01 00 50 4F 57 01 08 ==> [Return (ID=1)] POW=1\n"
                                           "\n07 02 00 50 4F 57 01 08 ==> [Return (ID=2)] POW=1\n"
                                           "\n07 03 00 50 4F 57 00 08 ==> [Return (ID=3)] POW=0\n");
    const QString expected = echo ? echoed + replies : replies;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            timers.advanceBy(CPAGE5::kReceivePeriodMs);
            return app.console.ReceiveLog.size() >= expected.size();
        },
        3000));
    EXPECT_EQ(app.console.ReceiveLog, expected);
    const QString shown
        = QStringLiteral("07 01 00 50 4F 57 01 08\n07 02 00 50 4F 57 01 08\n07 03 00 50 4F 57 00 08");
    EXPECT_EQ(findControl<QLabel>(page.get(), Rs232Control::ReceivedBytes)->text(),
        echo ? QStringLiteral("07 00 01 50 4F 57 08\n") + shown : shown);
}

INSTANTIATE_TEST_SUITE_P(Links, ConsolePageE2eTest, testing::Values(Link::SerialWithEcho, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) {
        return row.param == Link::Lan ? "Lan" : "SerialWithEcho";
    });

} // namespace
} // namespace ordalis::test
