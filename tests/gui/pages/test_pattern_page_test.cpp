#include "page_fixture.h"
#include "pages/test_pattern_page.h"
#include "patterns/test_pattern_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

constexpr int kStatusLine = 1152;

class TestPatternPageTest : public PageFixture
{
protected:
    std::unique_ptr<CPAGE6> page()
    {
        auto made = std::make_unique<CPAGE6>(ui);
        made->show();
        flushEvents();
        return made;
    }

    std::vector<int> enabledInternalIds(const CPAGE6& shown)
    {
        std::vector<int> ids;
        for (int id : {1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1108, 1109, 1107}) {
            if (control<QAbstractButton>(&shown, id)->isEnabled())
                ids.push_back(id);
        }
        return ids;
    }
};

// "Red" to all, then "Exit" to display 3 once it is picked: one TPP write each, the status line
// green; a write nobody acknowledges leaves the failure text in red and no box.
TEST_F(TestPatternPageTest, InternalButtonsWriteToTheTarget)
{
    app.settings.CommandTarget.setBoth(0x83);
    line.replyToNextWrite({{20, {0x07, 0x01, 0x00, 0x54, 0x50, 0x50, 0x05, 0x08}}});
    line.replyToNextWrite({{20, {0x07, 0x03, 0x00, 0x54, 0x50, 0x50, 0xFF, 0x08}}});
    const auto shown = page();
    EXPECT_TRUE(control<QRadioButton>(shown.get(), 1146)->isChecked());

    press(*shown, 1104);
    EXPECT_EQ(control<QLabel>(shown.get(), kStatusLine)->text(), "Command OK!");
    EXPECT_EQ(shown->StatusColour, QColor(0, 255, 0));

    control<QRadioButton>(shown.get(), 1145)->click();
    EXPECT_EQ(app.settings.CommandTarget.current, 0x03);
    press(*shown, 1107);
    EXPECT_THAT(
        toHex(line.writes()), testing::ElementsAre("07 00 02 54 50 50 05 08", "07 03 02 54 50 50 FF 08"));

    press(*shown, 1100);
    EXPECT_EQ(control<QLabel>(shown.get(), kStatusLine)->text(), "RS232 Not Ack !!");
    EXPECT_EQ(shown->StatusColour, QColor(255, 0, 0));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(TestPatternPageTest, InternalButtonsByDisplayModel)
{
    const std::vector<int> all = {1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1108, 1109, 1107};
    const struct
    {
        int row;
        std::vector<int> enabled;
    } rows[] = {
        {0, {1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107}},
        {2, all},
        {6, {}},
    };
    for (const auto& r : rows) {
        app.settings.DisplayModel.setBoth(std::uint8_t(r.row));
        const auto shown = page();
        EXPECT_EQ(enabledInternalIds(*shown), r.enabled) << r.row;
        for (int id = 1087; id <= 1098; ++id)
            EXPECT_TRUE(control<QAbstractButton>(shown.get(), id)->isEnabled()) << r.row << " " << id;
    }
}

// A computer button shows its pattern full screen; the page reads the last one back and sends
// nothing.
TEST_F(TestPatternPageTest, ComputerButtonOpensTheFullScreenPattern)
{
    const auto shown = page();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<CTestPatternDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        seen = window->pattern() == 11;
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(5, 5));
    });
    press(*shown, 1098);
    EXPECT_TRUE(seen);
    EXPECT_EQ(shown->lastComputerPattern(), 0);
    EXPECT_TRUE(line.writes().empty());
}

// A click on a display picks it; a click on the gap between two cells picks nothing.
TEST_F(TestPatternPageTest, WallPictureClickPicksTheDisplay)
{
    app.settings.CommandTarget.setBoth(0x05);
    const auto shown = page();
    auto* picture = control<QWidget>(shown.get(), 1144);
    const int cellWidth = app.CellWidth;
    const int cellHeight = app.CellHeight;
    ASSERT_GT(cellWidth, 0);
    // The cell in the first column, first row, at its middle; then on the gap right of it.
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(cellWidth / 2, cellHeight / 2));
    const std::uint8_t picked = app.settings.CommandTarget.current;
    EXPECT_NE(picked, 0x05);
    EXPECT_EQ(picked & 0x80, 0);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(cellWidth, cellHeight / 2));
    EXPECT_EQ(app.settings.CommandTarget.current, picked);
}

} // namespace
} // namespace ordalis::test
