/*
 * Checks the application's pages and dialogs through Qt's accessibility interfaces and through the
 * keyboard alone, on the PageFixture's home window. Parameterised suites walk every page in
 * kPages, every dialog in kDialogs and a set of Enter and Escape cases. Single tests cover tab
 * order, hidden controls, the wall picture's description and arrow keys, the wizard's address
 * editor and the progress bar's name. accessibilityFaults() reports each window's problems as
 * text, and joined() puts them into the failure message. Pages are opened by pressItem() or by
 * keys, and shownPage() finds the one that then shows.
 */
#include "page_fixture.h"
#include "pages/about_box.h"
#include "pages/command_sets_dialog.h"
#include "pages/data_log_dialog.h"
#include "pages/status_dialog.h"
#include "pages/target_chooser.h"
#include "pages/value_slider_dialog.h"
#include "setup/auto_setup_dialog.h"
#include "setup/ip_search_dialog.h"
#include "setup/layout_wizard.h"
#include "tests/gui/support/accessibility_checks.h"
#include "tests/support/case_name.h"
#include "widgets/artwork.h"
#include "widgets/wall_picture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace ordalis::test {
namespace {

std::string joined(const std::vector<std::string>& faults)
{
    // Each fault goes on its own indented line; no faults give an empty string, so a passing check
    // adds nothing to the message.
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// A wall where every panel item is shown: serial, model 0.
class AccessibilityTest : public PageFixture
{
protected:
    CPageFrame* shownPage()
    {
        // Takes the first page in kPages order for which the switcher returns one, and falls back
        // to home when none does, so a test that has gone back home sees home().
        for (const PageInfo& info : kPages) {
            if (CPageFrame* page = home().switcher().page(info.number))
                return page;
        }
        return &home();
    }

    QWidget* panelItem(CPageFrame& page, int position)
    {
        // Panel items are looked up by the id that panelItemId() gives for their position; the
        // result is null when the page has no such item.
        return findControl<QWidget>(&page, panelItemId(position));
    }

    // Presses a panel item through the accessibility interface and lets the request run.
    void pressItem(CPageFrame& page, int position)
    {
        QWidget* item = panelItem(page, position);
        ASSERT_NE(item, nullptr);
        // The press goes through the accessibility action, as an assistive tool would do it,
        // rather than through a mouse click.
        ASSERT_TRUE(pressAccessibly(item)) << "panel item " << position << " offers no press action";
        // Assistive tools press a button the way a click shows itself, after a short delay.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !static_cast<QAbstractButton*>(item)->isDown(); }, 2000));
        flushEvents();
    }

    // The keyboard's way: Tab until the control named name has the focus, then key.
    bool tabTo(const QString& name, int limit = 40)
    {
        // Gives up after 'limit' presses, or at once when nothing has the focus, and returns false
        // so the caller can assert.
        for (int step = 0; step < limit; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                return false;
            // Checked before each Tab, so a control that already has the focus is accepted without
            // moving.
            if (accessibleName(focused) == name)
                return true;
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return false;
    }

    void activate(QWidget& window)
    {
        // Key clicks follow the application's focus widget, which only means something once the
        // window is active; the wait fails the test after one second.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    }
};

// Every page of the page table, opened by pressing its panel item as an assistive tool does; a
// page added to the table is covered without a change here.
class PageAccessibilityTest : public AccessibilityTest, public testing::WithParamInterface<PageInfo>
{
};

TEST_P(PageAccessibilityTest, PressedOpenNamedAndOperableFromTheKeyboard)
{
    const PageInfo& info = GetParam();
    CPageFrame* page = &home();
    // Home is already shown, so only other pages are opened through their item's press action.
    if (info.number != PageNumber::Home) {
        pressItem(home(), info.panelPosition);
        page = shownPage();
        ASSERT_EQ(page->pageNumber(), info.number) << "its panel item's press action did not open it";
    }
    // The home window's title follows the page being shown.
    EXPECT_EQ(home().windowTitle(), QString::fromLatin1(info.title));

    // The panel items are push buttons named by their captions; the page's own item leads nowhere.
    for (const PageInfo& other : kPages) {
        QWidget* item = panelItem(*page, other.panelPosition);
        ASSERT_NE(item, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name),
            artwork::panelLabel(static_cast<artwork::PanelItem>(other.panelPosition)));
        // Each item is enabled except the one for the page now shown.
        EXPECT_EQ(item->isEnabled(), other.number != info.number) << other.title;
    }
    // Only pages with a status line are checked for it: the line must be named Status, and the
    // text shown must be exposed as its description.
    if (info.hasStatusLine) {
        page->showStatus(QStringLiteral("Sending..."), Qt::blue);
        EXPECT_EQ(accessibleName(page->statusLine()), QStringLiteral("Status"));
        EXPECT_EQ(accessibleText(page->statusLine(), QAccessible::Description), QStringLiteral("Sending..."));
    }
    // The faults are computed again for the message, so the list appears only when the check
    // fails.
    EXPECT_EQ(accessibilityFaults(*page), std::vector<std::string>())
        << info.title << joined(accessibilityFaults(*page));
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageAccessibilityTest, testing::ValuesIn(kPages),
    [](const testing::TestParamInfo<PageInfo>& page) {
        std::string name;
        // Test names allow only letters, digits and underscores, so every other character becomes
        // '_': "Test Pattern" becomes Test_Pattern. The unsigned char cast keeps isalnum defined
        // for bytes above 127.
        for (const char* c = page.param.title; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Every dialog, shown as it opens.
struct DialogCase
{
    const char* what;
    // Stored into app.ConnectionKind before make runs, so the dialog is built in that mode; the
    // cases below pair 0, 1 and 2 with a COM port, one LAN connection, and a LAN connection per
    // display.
    std::uint8_t connectionKind;
    // Builds a fresh dialog for each case from the fixture's UiContext.
    std::function<std::unique_ptr<QDialog>(UiContext&)> make;
};

const DialogCase kDialogs[] = {
    {"about box", 0, [](UiContext&) { return std::make_unique<CABOUTDLG>(); }},
    {"layout wizard on a COM port", 0, [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); }},
    {"layout wizard on one LAN connection", 1,
        [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); }},
    {"layout wizard with a LAN connection per display", 2,
        [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); }},
    {"auto setup choice", 0, [](UiContext&) { return std::make_unique<CAutoSetup1Dlg>(); }},
    {"progress box", 0, [](UiContext& ui) { return std::make_unique<CProcessbox>(ui, powerOnOperation()); }},
    {"display IP search", 1, [](UiContext& ui) { return std::make_unique<CIpSearchDlg>(ui); }},
    {"display status", 0, [](UiContext& ui) { return std::make_unique<LogMessageDlg>(ui); }},
    {"command sets", 0, [](UiContext& ui) { return std::make_unique<CCMDBox>(ui.app); }},
    {"data log", 0, [](UiContext& ui) { return std::make_unique<RCVBox>(ui.app.console); }},
    {"value slider", 0, [](UiContext& ui) { return std::make_unique<CVALUEBOX>(ui.app.console); }},
};

class DialogAccessibilityTest : public AccessibilityTest, public testing::WithParamInterface<DialogCase>
{
};

TEST_P(DialogAccessibilityTest, NamedOperableFromTheKeyboardAndNothingHiddenExposed)
{
    const DialogCase& c = GetParam();
    app.ConnectionKind = c.connectionKind;
    std::unique_ptr<QDialog> dialog = c.make(ui);
    dialog->show();
    // Events are flushed after show(), so the dialog is laid out and visible before its faults are
    // read.
    flushEvents();
    const std::vector<std::string> faults = accessibilityFaults(*dialog);
    EXPECT_EQ(faults, std::vector<std::string>()) << c.what << joined(faults);
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogAccessibilityTest, testing::ValuesIn(kDialogs), caseName<DialogCase>);

// Enter presses the default button, Escape the cancel one, wherever the dialog has them.
struct DialogKeyCase
{
    const char* what;
    std::function<std::unique_ptr<QDialog>(UiContext&)> make;
    Qt::Key key;
    int result; // the dialog's result after the key
    int focus = 0; // the id of the button with the focus; 0: as the dialog opens
};

// Each dialog is paired with both keys where it has both buttons. The last four cases move the
// focus to a button first, and Auto Setup ends the wizard with result 2, which is neither Accepted
// nor Rejected.
const DialogKeyCase kDialogKeys[] = {
    {"about box, Enter is OK", [](UiContext&) { return std::make_unique<CABOUTDLG>(); }, Qt::Key_Return,
        QDialog::Accepted},
    {"layout wizard, Enter is OK", [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); },
        Qt::Key_Return, QDialog::Accepted},
    {"layout wizard, Escape is Cancel", [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); },
        Qt::Key_Escape, QDialog::Rejected},
    {"auto setup choice, Enter is Next", [](UiContext&) { return std::make_unique<CAutoSetup1Dlg>(); },
        Qt::Key_Return, QDialog::Accepted},
    {"auto setup choice, Escape is Cancel", [](UiContext&) { return std::make_unique<CAutoSetup1Dlg>(); },
        Qt::Key_Escape, QDialog::Rejected},
    {"display IP search, Enter is OK", [](UiContext& ui) { return std::make_unique<CIpSearchDlg>(ui); },
        Qt::Key_Return, QDialog::Accepted},
    {"display IP search, Escape is Exit", [](UiContext& ui) { return std::make_unique<CIpSearchDlg>(ui); },
        Qt::Key_Escape, QDialog::Rejected},
    {"value slider, Enter is OK", [](UiContext& ui) { return std::make_unique<CVALUEBOX>(ui.app.console); },
        Qt::Key_Return, QDialog::Accepted},
    {"value slider, Escape is Cancel",
        [](UiContext& ui) { return std::make_unique<CVALUEBOX>(ui.app.console); }, Qt::Key_Escape,
        QDialog::Rejected},
    // Enter on a focused button presses that button, not the default one.
    {"layout wizard, Enter on Cancel", [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); },
        Qt::Key_Return, QDialog::Rejected, static_cast<int>(WizardControl::Cancel)},
    {"layout wizard, Enter on Auto Setup",
        [](UiContext& ui) { return std::make_unique<CLayoutSetupDLg>(ui); }, Qt::Key_Return, 2,
        static_cast<int>(WizardControl::AutoSetup)},
    {"display IP search, Enter on Exit", [](UiContext& ui) { return std::make_unique<CIpSearchDlg>(ui); },
        Qt::Key_Return, QDialog::Rejected, static_cast<int>(IpSearchControl::Exit)},
    {"value slider, Enter on Cancel",
        [](UiContext& ui) { return std::make_unique<CVALUEBOX>(ui.app.console); }, Qt::Key_Return,
        QDialog::Rejected, static_cast<int>(ValueSliderControl::Cancel)},
};

class DialogKeyTest : public AccessibilityTest, public testing::WithParamInterface<DialogKeyCase>
{
};

TEST_P(DialogKeyTest, EnterAndEscapeEndTheDialogAsItsButtonsDo)
{
    const DialogKeyCase& c = GetParam();
    std::unique_ptr<QDialog> dialog = c.make(ui);
    // -1 matches none of the expected results, so a dialog that closes without setting its result
    // fails the check.
    dialog->setResult(-1);
    dialog->show();
    activate(*dialog);
    if (c.focus != 0)
        control(dialog.get(), c.focus)->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    // The key goes to the focused widget, or to the dialog itself when nothing has the focus.
    QTest::keyClick(focused ? focused : dialog.get(), c.key);
    // Hidden means the key ended the dialog; the result tells which button the key acted as.
    EXPECT_FALSE(dialog->isVisible()) << c.what;
    EXPECT_EQ(dialog->result(), c.result) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeyTest, testing::ValuesIn(kDialogKeys), caseName<DialogKeyCase>);

TEST_F(AccessibilityTest, HomeTabOrderFollowsThePanelThenTheLayout)
{
    activate(home());
    // Starts on panel item 2, which the expected list names Video Wall Adjustment.
    panelItem(home(), 2)->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Thirteen Tabs visit each control once: the panel items, then the home layout's controls,
    // ending on Exit.
    for (int step = 0; step < 13; ++step) {
        order.append(accessibleName(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order,
        QStringList({"Video Wall Adjustment", "Color Adjustment", "Remote Control", "RS232 Command",
            "Test Pattern", "Back Up", "Layout Setup", "Display Configuration Settings:", "About", "Power ON",
            "Power OFF", "DIsplay Status", "Exit"}));
    // Round again to the first item that leads somewhere; Shift+Tab goes back.
    EXPECT_EQ(accessibleName(QApplication::focusWidget()), QStringLiteral("Video Wall Adjustment"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Shift+Tab from the first item wraps back to the last one.
    EXPECT_EQ(accessibleName(QApplication::focusWidget()), QStringLiteral("Exit"));
}

TEST_F(AccessibilityTest, KeyboardAloneFromTheStartReachesAPageAndComesBack)
{
    activate(home());
    // The program starts with the focus in the list; arrows move in it, Tab leaves it.
    ASSERT_EQ(QApplication::focusWidget(), home().displayList());
    QTest::keyClick(home().displayList(), Qt::Key_Down);
    // Down from row 0 moves to row 1 and keeps the focus in the list.
    EXPECT_EQ(home().displayList()->currentRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), home().displayList());

    ASSERT_TRUE(tabTo(QStringLiteral("Test Pattern")));
    // Return on the focused panel item opens its page, and the window title follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    CPageFrame* pattern = shownPage();
    ASSERT_EQ(pattern->pageNumber(), PageNumber::TestPattern);
    EXPECT_EQ(home().windowTitle(), QStringLiteral("Test Pattern"));

    // Enter presses the focused push button of a page too.
    ASSERT_TRUE(tabTo(QStringLiteral("Color Adjustment")));
    // Qt::Key_Enter is the keypad's Enter, so this checks it separately from Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    flushEvents();
    ASSERT_EQ(shownPage()->pageNumber(), PageNumber::Colour);

    ASSERT_TRUE(tabTo(QStringLiteral("Video Wall Setup")));
    // Space presses the focused button too; this one leads back to the home page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    flushEvents();
    EXPECT_EQ(shownPage(), &home());
    EXPECT_EQ(home().windowTitle(), QStringLiteral("Video Wall Configuration"));
}

TEST_F(AccessibilityTest, HiddenPanelItemsAndHomeControlsAreNotExposed)
{
    app.ConnectionKind = 2; // no RS232 Command item
    app.settings.DisplayModel.setBoth(3); // no Back Up item
    QAccessibleInterface* homeInterface = QAccessible::queryAccessibleInterface(&home());
    QStringList names;
    // Gathers the names of home's direct accessible children; a hidden item must not be among
    // them.
    for (int i = 0; i < homeInterface->childCount(); ++i)
        names.append(homeInterface->child(i)->text(QAccessible::Name));
    EXPECT_TRUE(names.contains(QStringLiteral("Test Pattern")));
    EXPECT_TRUE(names.contains(QStringLiteral("Power ON")));
    for (const char* hidden : {"RS232 Command", "Back Up", "SSH Connect"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(hidden))) << hidden;

    // Under a page, the home page's own controls are put away.
    pressItem(home(), 3);
    names.clear();
    for (int i = 0; i < homeInterface->childCount(); ++i)
        names.append(homeInterface->child(i)->text(QAccessible::Name));
    EXPECT_EQ(names, QStringList({QStringLiteral("Color Adjustment")}));
}

// What a page builds in place, a group or a plain container, exposes only the controls shown.
TEST_F(AccessibilityTest, GroupsAndContainersExposeOnlyTheControlsShown)
{
    QDialog dialog;
    // A group with one shown and one hidden button, next to a plain container that holds only a
    // hidden one.
    auto* group = new QGroupBox(QStringLiteral("Apply to"), &dialog);
    group->setGeometry(0, 0, 200, 60);
    new QPushButton(QStringLiteral("Shown"), group);
    (new QPushButton(QStringLiteral("Put away"), group))->hide();
    auto* container = new QWidget(&dialog);
    container->setGeometry(0, 70, 200, 40);
    (new QPushButton(QStringLiteral("Also put away"), container))->hide();
    dialog.show();

    QAccessibleInterface* groupInterface = QAccessible::queryAccessibleInterface(group);
    EXPECT_EQ(groupInterface->text(QAccessible::Name), QStringLiteral("Apply to"));
    // Only the shown button is a child of the group, and the container exposes none.
    ASSERT_EQ(groupInterface->childCount(), 1);
    EXPECT_EQ(groupInterface->child(0)->text(QAccessible::Name), QStringLiteral("Shown"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(container)->childCount(), 0);
    const std::vector<std::string> faults = accessibilityFaults(dialog);
    EXPECT_EQ(faults, std::vector<std::string>()) << joined(faults);
}

TEST_F(AccessibilityTest, WallPictureSaysWhichDisplayIsHighlighted)
{
    CTestPatternCtrl* picture = home().wallPicture();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
    // The picture is exposed as a graphic whose description follows the list's selection.
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Display Physical Layout"));
    // Bottom-left start on 3 x 3: display 1 at column 1, row 3; display 5 in the middle.
    EXPECT_EQ(
        iface->text(QAccessible::Description), QStringLiteral("Display 1 is highlighted (column 1, row 3)"));
    // selectRow() counts from 0, so row 4 is display 5 and row 6 is display 7.
    home().displayList()->selectRow(4);
    EXPECT_EQ(
        iface->text(QAccessible::Description), QStringLiteral("Display 5 is highlighted (column 2, row 2)"));
    home().displayList()->selectRow(6);
    EXPECT_EQ(
        iface->text(QAccessible::Description), QStringLiteral("Display 7 is highlighted (column 1, row 1)"));
    picture->setHighlightedCell(255);
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("No display is highlighted"));
}

// The picture that picks the display the page sends to is operated by the arrow keys too.
TEST_F(AccessibilityTest, ArrowKeysPickTheTargetDisplayInTheWallPicture)
{
    app.settings.CommandTarget.setBoth(1); // display 1, not all
    // Panel item 6 opens the Test Pattern page, and the picture is found on it by its
    // TargetChooser id.
    pressItem(home(), 6);
    ASSERT_EQ(shownPage()->pageNumber(), PageNumber::TestPattern);
    auto* picture = control<CTestPatternCtrl>(shownPage(), TargetChooser::WallPicture);
    ASSERT_NE(picture, nullptr);
    // Home is activated so the key clicks reach the picture once it has the focus.
    activate(home());
    picture->setFocus(Qt::TabFocusReason);
    // Bottom-left start on 3 x 3: 1 2 3 along the bottom row, 6 5 4 above them.
    const struct
    {
        Qt::Key key;
        int display;
        const char* description;
    } steps[] = {
        {Qt::Key_Right, 2, "Display 2 is highlighted (column 2, row 3)"},
        {Qt::Key_Down, 2, "Display 2 is highlighted (column 2, row 3)"}, // the bottom edge
        {Qt::Key_Up, 5, "Display 5 is highlighted (column 2, row 2)"},
        {Qt::Key_Left, 6, "Display 6 is highlighted (column 1, row 2)"},
        {Qt::Key_Left, 6, "Display 6 is highlighted (column 1, row 2)"}, // the left edge
    };
    // Each arrow moves one cell and stores the new display in CommandTarget.current; at an edge
    // the display stays as it was.
    for (const auto& step : steps) {
        QTest::keyClick(picture, step.key);
        EXPECT_EQ(accessibleText(picture, QAccessible::Description), QString::fromLatin1(step.description));
        EXPECT_EQ(app.settings.CommandTarget.current, step.display) << step.description;
    }
}

// With a LAN connection per display, F2 edits the current display's address and Enter keeps it;
// neither ends the wizard.
TEST_F(AccessibilityTest, WizardAddressIsEditedFromTheKeyboard)
{
    // 2 is the kind with a LAN connection per display, where the wizard shows its address list.
    app.ConnectionKind = 2;
    // Row 1 of the list shows IpTable[1], and the editor opens with that text.
    app.IpTable[1] = QStringLiteral("10.0.0.2");
    CLayoutSetupDLg wizard(ui);
    wizard.show();
    activate(wizard);
    auto* list = control<QTableWidget>(&wizard, WizardControl::AddressList);
    auto* editor = control<QLineEdit>(&wizard, WizardControl::CellEditor);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentCell(1, 0);
    // F2 opens the cell editor over the current cell, holding its text.
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("10.0.0.2"));
    // selectAll() makes the typed text replace the old address instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("10.0.0.22"));
    // Return commits the edit into column 1 of the row and into IpTable, and the focus goes back
    // to the list while the wizard stays open.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("10.0.0.22"));
    EXPECT_EQ(app.IpTable[1], QStringLiteral("10.0.0.22"));
    wizard.hide();
}

struct WizardNameCase
{
    const char* what;
    // Set into app.ConnectionKind before the wizard is built, so the section holding the field is
    // shown.
    std::uint8_t connectionKind;
    WizardControl control;
    const char* name;
    const char* value; // what the control holds, read as its value; nullptr: not checked
};

// The cases use connection kinds 0, 1 and 2, so each kind's fields are present when checked.
const WizardNameCase kWizardNames[] = {
    {"connection", 0, WizardControl::Connection, "Connection", "Single COM port with daisy-chained RS485"},
    {"model", 0, WizardControl::DisplayModel, "Display Model", "KV-870"},
    {"columns", 0, WizardControl::Columns, "Columns", "3"},
    {"rows", 0, WizardControl::Rows, "Rows", "3"},
    {"COM port", 0, WizardControl::SerialPorts, "Select COM Port:", nullptr},
    {"LAN address", 1, WizardControl::AddressEdit, "Display IP Address:", "192.168.1.100"},
    {"LAN port", 1, WizardControl::PortEdit, "Port:", "23"},
    {"connection type", 1, WizardControl::ConnectionType, "Connection Type:", "Telnet"},
    {"address list", 2, WizardControl::AddressList, "Display IP Settings", nullptr},
};

class WizardNameTest : public AccessibilityTest, public testing::WithParamInterface<WizardNameCase>
{
};

TEST_P(WizardNameTest, FieldsAreNamedByTheirLabels)
{
    const WizardNameCase& c = GetParam();
    app.ConnectionKind = c.connectionKind;
    CLayoutSetupDLg wizard(ui);
    wizard.show();
    // control() returns the field by its id, or null when the wizard has no such field.
    QWidget* field = control(&wizard, c.control);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(accessibleName(field), QString::fromLatin1(c.name));
    // Fields with no fixed value, such as the COM port list, are checked by name only.
    if (c.value) {
        EXPECT_EQ(accessibleText(field, QAccessible::Value), QString::fromLatin1(c.value));
    }
    wizard.hide();
}

INSTANTIATE_TEST_SUITE_P(Fields, WizardNameTest, testing::ValuesIn(kWizardNames), caseName<WizardNameCase>);

TEST_F(AccessibilityTest, ProgressBarIsNamedByTheBoxTitle)
{
    CProcessbox box(ui, powerOffOperation());
    auto* bar = control<QProgressBar>(&box, ProcessboxControl::ProgressBar);
    auto* title = control<QLabel>(&box, ProcessboxControl::Title);
    // The title must not be empty, or a bar with no name would match it.
    ASSERT_FALSE(title->text().isEmpty());
    EXPECT_EQ(accessibleName(bar), title->text());
}

} // namespace
} // namespace ordalis::test
