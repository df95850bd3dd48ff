/*
 * Checks the home page built from the app state that each case sets before calling home(), using
 * the scripted serial line, prompt recorder, fake clock and event waiter the PageFixture shares
 * with every test. Parameterised cases cover the summary, matrix line and display list for several
 * wall layouts, how outside addresses are shown, and which buttons each display model turns on.
 * Fixed cases check that clicks on the wall picture and selections in the list point at the same
 * display. Other cases cover the power buttons with their progress box, and page requests that
 * arrive while a wait is running.
 */
#include "app/wall_geometry.h"
#include "page_fixture.h"
#include "tests/support/case_name.h"
#include "widgets/wall_picture.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

namespace ordalis::test {
namespace {

using Row = std::vector<const char*>; // the five columns of one list row

// One wall layout with the exact texts the home page must show for it.
struct ListCase
{
    // Used in failure messages and, through caseName, in the instance names.
    const char* what;
    int columns;
    int rows;
    // Goes into FirstDisplayAtBottom; in the cases with 1, display 1 sits on the last Division Y
    // row.
    int location;
    // Goes into ConnectionKind. With 0 the port column shows the COM port. With 1 or 3 it shows
    // the IP setting on the first row only. With 2 it shows one DisplayList address per row.
    int kind;
    // Goes into the DisplayModel setting; the unknown model 9 leaves an empty pair of brackets in
    // the summary.
    int model;
    const char* summary;
    const char* matrix;
    const char* portTitle;
    std::vector<Row> list;
};

// The rows snake through the wall. In the 4x2 bottom-left case, displays 1 to 4 run left to right
// on row 2, and then 5 to 8 come back right to left on row 1. In the 3x3 case, 1 to 3 are on row
// 3, 4 to 6 on row 2 reversed, and 7 to 9 on row 1. Only the first display has a port; the others
// show NA and RS485 Looping, except with kind 2.
const ListCase kListCases[] = {
    {"4x2 bottom left", 4, 2, 1, 0, 1,
        "8 (KV-760 series) displays arranged as 4 columns by 2 rows. This PC is connected to the first "
        "display via RS232",
        "Matrix_X=4, Matrix_Y=2", "COM Port",
        {{"1", "1", "2", "COM4", "RS232"}, {"2", "2", "2", "NA", "RS485 Looping"},
            {"3", "3", "2", "NA", "RS485 Looping"}, {"4", "4", "2", "NA", "RS485 Looping"},
            {"5", "4", "1", "NA", "RS485 Looping"}, {"6", "3", "1", "NA", "RS485 Looping"},
            {"7", "2", "1", "NA", "RS485 Looping"}, {"8", "1", "1", "NA", "RS485 Looping"}}},
    {"4x2 top left", 4, 2, 0, 0, 1,
        "8 (KV-760 series) displays arranged as 4 columns by 2 rows. This PC is connected to the first "
        "display via RS232",
        "Matrix_X=4, Matrix_Y=2", "COM Port",
        {{"1", "1", "1", "COM4", "RS232"}, {"2", "2", "1", "NA", "RS485 Looping"},
            {"3", "3", "1", "NA", "RS485 Looping"}, {"4", "4", "1", "NA", "RS485 Looping"},
            {"5", "4", "2", "NA", "RS485 Looping"}, {"6", "3", "2", "NA", "RS485 Looping"},
            {"7", "2", "2", "NA", "RS485 Looping"}, {"8", "1", "2", "NA", "RS485 Looping"}}},
    {"3x3 model 0 on COM4", 3, 3, 1, 0, 0,
        "9 (KV-870) displays arranged as 3 columns by 3 rows. This PC is connected to the first display "
        "via RS232",
        "Matrix_X=3, Matrix_Y=3", "COM Port",
        {{"1", "1", "3", "COM4", "RS232"}, {"2", "2", "3", "NA", "RS485 Looping"},
            {"3", "3", "3", "NA", "RS485 Looping"}, {"4", "3", "2", "NA", "RS485 Looping"},
            {"5", "2", "2", "NA", "RS485 Looping"}, {"6", "1", "2", "NA", "RS485 Looping"},
            {"7", "1", "1", "NA", "RS485 Looping"}, {"8", "2", "1", "NA", "RS485 Looping"},
            {"9", "3", "1", "NA", "RS485 Looping"}}},
    {"2x1 over one LAN connection, model 4", 2, 1, 0, 1, 4,
        "2 (KV-650E) displays arranged as 2 columns by 1 rows. This PC is connected to the first display "
        "via LAN",
        "Matrix_X=2, Matrix_Y=1", "IP Address",
        {{"1", "1", "1", "192.168.1.100", "LAN"}, {"2", "2", "1", "NA", "RS485 Looping"}}},
    {"1x2 wireless, model 6", 1, 2, 0, 3, 6,
        "2 (KV-320) displays arranged as 1 columns by 2 rows. This PC is connected to the first display "
        "via LAN",
        "Matrix_X=1, Matrix_Y=2", "IP Address",
        {{"1", "1", "1", "192.168.1.100", "LAN"}, {"2", "1", "2", "NA", "RS485 Looping"}}},
    {"2x2 one connection per display, unknown model", 2, 2, 1, 2, 9,
        "4  () displays arranged as 2 columns by 2 rows. This PC and all displays are connected via LAN",
        "Matrix_X=2, Matrix_Y=2", "IP Address",
        {{"1", "1", "2", "10.0.0.1", "LAN"}, {"2", "2", "2", "10.0.0.2", "LAN"},
            {"3", "2", "1", "10.0.0.3", "LAN"}, {"4", "1", "1", "10.0.0.4", "LAN"}}},
};

// Runs one test per ListCase; the state comes from PageFixture.
class HomeListTest : public PageFixture, public testing::WithParamInterface<ListCase>
{
};

TEST_P(HomeListTest, SummaryMatrixLineAndList)
{
    const ListCase& c = GetParam();
    // The app fields are bytes, so the int case values are narrowed here.
    app.WallColumns = static_cast<std::uint8_t>(c.columns);
    app.WallRows = static_cast<std::uint8_t>(c.rows);
    app.FirstDisplayAtBottom = static_cast<std::uint8_t>(c.location);
    app.ConnectionKind = static_cast<std::uint8_t>(c.kind);
    app.settings.DisplayModel.setBoth(static_cast<std::uint8_t>(c.model));
    // Port 4 is what makes the first row read "COM4" in the RS232 cases.
    app.settings.ComPort.setBoth(4);
    if (c.kind == 2) {
        app.DisplayList.resize(static_cast<std::size_t>(c.columns * c.rows));
        for (std::size_t i = 0; i < app.DisplayList.size(); ++i)
            app.DisplayList[i].address = QStringLiteral("10.0.0.%1").arg(i + 1);
    }

    CPAGE1& page = home();
    EXPECT_EQ(control<QLabel>(&page, HomeControl::Summary)->text().toStdString(), c.summary);
    EXPECT_EQ(control<QLabel>(&page, HomeControl::MatrixLine)->text().toStdString(), c.matrix);

    QTableWidget* list = control<QTableWidget>(&page, HomeControl::DisplayListView);
    ASSERT_EQ(list->columnCount(), 5);
    // The titles are compared exactly as the page spells them, and the fourth one depends on the
    // connection kind.
    const char* titles[] = {"Monitor ID", "Division X", "Disivion Y", c.portTitle, "External Control"};
    const int widths[] = {76, 70, 70, 100, 110};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(list->horizontalHeaderItem(k)->text().toStdString(), titles[k]);
        EXPECT_EQ(list->columnWidth(k), widths[k]);
    }
    // Only the port column's alignment is checked, and only its horizontal part.
    EXPECT_EQ(list->item(0, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    ASSERT_EQ(list->rowCount(), static_cast<int>(c.list.size())) << c.what;
    for (int r = 0; r < list->rowCount(); ++r) {
        for (int k = 0; k < 5; ++k) {
            // Each mismatch names the case, row and column, so one failing layout points to the
            // exact cell.
            EXPECT_EQ(list->item(r, k)->text().toStdString(), c.list[static_cast<std::size_t>(r)][k])
                << c.what << ": row " << r << " column " << k;
        }
    }
    // Display 1 is selected and highlighted.
    ASSERT_EQ(list->selectedItems().size(), 5);
    // All five items of row 0 are the selection, so display 1 is the selected row.
    EXPECT_EQ(list->selectedItems().first()->row(), 0);
    // The picture highlights the cell that the wall geometry gives for Monitor ID 1.
    EXPECT_EQ(page.wallPicture()->highlightedCell(), CellIndexOfMonitorId(app, 1));
    EXPECT_EQ(page.wallPicture()->pictureStyle(), PictureStyle::Home);
}

// Creates one instance for each entry of kListCases.
INSTANTIATE_TEST_SUITE_P(Walls, HomeListTest, testing::ValuesIn(kListCases), caseName<ListCase>);

// The addresses come from the IP settings file and the settings store: whatever they hold shows
// as printable text in the list, never as a control or a second line.
struct AddressCase
{
    const char* what;
    int kind;
    // Held as UTF-8 bytes and turned into a QString by QString::fromUtf8 in the test.
    const char* address; // UTF-8
    // The expected list text: control bytes appear as \xNN and a backslash is doubled.
    const char* shown;
};

// The C1 character U+009B is two UTF-8 bytes, C2 9B, and each is shown on its own as \xC2\x9B. CR
// LF becomes \x0D\x0A, and the single backslash in "b\c" is shown as two.
const AddressCase kAddressCases[] = {
    {"one connection, escape sequence", 1, "10.0.0.1\x1B[2J", "10.0.0.1\\x1B[2J"},
    {"one connection, C1 and DEL", 1, "10.0.0.1\u009B\x7F", "10.0.0.1\\xC2\\x9B\\x7F"},
    {"a connection per display, line break and backslash", 2, "a\r\nb\\c", "a\\x0D\\x0Ab\\\\c"},
    {"a connection per display, plain address", 2, "10.0.0.9", "10.0.0.9"},
};

// Makes gtest print only the case label, so the raw control bytes are never written to the test
// output.
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.what;
}

class HomeAddressTest : public PageFixture, public testing::WithParamInterface<AddressCase>
{
};

TEST_P(HomeAddressTest, ShowsAsPrintableText)
{
    const AddressCase& c = GetParam();
    app.WallColumns = 2;
    app.WallRows = 1;
    app.ConnectionKind = static_cast<std::uint8_t>(c.kind);
    const QString address = QString::fromUtf8(c.address);
    // A connection per display takes the address from DisplayList. Otherwise the IP setting is
    // used, and it appears only on row 0 while row 1 shows NA.
    if (c.kind == 2) {
        app.DisplayList.resize(2);
        app.DisplayList[0].address = address;
        app.DisplayList[1].address = QStringLiteral("10.0.0.2");
    } else {
        app.settings.IpAddress.setBoth(address);
    }
    QTableWidget* list = control<QTableWidget>(&home(), HomeControl::DisplayListView);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 3)->text().toStdString(), c.shown);
    EXPECT_EQ(list->item(1, 3)->text().toStdString(), c.kind == 2 ? "10.0.0.2" : "NA");
    // Only the list is escaped: the address used to connect stays as it was.
    EXPECT_EQ(c.kind == 2 ? app.DisplayList[0].address : app.settings.IpAddress.current, address);
}

INSTANTIATE_TEST_SUITE_P(Outside, HomeAddressTest, testing::ValuesIn(kAddressCases), caseName<AddressCase>);

// One display model with the state that model must give the Display Status button and the back-up
// panel item.
struct ModelCase
{
    const char* what;
    int model;
    bool statusEnabled;
    // Stands for panel item 7 being shown.
    bool backUpShown;
};

class HomeModelTest : public PageFixture, public testing::WithParamInterface<ModelCase>
{
};

TEST_P(HomeModelTest, DisplayStatusAndBackUpFollowTheModel)
{
    const ModelCase& c = GetParam();
    app.settings.DisplayModel.setBoth(static_cast<std::uint8_t>(c.model));
    CPAGE1& page = home();
    EXPECT_EQ(control<QPushButton>(&page, HomeControl::DisplayStatus)->isEnabled(), c.statusEnabled);
    EXPECT_EQ(
        control<QPushButton>(&page, HomeControl::DisplayStatus)->text(), QStringLiteral("DIsplay Status"));
    // Checked through isHidden, so the result does not depend on whether the page window itself is
    // visible.
    EXPECT_EQ(!control<QWidget>(&page, panelItemId(7))->isHidden(), c.backUpShown);
    EXPECT_TRUE(control<QPushButton>(&page, HomeControl::SshConnect)->isHidden());
    // The wizard is there for every model.
    EXPECT_TRUE(control<QPushButton>(&page, HomeControl::LayoutSetup)->isEnabled());
}

// Models 0 and 1 get both, models 2 and 4 get only the status button, and models 5 and 6 get
// neither.
INSTANTIATE_TEST_SUITE_P(Models, HomeModelTest,
    testing::Values(ModelCase {"model 0 status and back up", 0, true, true},
        ModelCase {"model 1 status and back up", 1, true, true},
        ModelCase {"model 2 status only", 2, true, false}, ModelCase {"model 4 status only", 4, true, false},
        ModelCase {"model 5 neither", 5, false, false}, ModelCase {"model 6 neither", 6, false, false}),
    caseName<ModelCase>);

// A 3 x 3 wall with the first display at the bottom left, as the home page shows it.
class HomePictureTest : public PageFixture
{
protected:
    // Built with the fixture's default app state, which the class comment describes as a 3 x 3
    // wall starting at the bottom left.
    void SetUp() override
    {
        picture = home().wallPicture();
        list = control<QTableWidget>(&home(), HomeControl::DisplayListView);
        picture->repaint(); // the cell size of the painted picture is what hit tests use
    }

    // The centre of a cell in the picture's own coordinates.
    QPoint cellCentre(int column, int row) const
    {
        // The grid starts one fifth of the way across, and each cell is CellWidth plus a 2 pixel
        // gap. For example, with a width of 500 and a CellWidth of 60, column 1 is centred at x =
        // 100 + 62 + 30 = 192. Rows are counted from the top at y = 0.
        return {picture->width() / 5 + column * (app.CellWidth + 2) + app.CellWidth / 2,
            row * (app.CellHeight + 2) + app.CellHeight / 2};
    }

    // Returns -1 when nothing is selected; otherwise it returns the row of the first selected
    // item.
    int selectedRow() const
    {
        const QList<QTableWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    }

    CTestPatternCtrl* picture = nullptr;
    QTableWidget* list = nullptr;
};

// Cells are numbered by column first: column times 3 plus row. Monitor 4 at column 2, row 1 is
// cell 7, and its list row is 3.
TEST_F(HomePictureTest, ClickingADisplaySelectsItsRow)
{
    // Monitor ID 5 sits in the middle; Monitor ID 7 at the top left; 3 at the bottom right.
    const struct
    {
        int column, row, monitorId;
    } clicks[] = {{1, 1, 5}, {0, 0, 7}, {2, 2, 3}, {2, 1, 4}};
    for (const auto& click : clicks) {
        QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, cellCentre(click.column, click.row));
        EXPECT_EQ(selectedRow(), click.monitorId - 1) << "Monitor ID " << click.monitorId;
        EXPECT_EQ(picture->highlightedCell(), click.column * 3 + click.row);
        EXPECT_EQ(list->item(selectedRow(), 0)->text(), QString::number(click.monitorId));
    }
}

// List row 7 is Monitor 8, which sits at column 1 of the top row, so cell 1*3+0 = 3. Row 6 is
// Monitor 7 at the top left, which is cell 0.
TEST_F(HomePictureTest, SelectingARowHighlightsItsDisplay)
{
    const struct
    {
        int row, cell;
    } selections[] = {{7, 3}, {0, 2}, {4, 4}, {6, 0}};
    for (const auto& selection : selections) {
        list->selectRow(selection.row);
        EXPECT_EQ(picture->highlightedCell(), selection.cell) << "row " << selection.row;
    }
}

// Clicks outside every cell must leave both the list selection and the highlight as they were.
TEST_F(HomePictureTest, ThePcsFifthAndTheGapsSelectNothing)
{
    list->selectRow(4);
    const int before = picture->highlightedCell();
    // The pixel at the grid's left edge plus CellWidth is the first pixel of the 2 pixel gap after
    // column 1.
    const QPoint misses[] = {
        {picture->width() / 5 - 1, cellCentre(0, 0).y()}, // left of the grid, where the PC is
        {5, picture->height() / 2}, // the PC box
        {picture->width() / 5 + app.CellWidth, cellCentre(0, 0).y()}, // the gap after column 1
    };
    for (const QPoint& point : misses) {
        QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_EQ(selectedRow(), 4) << point.x() << ", " << point.y();
        EXPECT_EQ(picture->highlightedCell(), before);
    }
}

// Every power operation goes to all displays whatever the pages' target holds.
struct PowerCase
{
    const char* what;
    HomeControl button;
    // The frame expected on the line, written as hex bytes.
    const char* frame;
    // The value PendingPowerAction must hold after an acknowledged command: 0 for on, 1 for off.
    std::uint8_t action;
    const char* title;
    const char* message;
};

class PowerTest : public PageFixture, public testing::WithParamInterface<PowerCase>
{
};

// Sets the target to 0x03 and PendingPowerAction to 9, so the test can show that the frame ignores
// the target and that the action gets overwritten.
TEST_P(PowerTest, AcknowledgedPowerRunsTheBoxForTenTicks)
{
    const PowerCase& c = GetParam();
    app.settings.CommandTarget.setBoth(0x03);
    app.settings.ProjectId.current = 30;
    app.PendingPowerAction = 9;
    CPAGE1& page = home();
    // Scripts the display's answer to the frame, so the exchange counts as acknowledged.
    line.replyToNextWrite({{20, {0x07, 0x01, 0x00, 0x50, 0x4F, 0x57, 0x01, 0x08}}});

    int ticks = 0;
    std::int64_t openedAt = 0;
    ModalDriver driver;
    // Runs when the progress box opens modally and checks it from inside its own event loop.
    driver.on<CProcessbox>([&](CProcessbox& box) {
        EXPECT_EQ(control<QLabel>(&box, ProcessboxControl::Title)->text().toStdString(), c.title);
        EXPECT_EQ(control<QLabel>(&box, ProcessboxControl::Message)->text().toStdString(), c.message);
        // The operator cannot close it.
        QTest::keyClick(&box, Qt::Key_Escape);
        // Neither Escape nor close() may hide the box while it runs.
        box.close();
        EXPECT_TRUE(box.isVisible());
        openedAt = clock.nowMs();
        // Ten ticks over 5000 ms of the fake clock means one tick every 500 ms.
        ticks = tickUntilClosed(box);
        EXPECT_EQ(control<QProgressBar>(&box, ProcessboxControl::ProgressBar)->value(), 10);
    });
    QTest::mouseClick(control<QPushButton>(&page, c.button), Qt::LeftButton);

    EXPECT_EQ(driver.handled(), 1) << c.what;
    EXPECT_EQ(ticks, 10) << c.what;
    EXPECT_EQ(clock.nowMs() - openedAt, 5000);
    EXPECT_EQ(toHex(line.writes()), std::vector<std::string> {c.frame}) << c.what;
    EXPECT_EQ(app.PendingPowerAction, c.action);
    // The box's step counter is back to 0 and the port is closed after the operation.
    EXPECT_EQ(ui.processbox.step, 0);
    EXPECT_FALSE(app.ComPortOpen);
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(app.settings.CommandTarget.current, 0x03);
    EXPECT_TRUE(prompts.messages().empty());
    // Power on assumes the project number again; power off leaves it.
    EXPECT_EQ(app.settings.ProjectId.current, c.action == 0 ? 24 : 30);
}

// No reply is scripted, so the frame goes out unanswered. The page then shows the stop prompt
// without opening the box and leaves the pending action and project number as they were.
TEST_P(PowerTest, SilentDisplayShowsTheExchangesMessageAndNoBox)
{
    const PowerCase& c = GetParam();
    app.settings.ProjectId.current = 30;
    app.PendingPowerAction = 9;
    CPAGE1& page = home();

    ModalDriver driver;
    driver.on<CProcessbox>([](CProcessbox&) {});
    QTest::mouseClick(control<QPushButton>(&page, c.button), Qt::LeftButton);

    EXPECT_EQ(driver.handled(), 0);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("RS232 Not Ack !!"));
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Stop);
    EXPECT_EQ(toHex(line.writes()), std::vector<std::string> {c.frame});
    EXPECT_EQ(app.PendingPowerAction, 9);
    EXPECT_EQ(app.settings.ProjectId.current, 30);
}

// The two frames differ in a single byte, 01 for on and 00 for off.
INSTANTIATE_TEST_SUITE_P(Buttons, PowerTest,
    testing::Values(PowerCase {"Power ON", HomeControl::PowerOn, "07 00 02 50 4F 57 01 08", 0, "Power On",
                        "Power On is processing, please wait for 5 seconds."},
        PowerCase {"Power OFF", HomeControl::PowerOff, "07 00 02 50 4F 57 00 08", 1, "Power Off",
            "Power Off is processing, please wait for 5 seconds."}),
    caseName<PowerCase>);

// A page request that arrives while the program waits stays queued: the page changes only once
// the wait is over, from the event loop.
class HomeRequestTest : public PageFixture
{
};

TEST_F(HomeRequestTest, PageRequestsWaitTheirTurnDuringAWait)
{
    CPAGE1& page = home();
    bool switchedDuringTheWait = false;
    bool asked = false;
    // The hook runs on each event dispatch during the pause. The first run asks for the colour
    // page, and every run records whether that page exists yet.
    waiter.addDispatchHook(this, [&] {
        if (!asked) {
            asked = true;
            page.handlePageRequest(int(PageNumber::Home), int(PageAction::GoColour));
        }
        // switcher().page gives nullptr until that page has been made.
        switchedDuringTheWait = switchedDuringTheWait || page.switcher().page(PageNumber::Colour);
    });
    waiter.pause(500);
    waiter.removeDispatchHook(this);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(switchedDuringTheWait);
    EXPECT_EQ(page.switcher().page(PageNumber::Colour), nullptr);
    // Only the event loop, once the wait is over, carries out the queued request.
    flushEvents();
    EXPECT_NE(page.switcher().page(PageNumber::Colour), nullptr);
}

} // namespace
} // namespace ordalis::test
