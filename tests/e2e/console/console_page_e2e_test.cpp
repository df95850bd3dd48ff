// The RS232 command page on the real serial port and socket against the simulator: a read of
// POW from all displays, and every frame that comes back on its own line with its decoded line.
#include "pages/rs232_command_page.h"
#include "tests/e2e/sim_wall_app.h"
#include "tests/gui/support/gui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ordalis::test {
namespace {

enum class Link { SerialWithEcho, Lan };

// Exchanges run in real time; the page's receive timer runs on virtual time, ticked by the test.
class ConsolePageE2eTest : public testing::TestWithParam<Link>, public SimWallApp
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(setUpWall(3, 1));
        app.settings.CommandTarget.setBoth(0x02);

        sim::SimConfig config = sim::SimConfig::chain(3);
        config.displays[2].powered = false;
        config.faults.echo = GetParam() == Link::SerialWithEcho;
        ASSERT_TRUE(startConnected(config, GetParam() == Link::Lan));
        page = std::make_unique<CPAGE5>(ui);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        if (sim)
            sim->stop();
    }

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
