/*
 * Drives page switching the way an operator does, through panel clicks, key presses, emitted
 * requests and virtual timer ticks, and checks each page against the table written out here.
 * NavigationTest finds the page on top by asking the switcher for each table page. goTo clicks the
 * target's panel item on that page, so every switch follows the same mouse path. Switches take
 * effect only once events are flushed, so each helper flushes after clicking. Parameterised suites
 * cover panel items hidden by connection kind and display model, and the ways of leaving the
 * program.
 */
#include "page_fixture.h"
#include "pages/about_box.h"
#include "tests/support/case_name.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace ordalis::test {
namespace {

// Every page as the operator meets it, stated here rather than read from the page table, so a
// wrong entry there fails.
struct ExpectedPage
{
    // Compared with pageNumber() and passed to PageNumber(); the Color Adjustment row, for
    // example, has number 141 and sits at panel position 3.
    int number; // what a page request names
    // Used with itemId, so the item at position p is clicked through control id 1900 + p.
    int panelPosition; // 1 at the top
    const char* title;
    // Control id under which the title label is found; several pages share an id, so the id alone
    // does not identify a page.
    int titleId;
    // Id of the "Exit" button; pages use either 1037 or 1047.
    int exitId;
    // Compared with whether a StatusLine control exists at all, not with whether it is visible.
    bool hasStatusLine;
};

// In panel order.
constexpr ExpectedPage kExpectedPages[] = {
    // number, panel position, title, title id, "Exit" id, status line
    {138, 1, "Video Wall Configuration", 1053, 1037, false},
    {142, 2, "Video Wall Adjustment", 1912, 1047, true},
    {141, 3, "Color Adjustment", 1912, 1037, true},
    {146, 4, "Remote Control", 1912, 1047, true},
    {147, 5, "RS232 Command", 1053, 1037, false},
    {148, 6, "Test Pattern", 1912, 1037, true},
    {274, 7, "Back Up / Restore", 1912, 1037, true},
};

// Linear search over the table rows.
const ExpectedPage& expectedPage(PageNumber number)
{
    for (const ExpectedPage& page : kExpectedPages) {
        if (page.number == static_cast<int>(number))
            return page;
    }
    // The failure is non-fatal, so the first row is returned and the caller keeps running while
    // the test is still reported failed.
    ADD_FAILURE() << "no page numbered " << static_cast<int>(number);
    return kExpectedPages[0];
}

// Panel item p has the control id 1900 + p on every page.
constexpr int itemId(int position)
{
    // Position 3 gives 1903, and position 7 (Back Up / Restore) gives 1907.
    return 1900 + position;
}

// Finds the shown page and switches pages only through clicks on the shown page's panel.
class NavigationTest : public PageFixture
{
protected:
    // The page shown on top: the one page held by the switcher, or the home page.
    CPageFrame* shownPage()
    {
        // Starts from home, so when the switcher holds none of the table's pages the home page
        // counts as shown.
        CPageFrame* shown = &home();
        int held = 0;
        for (const ExpectedPage& expected : kExpectedPages) {
            // A non-null result means the page currently exists in the switcher.
            if (CPageFrame* page = home().switcher().page(PageNumber(expected.number))) {
                ++held;
                shown = page;
            }
        }
        // Pages that are left get deleted, so more than one existing page means a switch left one
        // behind.
        EXPECT_LE(held, 1) << "more than one page exists";
        return shown;
    }

    // Gives a null point when the item is missing, so the click lands at the page's corner instead
    // of dereferencing null.
    QPoint panelItemCentre(const CPageFrame& page, int position)
    {
        const QWidget* item = findControl<QWidget>(&page, itemId(position));
        return item ? item->geometry().center() : QPoint();
    }

    void clickPanelItem(CPageFrame& page, int position)
    {
        // Clicks the page at the item's centre rather than the item itself, so the page's own
        // mouse handling decides whether the click counts; hidden, current and outside items are
        // then tested the same way.
        QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, panelItemCentre(page, position));
        // Without a flush, shownPage would still see the page that was shown before the click.
        flushEvents();
    }

    CPageFrame* goTo(int number)
    {
        // Clicks on whatever page is on top, so the target's item must be on that page's panel;
        // asking for the page already shown clicks the current item, which changes nothing.
        clickPanelItem(*shownPage(), expectedPage(PageNumber(number)).panelPosition);
        return shownPage();
    }

    CPageFrame* goTo(PageNumber number) { return goTo(static_cast<int>(number)); }
};

// Covers every ordered pair: 7 × 6 = 42 switches, each checked by number, visibility and
// placement.
TEST_F(NavigationTest, EveryPageIsReachedFromEveryOtherAndCoversTheHomePage)
{
    for (const ExpectedPage& from : kExpectedPages) {
        for (const ExpectedPage& to : kExpectedPages) {
            if (from.number == to.number)
                continue;
            // When from is already shown, this click lands on the current item and nothing
            // happens.
            goTo(from.number);
            ASSERT_EQ(static_cast<int>(shownPage()->pageNumber()), from.number);
            CPageFrame* page = goTo(to.number);
            ASSERT_EQ(static_cast<int>(page->pageNumber()), to.number) << from.title << " -> " << to.title;
            EXPECT_TRUE(page->isVisible());
            if (page != &home()) {
                // A page other than home must cover the home page's whole client rectangle.
                EXPECT_EQ(page->geometry(), home().rect());
            }
        }
    }
}

// Each page shows its own frame: title, "About", its "Exit" id, a status line where it has one,
// and its own panel item drawn as the current one.
TEST_F(NavigationTest, EachPageHasItsFrame)
{
    for (const ExpectedPage& info : kExpectedPages) {
        CPageFrame* page = goTo(info.number);
        ASSERT_EQ(static_cast<int>(page->pageNumber()), info.number);
        auto* title = control<QLabel>(page, info.titleId);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromLatin1(info.title));
        EXPECT_TRUE(title->font().bold());
        // "About" has one shared id on every page, unlike the title and "Exit" ids.
        EXPECT_EQ(control<QPushButton>(page, FrameControl::About)->text(), QStringLiteral("About"));
        EXPECT_EQ(control<QPushButton>(page, info.exitId)->text(), QStringLiteral("Exit"));
        EXPECT_EQ(findControl<QLabel>(page, FrameControl::StatusLine) != nullptr, info.hasStatusLine)
            << info.title;
        EXPECT_EQ(page->palette().color(QPalette::Window), QColor(236, 233, 216));
        // The page's own item is drawn as the current one and refuses clicks.
        EXPECT_FALSE(page->isPanelItemClickable(info.panelPosition)) << info.title;
    }
}

TEST_F(NavigationTest, PageLeftIsDeletedAndComesBackFresh)
{
    // QPointer becomes null when the page is destroyed, which shows that leaving deletes the page
    // rather than hiding it.
    QPointer<CPageFrame> colour = goTo(PageNumber::Colour);
    ASSERT_EQ(colour->pageNumber(), PageNumber::Colour);
    goTo(PageNumber::RemoteControl);
    EXPECT_TRUE(colour.isNull());

    CPageFrame* again = goTo(PageNumber::Colour);
    ASSERT_EQ(again->pageNumber(), PageNumber::Colour);
    // Coming back to colour deletes the remote control page in turn.
    EXPECT_EQ(home().switcher().page(PageNumber::RemoteControl), nullptr);

    // The home page is never taken down.
    goTo(PageNumber::Home);
    // Going home leaves no page in the switcher.
    EXPECT_EQ(home().switcher().page(PageNumber::Colour), nullptr);
    EXPECT_TRUE(home().isVisible());
}

// One configuration, with the visibility of the RS232 Command and Back Up / Restore items it must
// produce.
struct HiddenItemCase
{
    const char* what;
    std::uint8_t connectionKind;
    std::uint8_t displayModel;
    bool rs232Shown;
    bool backUpShown;
};

class HiddenItemTest : public NavigationTest, public testing::WithParamInterface<HiddenItemCase>
{
};

TEST_P(HiddenItemTest, HiddenItemsAreInertOnEveryPage)
{
    const HiddenItemCase& c = GetParam();
    // Both are set before any goTo, so each page built in the loop reads them.
    app.ConnectionKind = c.connectionKind;
    app.settings.DisplayModel.setBoth(c.displayModel);
    // Panel positions of RS232 Command and Back Up / Restore, as in the table.
    constexpr int kRs232 = 5;
    constexpr int kBackUp = 7;
    for (const ExpectedPage& info : kExpectedPages) {
        // A page whose own item is hidden cannot be reached by a click and is skipped; in the
        // "wireless, model 3" case only five of the seven pages are visited.
        const bool reachable = (info.panelPosition != kRs232 || c.rs232Shown)
            && (info.panelPosition != kBackUp || c.backUpShown);
        if (!reachable)
            continue;
        CPageFrame* page = goTo(info.number);
        ASSERT_EQ(static_cast<int>(page->pageNumber()), info.number) << c.what;
        // isHidden reports the item's own hidden flag, so the check holds on every page visited.
        EXPECT_EQ(!findControl<QWidget>(page, itemId(kRs232))->isHidden(), c.rs232Shown) << c.what;
        EXPECT_EQ(!findControl<QWidget>(page, itemId(kBackUp))->isHidden(), c.backUpShown) << c.what;
        for (int position : {kRs232, kBackUp}) {
            const bool shown = position == kRs232 ? c.rs232Shown : c.backUpShown;
            if (shown || position == info.panelPosition)
                continue;
            clickPanelItem(*page, position);
            // A click where a hidden item would be must leave the same page on top.
            EXPECT_EQ(shownPage(), page) << c.what << ": item " << position << " on " << info.title;
        }
    }
}

// caseName builds the test-name suffix from each case.
INSTANTIATE_TEST_SUITE_P(Kinds, HiddenItemTest,
    testing::Values(HiddenItemCase {"serial, model 0", 0, 0, true, true},
        HiddenItemCase {"one LAN connection, model 1", 1, 1, true, true},
        HiddenItemCase {"one connection per display", 2, 0, false, true},
        HiddenItemCase {"wireless, model 3", 3, 3, false, false},
        HiddenItemCase {"serial, model 2", 0, 2, true, false}),
    caseName<HiddenItemCase>);

TEST_F(NavigationTest, TheKeyboardReachesOnlyThePageShown)
{
    // Back Up item hidden and "DIsplay Status" disabled on the home page.
    app.settings.DisplayModel.setBoth(5);
    home();
    CPageFrame* colour = goTo(PageNumber::Colour);
    // After the switch, focus must be on the new page or on one of its children.
    EXPECT_TRUE(colour->hasFocus() || colour->isAncestorOf(QApplication::focusWidget()));
    int reachable = 0;
    QWidget* widget = colour;
    // Walks 200 steps of the focus chain, which may wrap around; each visible, enabled,
    // tab-focusable widget met must belong to the colour page, so the home page's controls are not
    // tab stops.
    for (int step = 0; step < 200; ++step) {
        widget = widget->nextInFocusChain();
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            EXPECT_TRUE(widget == colour || colour->isAncestorOf(widget))
                << widget->objectName().toStdString();
            ++reachable;
        }
    }
    // Guards against a chain with no stops passing without any checks.
    EXPECT_GT(reachable, 0);

    // Back home, the home page's controls are as they were.
    goTo(PageNumber::Home);
    EXPECT_TRUE(control<QWidget>(&home(), HomeControl::PowerOn)->isVisible());
    EXPECT_TRUE(control<QWidget>(&home(), HomeControl::WallPicture)->isVisible());
    EXPECT_TRUE(control<QWidget>(&home(), HomeControl::SshConnect)->isHidden());
    // itemId(7) is the Back Up item, hidden by model 5.
    EXPECT_TRUE(control<QWidget>(&home(), itemId(7))->isHidden());
    EXPECT_TRUE(control<QWidget>(&home(), HomeControl::LayoutSetup)->isVisible());
    EXPECT_FALSE(control<QWidget>(&home(), HomeControl::DisplayStatus)->isEnabled());
}

TEST_F(NavigationTest, CurrentItemAndPlacesOutsideTheItemsChangeNothing)
{
    CPageFrame* colour = goTo(PageNumber::Colour);
    // Position 3 is the colour page's own item, so clicking it changes nothing.
    clickPanelItem(*colour, 3);
    EXPECT_EQ(shownPage(), colour);

    // Right of the panel, and a right click on an item.
    QTest::mouseClick(colour, Qt::LeftButton, Qt::NoModifier, QPoint(colour->width() / 2, 100));
    // A right click on item 1, which a left click would follow.
    QTest::mouseClick(colour, Qt::RightButton, Qt::NoModifier, panelItemCentre(*colour, 1));
    // Both clicks are flushed together; neither may queue a switch.
    flushEvents();
    EXPECT_EQ(shownPage(), colour);
}

TEST_F(NavigationTest, HandCursorOnlyOverClickableItems)
{
    CPageFrame* colour = goTo(PageNumber::Colour);
    // Sends the move straight to the page, so its mouse-move handling sets the cursor without real
    // pointer motion.
    const auto moveTo = [&](QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), colour->mapToGlobal(QPointF(pos)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(colour, &move);
    };
    moveTo(panelItemCentre(*colour, 1));
    // Item 1 can be clicked from the colour page, item 3 is its own item, and mid-page is outside
    // the panel.
    EXPECT_EQ(colour->cursor().shape(), Qt::PointingHandCursor);
    moveTo(panelItemCentre(*colour, 3));
    EXPECT_NE(colour->cursor().shape(), Qt::PointingHandCursor);
    moveTo(QPoint(colour->width() / 2, 100));
    EXPECT_NE(colour->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(NavigationTest, RequestsRunAfterThePostingHandlerInArrivalOrder)
{
    CPageFrame* colour = goTo(PageNumber::Colour);
    const int sender = static_cast<int>(PageNumber::Colour);
    // Two requests from one handler: neither runs before the handler returns; the first takes
    // the colour page down, which makes the second, from a page that is gone, stale.
    emit colour->pageRequested(sender, static_cast<int>(PageAction::GoRemoteControl));
    emit colour->pageRequested(sender, static_cast<int>(PageAction::GoBackUp));
    // Nothing has switched yet because no events have been processed.
    EXPECT_EQ(shownPage(), colour);
    flushEvents();
    // The remote control request wins; the Back Up request came from the deleted colour page and
    // is dropped.
    EXPECT_EQ(shownPage()->pageNumber(), PageNumber::RemoteControl);

    // From the remote control page: to the test pattern page, then from there home.
    const int remote = static_cast<int>(PageNumber::RemoteControl);
    const int pattern = static_cast<int>(PageNumber::TestPattern);
    emit shownPage()->pageRequested(remote, static_cast<int>(PageAction::GoTestPattern));
    // This one names the test pattern page, which the first request makes current, so it is not
    // stale and ends at home.
    emit shownPage()->pageRequested(pattern, static_cast<int>(PageAction::GoHome));
    flushEvents();
    EXPECT_EQ(shownPage(), &home());
}

TEST_F(NavigationTest, EverySwitchReleasesTheSerialPort)
{
    home();
    for (PageNumber to : {PageNumber::Colour, PageNumber::TestPattern, PageNumber::Home}) {
        // Each round opens a fresh port and marks it open, so every switch, including the one
        // home, must close it again.
        app.ComPortHandle = app.services.serialPorts->create();
        ASSERT_TRUE(app.ComPortHandle->open(QStringLiteral("/dev/ttyS0"), 4096, 4096));
        app.ComPortOpen = true;
        goTo(to);
        EXPECT_FALSE(app.ComPortOpen);
        // The fixture's fake serial line must report closed as well.
        EXPECT_FALSE(line.isOpen());
    }
}

TEST_F(NavigationTest, EscapeIsIgnoredOnEveryPage)
{
    for (const ExpectedPage& info : kExpectedPages) {
        CPageFrame* page = goTo(info.number);
        // On each page, Escape must neither close it nor hide the home page behind it.
        QTest::keyClick(page, Qt::Key_Escape);
        flushEvents();
        EXPECT_EQ(shownPage(), page) << info.title;
        EXPECT_TRUE(home().isVisible());
    }
}

struct LeaveCase
{
    const char* what;
    PageNumber page;
    bool byClose; // the window's close command instead of "Exit"
};

class LeaveTest : public NavigationTest, public testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeaveTest, ExitAndCloseLeaveTheProgram)
{
    const LeaveCase& c = GetParam();
    const ExpectedPage& info = expectedPage(c.page);
    QPointer<CPageFrame> page = goTo(c.page);
    // Counts the home dialog's finished signal, which leaving must emit exactly once from any
    // page.
    QSignalSpy finished(&home(), &QDialog::finished);
    // Either closes the window or clicks that page's own "Exit" id.
    if (c.byClose)
        page->close();
    else
        QTest::mouseClick(control<QPushButton>(page, info.exitId), Qt::LeftButton);
    flushEvents();
    EXPECT_EQ(finished.count(), 1) << c.what;
    EXPECT_FALSE(home().isVisible()) << c.what;
    // A page that was left is deleted, so the pointer is null; in the home cases it still points
    // at home.
    EXPECT_TRUE(page.isNull() || page == &home()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Pages, LeaveTest,
    testing::Values(LeaveCase {"home, Exit", PageNumber::Home, false},
        LeaveCase {"home, close", PageNumber::Home, true},
        LeaveCase {"video wall adjustment, Exit 1047", PageNumber::WallAdjustment, false},
        LeaveCase {"remote control, close", PageNumber::RemoteControl, true},
        LeaveCase {"back up, Exit", PageNumber::BackUp, false}),
    caseName<LeaveCase>);

TEST_F(NavigationTest, AboutBoxShowsNameAndVersion)
{
    CPageFrame* page = goTo(PageNumber::TestPattern);
    // Runs the handler registered for a dialog type when that dialog opens; handled() counts the
    // runs.
    ModalDriver driver;
    driver.on<CABOUTDLG>([&](CABOUTDLG& about) {
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Ordalis"));
        auto* name = control<QLabel>(&about, AboutControl::ProductName);
        EXPECT_EQ(name->text(), QStringLiteral("Ordalis"));
        EXPECT_TRUE(name->font().bold());
        EXPECT_EQ(control<QLabel>(&about, AboutControl::Version)->text(),
            QStringLiteral("Software version Ver 2.1.1"));
        EXPECT_EQ(about.palette().color(QPalette::Window), QColor(250, 250, 250));
        // OK is clicked inside the handler so the modal call can return.
        QTest::mouseClick(control<QPushButton>(&about, AboutControl::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(page, FrameControl::About), Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 1);
    // Closing the About box leaves the same page on top.
    EXPECT_EQ(shownPage(), page);
}

TEST_F(NavigationTest, WatchdogKeepsTheLanConnectionWhateverPageIsShown)
{
    // Connection kind 1 with one display makes the watchdog connect to that display's address.
    app.ConnectionKind = 1;
    app.DisplayList.resize(1);
    app.DisplayList[0].address = QStringLiteral("10.1.1.1"); // no peer there: refused
    home();
    // No attempt at 999 ms and one at 1000 ms, so the first try comes one 1000 ms period after
    // home is shown.
    timers.advanceBy(999);
    EXPECT_TRUE(network.attempts().empty());
    timers.advanceBy(1);
    ASSERT_EQ(network.attempts().size(), 1u);
    EXPECT_EQ(network.attempts()[0].address, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(network.attempts()[0].port, 23);

    goTo(PageNumber::Colour);
    // Delivering the refusal lets the next tick try again, even with the colour page shown.
    network.deliverEvents(); // the connect fails
    timers.advanceBy(1000);
    EXPECT_EQ(network.attempts().size(), 2u);

    // While paused, three more periods bring no new attempt.
    app.WatchdogPaused = true;
    network.deliverEvents();
    timers.advanceBy(3000);
    EXPECT_EQ(network.attempts().size(), 2u);
}

} // namespace
} // namespace ordalis::test
