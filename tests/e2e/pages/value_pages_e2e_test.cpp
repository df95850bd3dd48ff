// The colour page on the real serial port and socket against the simulator: a step reaches the
// target display only, or every display with "All"; a silent display fails the Refresh in red.
#include "pages/colour_page.h"
#include "tests/e2e/sim_wall_app.h"
#include "tests/gui/support/gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gmock/gmock.h>

#include <memory>

namespace ordalis::test {
namespace {

enum class Link { Serial, Lan };

// Control ids by which findControl and press reach the page's status line, Refresh button and
// brightness field and buttons.
constexpr int kStatusLine = 1152;
constexpr int kRefresh = 1069;
constexpr int kBrightnessValue = 1036;
constexpr int kBrightnessDown = 1088;
constexpr int kBrightnessUp = 1087;

// Exchanges and pauses run in real time; the page's timer on virtual time, never started here.
class ValuePagesE2eTest : public testing::TestWithParam<Link>, public SimWallApp
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(setUpWall(3, 2));
        app.settings.ProjectId.setBoth(24);

        sim::SimConfig config = sim::SimConfig::chain(6);
        // Zero-based, so the sixth display in the chain hears commands but never answers; the
        // silent-display test targets it as 6.
        config.displays[5].silent = true;
        ASSERT_TRUE(startConnected(config, GetParam() == Link::Lan));
    }

    void TearDown() override
    {
        page.reset();
        if (sim)
            sim->stop();
    }

    // Sets the command target, then makes and shows a fresh page; each test calls this once before
    // pressing anything.
    void open(std::uint8_t target)
    {
        app.settings.CommandTarget.setBoth(target);
        page = std::make_unique<CPAGE2>(ui);
        page->show();
    }

    // BRL as each simulated display holds it, in chain order, so index 0 is position 1.
    std::vector<int> brightness() const
    {
        std::vector<int> values;
        for (int position = 1; position <= sim->displayCount(); ++position)
            values.push_back(sim->display(position).byteValue("BRL"));
        return values;
    }

    QString status() const { return findControl<QLabel>(page.get(), kStatusLine)->text(); }

    std::unique_ptr<CPAGE2> page;
};

TEST_P(ValuePagesE2eTest, BrightnessOnOneDisplayThenOnAll)
{
    open(5);
    press(*page, kRefresh);
    EXPECT_EQ(status(), "Refresh OK!");
    EXPECT_EQ(findControl<QLineEdit>(page.get(), kBrightnessValue)->text(), "50");

    // Only display 5 is stepped: the page's 50 becomes 51 there, and the other five stay at 50.
    press(*page, kBrightnessUp);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_EQ(findControl<QLineEdit>(page.get(), kBrightnessValue)->text(), "51");
    EXPECT_THAT(brightness(), testing::ElementsAre(50, 50, 50, 50, 51, 50));

    // With "All" chosen, each step goes from the page's own value: 51 to 50, then 49, written to
    // every display. So all six end at 49, not 48 for the displays that were at 50.
    findControl<QRadioButton>(page.get(), 1146)->click();
    press(*page, kBrightnessDown);
    press(*page, kBrightnessDown);
    EXPECT_EQ(status(), "Command OK!");
    EXPECT_THAT(brightness(), testing::ElementsAre(49, 49, 49, 49, 49, 49));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_P(ValuePagesE2eTest, SilentDisplayFailsTheRefreshInRed)
{
    open(6);
    press(*page, kRefresh);
    // The failure text depends on the link, and it shows in the status line rather than in a
    // message box.
    EXPECT_EQ(status(), GetParam() == Link::Serial ? "RS232 Not Ack !!" : "Network Not Ack !!");
    EXPECT_EQ(page->StatusColour, QColor(255, 0, 0));
    // After the failure the button's text is back to "Refresh".
    EXPECT_EQ(findControl<QPushButton>(page.get(), kRefresh)->text(), "Refresh");
    EXPECT_TRUE(prompts.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, ValuePagesE2eTest, testing::Values(Link::Serial, Link::Lan),
    [](const testing::TestParamInfo<Link>& row) { return row.param == Link::Lan ? "Lan" : "Serial"; });

} // namespace
} // namespace ordalis::test
