// The test pattern page on the real serial port and socket against the simulator: the displays'
// own patterns sent to all and to one display, and a display that does not answer.
#include "pages/test_pattern_page.h"
#include "tests/e2e/sim_wall_app.h"
#include "tests/gui/support/gui_fixture.h"
#include "tests/support/hex_bytes.h"
#include "widgets/wall_picture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>

namespace ordalis::test {
namespace {

enum class Link { SerialWithEcho, Lan };

constexpr int kStatusLine = 1152;

class TestPatternPageE2eTest : public testing::TestWithParam<Link>, public SimWallApp
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(setUpWall(3, 1));
        app.settings.DisplayModel.setBoth(2);
        app.settings.CommandTarget.setBoth(0x83);

        sim::SimConfig config = sim::SimConfig::chain(3);
        config.faults.echo = GetParam() == Link::SerialWithEcho;
        ASSERT_TRUE(startConnected(config, GetParam() == Link::Lan));
        page = std::make_unique<CPAGE6>(ui);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        closeLinksAndStopSim();
    }

    // The frames the displays received from the PC since the last call.
    std::vector<std::string> framesFromPc()
    {
        std::vector<std::string> frames;
        for (const sim::TrafficRecord& record : sim->traffic()) {
            if (record.direction == "pc")
                frames.push_back(toHex(record.bytes));
        }
        sim->clearTraffic();
        return frames;
    }

    QString status() const { return control<QLabel>(page.get(), kStatusLine)->text(); }

    std::unique_ptr<CPAGE6> page;
};

TEST_P(TestPatternPageE2eTest, InternalPatternsReachTheDisplays)
{
    const QColor green(0, 255, 0);
    const QColor red(255, 0, 0);

    // "Red" to all: one frame to Monitor ID 0, and every display shows pattern 5.
    ASSERT_TRUE(control<QRadioButton>(page.get(), 1146)->isChecked());
    press(*page, 1104);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_EQ(page->StatusColour, green);
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 00 02 54 50 50 05 08"));
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(sim->display(position).byteValue("TPP"), 5) << position;

    // "Exit" to display 3, highlighted since the page opened.
    control<QRadioButton>(page.get(), 1145)->click();
    press(*page, 1107);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 03 02 54 50 50 FF 08"));
    EXPECT_EQ(sim->display(3).byteValue("TPP"), 255);
    EXPECT_EQ(sim->display(2).byteValue("TPP"), 5);

    // Display 2, picked in the wall picture, hears "Blue" but does not answer: the failure text
    // in red and no message box.
    sim->setSilent(2, true);
    auto* picture = control<CTestPatternCtrl>(page.get(), 1144);
    QTest::mouseRelease(picture, Qt::LeftButton, {},
        QPoint(picture->gridLeft() + app.CellWidth + 2 + app.CellWidth / 2, app.CellHeight / 2));
    ASSERT_EQ(app.settings.CommandTarget.current, 0x02);
    press(*page, 1106);
    EXPECT_EQ(status(),
        GetParam() == Link::Lan ? QStringLiteral("127.0.0.1 Not Ack !") : QStringLiteral("RS232 Not Ack !!"));
    EXPECT_EQ(page->StatusColour, red);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_THAT(framesFromPc(), testing::ElementsAre("07 02 02 54 50 50 07 08"));
    EXPECT_EQ(sim->display(2).byteValue("TPP"), 7);
}

INSTANTIATE_TEST_SUITE_P(Links, TestPatternPageE2eTest, testing::Values(Link::SerialWithEcho, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) {
        return row.param == Link::Lan ? "Lan" : "SerialWithEcho";
    });

} // namespace
} // namespace ordalis::test
