#include "page_fixture.h"
#include "pages/colour_page.h"
#include "pages/remote_control_page.h"
#include "pages/wall_adjustment_page.h"
#include "tests/support/frame_script.h"
#include "widgets/wall_picture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAre;

constexpr int kStatusLine = 1152;
constexpr int kRefresh = 1069;
constexpr int kAutoRefresh = 1011;

class ValuePagesTest : public PageFixture
{
protected:
    ValuePagesTest()
    {
        app.settings.ProjectId.setBoth(24);
        app.settings.Rs232Version.setBoth(12);
        app.settings.DisplayModel.setBoth(2);
        app.settings.CommandTarget.setBoth(0x80);
    }

    template<typename Page> std::unique_ptr<Page> open()
    {
        auto made = std::make_unique<Page>(ui);
        made->show();
        flushEvents();
        return made;
    }

    static QString field(const QWidget& page, int id) { return control<QLineEdit>(&page, id)->text(); }
    static QString status(const QWidget& page) { return control<QLabel>(&page, kStatusLine)->text(); }
};

// The radios set and clear bit 7; a click on a display picks it, a click on a gap changes nothing.
TEST_F(ValuePagesTest, RadiosAndPictureMoveTheTarget)
{
    app.settings.CommandTarget.setBoth(0x85);
    const auto page = open<CPAGE2>();
    EXPECT_TRUE(control<QRadioButton>(page.get(), 1146)->isChecked());

    control<QRadioButton>(page.get(), 1145)->click();
    EXPECT_EQ(app.settings.CommandTarget.current, 0x05);
    EXPECT_TRUE(control<QRadioButton>(page.get(), 1145)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(page.get(), 1146)->isChecked());

    auto* picture = control<CTestPatternCtrl>(page.get(), 1144);
    EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
    const int left = picture->gridLeft();
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(left + app.CellWidth / 2, app.CellHeight / 2));
    const std::uint8_t picked = app.settings.CommandTarget.current;
    EXPECT_NE(picked, 0x05);
    EXPECT_EQ(picked & 0x80, 0);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(left + app.CellWidth + 1, app.CellHeight / 2));
    EXPECT_EQ(app.settings.CommandTarget.current, picked);

    control<QRadioButton>(page.get(), 1146)->click();
    EXPECT_EQ(app.settings.CommandTarget.current, picked | 0x80);
}

// Checking "Auto Refresh" runs one Refresh 100 ms later, from the event loop; with the box
// checked a click on a display runs another, a click on a gap none.
TEST_F(ValuePagesTest, AutoRefreshRunsOneRefreshLater)
{
    const auto page = open<CPAGE3>();
    answerFrames(line, {"PJD=0", "RTV=3"});

    control<QCheckBox>(page.get(), kAutoRefresh)->click();
    EXPECT_EQ(app.settings.AutoRefresh.current, 1);
    timers.advanceBy(99);
    flushEvents();
    EXPECT_TRUE(line.writes().empty());
    timers.advanceBy(1);
    flushEvents();
    EXPECT_THAT(framesSent(line), ElementsAre("R1 PJD", "R1 RTV"));
    EXPECT_EQ(status(*page), "Refresh OK!");
    EXPECT_EQ(control<QPushButton>(page.get(), kRefresh)->text(), "Refresh");
    EXPECT_EQ(control<QPushButton>(page.get(), kRefresh)->accessibleName(), "Refresh");

    // One-shot: nothing more without a click.
    timers.advanceBy(500);
    flushEvents();
    EXPECT_EQ(line.writes().size(), 2u);

    auto* picture = control<CTestPatternCtrl>(page.get(), 1144);
    const int left = picture->gridLeft();
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(left + app.CellWidth + 1, app.CellHeight / 2));
    timers.advanceBy(200);
    flushEvents();
    EXPECT_EQ(line.writes().size(), 2u);
    answerFrames(line, {"PJD=0", "RTV=3"}); // "All" reads from Monitor ID 1
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(left + app.CellWidth / 2, app.CellHeight / 2));
    timers.advanceBy(100);
    flushEvents();
    EXPECT_EQ(line.writes().size(), 4u);

    // Unchecked: the setting is 0 and nothing starts.
    control<QCheckBox>(page.get(), kAutoRefresh)->click();
    EXPECT_EQ(app.settings.AutoRefresh.current, 0);
    timers.advanceBy(200);
    flushEvents();
    EXPECT_EQ(line.writes().size(), 4u);
}

// The page opens with a Refresh 100 ms later when "Auto Refresh" is 1.
TEST_F(ValuePagesTest, OpeningWithAutoRefreshOn)
{
    app.settings.AutoRefresh.setBoth(1);
    answerFrames(line, {"PJD=0", "RTV=3"});
    const auto page = open<CPAGE3>();
    EXPECT_TRUE(control<QCheckBox>(page.get(), kAutoRefresh)->isChecked());
    timers.advanceBy(100);
    flushEvents();
    EXPECT_THAT(framesSent(line), ElementsAre("R1 PJD", "R1 RTV"));
}

// A write nobody acknowledges leaves the field as it was and shows the failure in red, no box.
TEST_F(ValuePagesTest, FailingWriteLeavesTheField)
{
    app.settings.CommandTarget.setBoth(5);
    app.valueCache.brightness = 40;
    const auto page = open<CPAGE2>();
    answerFrames(line, {"BRL=41"}, 5);
    press(*page, 1087);
    EXPECT_EQ(field(*page, 1036), "41");
    EXPECT_EQ(status(*page), "Command OK!");
    EXPECT_EQ(page->StatusColour, QColor(0, 255, 0));

    answerFrames(line, {"-"}, 5);
    press(*page, 1087);
    EXPECT_THAT(framesSent(line), ElementsAre("W5 BRL 41", "W5 BRL 42"));
    EXPECT_EQ(field(*page, 1036), "41");
    EXPECT_EQ(status(*page), "RS232 Not Ack !!");
    EXPECT_EQ(page->StatusColour, QColor(255, 0, 0));
    EXPECT_TRUE(prompts.messages().empty());

    // A grey arrow runs its handler, which refuses with its box and leaves the status line.
    press(*page, 1105);
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Can not be set now!");
    EXPECT_EQ(status(*page), "RS232 Not Ack !!");
}

// Reopening a page shows the values last read or written, on any page.
TEST_F(ValuePagesTest, ReopeningShowsTheCachedValues)
{
    answerFrames(line,
        {"MIS=32", "RTV=12", "BRL=50", "CON=51", "SHA=7", "BRI=60", "SCM=2", "SAT=40", "HUE=45", "GAC=1",
            "VWM=1", "PJD=24", "CCT=33", "USR=10", "USG=11", "USB=12", "UOR=55", "UOG=45", "UOB=50"});
    {
        const auto page = open<CPAGE2>();
        press(*page, kRefresh);
        EXPECT_EQ(status(*page), "Refresh OK!");
    }
    const auto again = open<CPAGE2>();
    EXPECT_EQ(field(*again, 1036), "50");
    EXPECT_EQ(field(*again, 1053), "Game");
    EXPECT_EQ(field(*again, 1061), "6500");
    EXPECT_EQ(field(*again, 1047), "138");
    EXPECT_EQ(field(*again, 1063), "5");
    EXPECT_EQ(field(*again, 1070), "Multi");
    EXPECT_EQ(line.writes().size(), 19u);
}

// While a Refresh and a scheme follow-up wait, the window keeps dispatching events and shows each
// step's caption and status as it happens.
TEST_F(ValuePagesTest, ProgressShowsDuringTheWaits)
{
    app.valueCache.mainInput = 0x20;
    const auto page = open<CPAGE2>();
    auto* refresh = control<QPushButton>(page.get(), kRefresh);
    std::vector<std::string> seen;
    bool waitCursor = true;
    waiter.addDispatchHook(this, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
        const std::string now = refresh->text().toStdString() + "|" + status(*page).toStdString();
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    });
    answerFrames(line,
        {"MIS=32", "RTV=12", "BRL=50", "CON=51", "SHA=7", "BRI=60", "SCM=2", "SAT=40", "HUE=45", "GAC=1",
            "VWM=1", "PJD=24", "CCT=33", "USR=10", "USG=11", "USB=12", "UOR=55", "UOG=45", "UOB=50"});
    clock.resetStall();
    press(*page, kRefresh);
    EXPECT_THAT(seen,
        ElementsAre("--0--|Processing", "--1--|Processing", "--2--|Processing", "--3--|Processing",
            "--4--|Processing", "--5--|Processing", "--6--|Processing", "--7--|Processing",
            "--8--|Processing", "--9--|Processing", "--10--|Processing", "--11--|Processing",
            "--12--|Processing", "--13--|Processing", "--14--|Processing", "--15--|Processing"));
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    seen.clear();
    answerFrames(line,
        {"SCM=3", "BRL=1", "CON=2", "SHA=3", "SAT=4", "HUE=5", "GAC=1", "VWM=0", "BRI=6", "CCT=33", "USR=0",
            "USG=0", "USB=0", "UOR=50", "UOG=50", "UOB=50"});
    press(*page, 1103);
    EXPECT_EQ(seen.front(), "Refresh|Processing");
    EXPECT_EQ(seen.back(), "Refresh|Command OK!"); // the pause after the follow-up
    EXPECT_EQ(field(*page, 1053), "Cinema");
    EXPECT_LE(clock.longestStallMs(), 100) << "the window froze";
    waiter.removeDispatchHook(this);
}

// The start values as the pages first show them, with their grey arrows.
TEST_F(ValuePagesTest, StartValuesAndArrows)
{
    const auto colour = open<CPAGE2>();
    const struct
    {
        int valueId;
        const char* text;
    } colourFields[] = {{1036, "0"}, {1053, "User"}, {1045, "Off"}, {1061, "3200"}, {1070, "Single"},
        {1047, "256"}, {1063, "0"}};
    for (const auto& f : colourFields)
        EXPECT_EQ(field(*colour, f.valueId), f.text) << f.valueId;
    std::vector<int> grey;
    for (std::size_t i = 0; i < colourPage().rows.size(); ++i)
        if (!colour->arrowsAvailable(int(i)))
            grey.push_back(colourPage().rows[i].valueId);
    EXPECT_THAT(grey, ElementsAre(1053, 1055, 1057, 1070, 1061, 1047, 1049, 1051, 1063, 1065, 1067));

    const auto wall = open<CPAGE3>();
    EXPECT_EQ(field(*wall, 1055), "0.00");
    EXPECT_EQ(field(*wall, 1040), "No");
    EXPECT_EQ(field(*wall, 1044), "No");
    EXPECT_EQ(field(*wall, 1046), "0");
    EXPECT_EQ(control<QLabel>(wall.get(), 1041)->text(), "Video Delay");
    grey.clear();
    for (std::size_t i = 0; i < wallPage().rows.size(); ++i)
        if (!wall->arrowsAvailable(int(i)))
            grey.push_back(wallPage().rows[i].valueId);
    EXPECT_THAT(grey, ElementsAre(1046, 1049, 1044, 1051, 1053));
}

// Every control is named for a screen reader and reached by Tab.
TEST_F(ValuePagesTest, AccessibleNamesAndTabOrder)
{
    const auto page = open<CPAGE2>();
    EXPECT_EQ(control<QLineEdit>(page.get(), 1036)->accessibleName(), "Brightness value");
    EXPECT_EQ(control<QLineEdit>(page.get(), 1036)->text(), "0");
    EXPECT_EQ(control<QPushButton>(page.get(), 1088)->accessibleName(), "Brightness down");
    EXPECT_EQ(control<QPushButton>(page.get(), 1087)->accessibleName(), "Brightness up");
    EXPECT_EQ(control<QLineEdit>(page.get(), 1061)->accessibleName(), "Color Temp. value");
    EXPECT_EQ(control<QLabel>(page.get(), kStatusLine)->accessibleName(), "Status");

    // Down, value, up, row by row, each control of the rows in the Tab chain.
    std::vector<QWidget*> chain;
    QWidget* w = page.get();
    for (int i = 0; i < 200; ++i) {
        w = w->nextInFocusChain();
        if (w == page.get())
            break;
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    }
    const auto position = [&](int id) {
        return std::find(chain.begin(), chain.end(), findControl<QWidget>(page.get(), id)) - chain.begin();
    };
    EXPECT_LT(position(1104), position(1053)); // Scheme down, value
    EXPECT_LT(position(1053), position(1103));
    EXPECT_LT(position(1103), position(1088)); // then Brightness
    EXPECT_LT(position(1118), position(kRefresh)); // the last row before Refresh
    EXPECT_LT(position(kRefresh), position(kAutoRefresh));
    EXPECT_LT(position(kAutoRefresh), std::ptrdiff_t(chain.size()));
}

class RemotePageTest : public ValuePagesTest
{
};

// On "KV-870" the sources read DP1, HDMI1, OPS, DP2 and HDMI2, VGA shown but disabled, OPS and DP
// hidden; "OPS" there sends RCU 33 and records main input 4.
TEST_F(RemotePageTest, ButtonsByModel)
{
    app.settings.DisplayModel.setBoth(0);
    const auto page = open<CPAGE4>();
    const auto text = [&](int id) { return control<QPushButton>(page.get(), id)->text().toStdString(); };
    EXPECT_EQ(text(1095), "DP1");
    EXPECT_EQ(text(1097), "OPS");
    EXPECT_EQ(text(1098), "DP2");
    EXPECT_FALSE(control<QPushButton>(page.get(), 1094)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(page.get(), 1094)->isVisible());
    EXPECT_FALSE(control<QPushButton>(page.get(), 1100)->isVisible());
    EXPECT_FALSE(control<QPushButton>(page.get(), 1101)->isVisible());
    EXPECT_FALSE(control<QPushButton>(page.get(), 1113)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(page.get(), 1114)->isEnabled());
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>> {
             {1088, "Up"}, {1089, "Down"}, {1091, "Left"}, {1090, "Right"}}) {
        auto* button = control<QPushButton>(page.get(), id);
        EXPECT_EQ(button->accessibleName(), name);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->text().isEmpty());
    }

    answerFrames(line, {"RCU=33"});
    press(*page, 1097);
    EXPECT_THAT(toHex(line.writes()), ElementsAre("07 00 02 52 43 55 21 08"));
    EXPECT_EQ(app.valueCache.mainInput, 4);
    EXPECT_EQ(status(*page), "Command OK!");
}

// "On" sends POW 1 to the target, then the progress box runs; afterwards the extended family is
// assumed again and the port is closed.
TEST_F(RemotePageTest, PowerOnRunsTheProgressBox)
{
    app.settings.ProjectId.setBoth(0);
    app.settings.CommandTarget.setBoth(2);
    const auto page = open<CPAGE4>();
    ModalDriver driver;
    driver.on<CProcessbox>([this](CProcessbox& box) { tickUntilClosed(box); });
    answerFrames(line, {"POW=1"}, 2);
    press(*page, 1107);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_THAT(framesSent(line), ElementsAre("W2 POW 1"));
    EXPECT_EQ(app.settings.ProjectId.current, 24);
    EXPECT_FALSE(app.ComPortOpen);
}

} // namespace
} // namespace ordalis::test
