/*
 * Exercises the CPAGE6 test-pattern page through its controls: internal pattern buttons write
 * frames to the mocked line and report the result on the status line, display model settings
 * decide which internal buttons are enabled, and computer buttons open a full-screen
 * CTestPatternDlg that is closed by a ModalDriver callback. Replies queued on `line` before a
 * press are consumed by the writes in order. Each test builds a fresh page through the fixture, so
 * settings changed before `page()` decide its start state.
 */
#include "page_fixture.h"
#include "pages/test_pattern_page.h"
#include "patterns/test_pattern_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <set>

namespace ordalis::test {
namespace {

// Control id of the status label, read after each command for its text and checked against the
// page's StatusColour.
constexpr int kStatusLine = 1152;

class TestPatternPageTest : public PageFixture
{
protected:
    // Shows the page and flushes pending events before returning, so visibility, geometry and
    // radio state are settled when a test reads them; the caller owns the page.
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
        // The order here is the order of the vectors in InternalButtonsByDisplayModel, with 1107
        // last; the comparison there is element by element, so reordering breaks it.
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
    // With bit 7 set the page opens with radio 1146 checked; clicking 1145 clears the bit, turning
    // 0x83 into 0x03.
    app.settings.CommandTarget.setBoth(0x83);
    // Two replies for the first two writes; the third press (1100) finds none queued, which
    // produces the unacknowledged case.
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
    // The second byte of each frame follows the target: 00 while it is 0x83, 03 after it becomes
    // 0x03.
    EXPECT_THAT(
        toHex(line.writes()), testing::ElementsAre("07 00 02 54 50 50 05 08", "07 03 02 54 50 50 FF 08"));

    press(*shown, 1100);
    EXPECT_EQ(control<QLabel>(shown.get(), kStatusLine)->text(), "RS232 Not Ack !!");
    EXPECT_EQ(shown->StatusColour, QColor(255, 0, 0));
    // A failure is reported only on the status line; no message box is raised.
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(TestPatternPageTest, InternalButtonsByDisplayModel)
{
    // Model 2 enables every internal button, model 0 all but 1108 and 1109, and model 6 none.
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
        // The computer buttons 1087 to 1098 stay enabled whatever the model.
        for (int id = 1087; id <= 1098; ++id)
            EXPECT_TRUE(control<QAbstractButton>(shown.get(), id)->isEnabled()) << r.row << " " << id;
    }
}

// A computer button shows its pattern full screen and the page reads the last one shown back;
// however the window is closed, the page is as it was and nothing is sent.
TEST_F(TestPatternPageTest, ComputerButtonOpensTheFullScreenPattern)
{
    enum class Close { RightClick, Escape };
    const struct
    {
        int button;
        int opened;
        int leftClicks;
        Close close;
        // The pattern the page reports once the window is closed. Each left click advances it and
        // wraps after 11: 11 plus two clicks gives 1, and 8 plus one gives 9.
        int last;
    } cases[] = {
        {1098, 11, 0, Close::RightClick, 11},
        {1098, 11, 2, Close::Escape, 1},
        {1095, 8, 1, Close::RightClick, 9},
        {1087, 0, 0, Close::Escape, 0},
    };
    // One acknowledged internal write first sets a green "Command OK!" and one recorded write, so
    // the loop can show that the pattern window changes neither.
    app.settings.CommandTarget.setBoth(0x83);
    line.replyToNextWrite({{20, {0x07, 0x01, 0x00, 0x54, 0x50, 0x50, 0x05, 0x08}}});
    const auto shown = page();
    press(*shown, 1104);
    ASSERT_EQ(line.writes().size(), 1u);
    auto* status = control<QLabel>(shown.get(), kStatusLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int opened = -1;
        bool coversTheDesktop = false;
        // Runs the callback when the window is shown modally; handled() counts how many windows it
        // met, and the loop expects exactly one per press.
        ModalDriver driver;
        driver.on<CTestPatternDlg>([&](CTestPatternDlg& window) {
            opened = window.pattern();
            // Full screen here means frameless and covering the whole virtual desktop, not just
            // one screen.
            coversTheDesktop = window.isVisible() && window.geometry() == window.screen()->virtualGeometry()
                && window.windowFlags().testFlag(Qt::FramelessWindowHint);
            for (int i = 0; i < c.leftClicks; ++i)
                QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
            if (c.close == Close::Escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(5, 5));
        });
        press(*shown, c.button);
        EXPECT_EQ(driver.handled(), 1);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(coversTheDesktop);
        EXPECT_EQ(shown->lastComputerPattern(), c.last);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(status->text(), "Command OK!");
        EXPECT_EQ(shown->StatusColour, QColor(0, 255, 0));
        EXPECT_EQ(app.settings.CommandTarget.current, 0x83);
        EXPECT_TRUE(control<QRadioButton>(shown.get(), 1146)->isChecked());
        // Still only the write made before the loop; showing a computer pattern sends nothing.
        EXPECT_EQ(line.writes().size(), 1u);
    }
}

// Both groups are exposed by their titles with their buttons inside, so the two "Black" buttons
// are told apart; every button is named by its caption and reached by Tab.
TEST_F(TestPatternPageTest, ButtonsAreNamedInTheirGroupsAndReachedByTab)
{
    app.settings.DisplayModel.setBoth(2);
    const auto shown = page();
    const char* const internalGroup = "Test Pattern from Display (Internal Pattern)";
    const char* const computerGroup = "Test Pattern from Computer";
    const struct
    {
        int id;
        const char* name;
        const char* group;
    } buttons[] = {
        {1099, "Black", internalGroup},
        {1100, "25% Gray", internalGroup},
        {1101, "50% Gray", internalGroup},
        {1102, "75% Gray", internalGroup},
        {1103, "White", internalGroup},
        {1104, "Red", internalGroup},
        {1105, "Green", internalGroup},
        {1106, "Blue", internalGroup},
        {1108, "Color Bar", internalGroup},
        {1109, "Gray Ramp", internalGroup},
        {1107, "Exit", internalGroup},
        {1087, "Black", computerGroup},
        {1088, "25% Gray", computerGroup},
        {1089, "50% Gray", computerGroup},
        {1090, "75% Gray", computerGroup},
        {1091, "White", computerGroup},
        {1092, "Red", computerGroup},
        {1093, "Green", computerGroup},
        {1094, "Blue", computerGroup},
        {1095, "Crosshatch", computerGroup},
        {1096, "Gray 16 - Split", computerGroup},
        {1097, "Gray 8", computerGroup},
        {1098, "SMPTE Bar", computerGroup},
    };

    // Key clicks move focus only in the active window, so the test waits for activation before
    // tabbing.
    shown->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    control<QWidget>(shown.get(), 1099)->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    // Sixty Tab presses are more than the 23 buttons plus the page's other controls, so the focus
    // chain wraps and every reachable widget ends up in `reached`.
    for (int i = 0; i < 60; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        auto* button = control<QAbstractButton>(shown.get(), b.id);
        EXPECT_EQ(button->text(), b.name);
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->role(), QAccessible::Button);
        EXPECT_EQ(named->text(QAccessible::Name), b.name);
        // The button's accessible parent must be its group, whose name is the group title; this is
        // what separates the two buttons both named "Black".
        QAccessibleInterface* group = named->parent();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name), b.group);
        EXPECT_TRUE(reached.count(button));
    }
}

// A click on a display picks it; a click on the gap between two cells picks nothing.
TEST_F(TestPatternPageTest, WallPictureClickPicksTheDisplay)
{
    // Bit 7 is clear at the start, so the pick below can be compared with 0x05.
    app.settings.CommandTarget.setBoth(0x05);
    const auto shown = page();
    auto* picture = control<QWidget>(shown.get(), 1144);
    const int cellWidth = app.CellWidth;
    const int cellHeight = app.CellHeight;
    ASSERT_GT(cellWidth, 0);
    // The cell in the first column, first row, at its middle; then on the gap right of it.
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(cellWidth / 2, cellHeight / 2));
    // A pick replaces 0x05 with another display, still with bit 7 clear.
    const std::uint8_t picked = app.settings.CommandTarget.current;
    EXPECT_NE(picked, 0x05);
    EXPECT_EQ(picked & 0x80, 0);
    // x equal to the cell width lands just past the first cell, so the target keeps the earlier
    // pick.
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(cellWidth, cellHeight / 2));
    EXPECT_EQ(app.settings.CommandTarget.current, picked);
}

} // namespace
} // namespace ordalis::test
