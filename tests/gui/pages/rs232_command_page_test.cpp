// The RS232 command page and its three dialogs, by control id, on the fake serial line and
// virtual timers.
#include "page_fixture.h"
#include "pages/command_sets_dialog.h"
#include "pages/data_log_dialog.h"
#include "pages/rs232_command_page.h"
#include "pages/value_slider_dialog.h"
#include "platform/timer_service.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

// Control ids of panel items 6 and 3 (1900 + position).
constexpr int kTestPatternItem = 1906;
constexpr int kColourItem = 1903;

class Rs232PageTest : public PageFixture
{
protected:
    // Each call builds a fresh page owned by the returned pointer, so two pages can exist at once,
    // as in LayoutForEachFormAndMode.
    std::unique_ptr<CPAGE5> page()
    {
        auto made = std::make_unique<CPAGE5>(ui);
        made->show();
        flushEvents();
        return made;
    }

    static QLineEdit* edit(const CPAGE5& shown, int id) { return control<QLineEdit>(&shown, id); }
    // Maps byte field 1 to 8 through byteFieldId.
    static QLineEdit* byteField(const CPAGE5& shown, int number) { return edit(shown, byteFieldId(number)); }
    static QString text(const CPAGE5& shown, Rs232Control id) { return control<QLabel>(&shown, id)->text(); }

    // The ids of the page's own controls that are shown.
    static std::vector<int> shownIds(const CPAGE5& shown)
    {
        std::vector<int> ids;
        // The fourteen ids are checked in this fixed order, and the expected lists in the tests
        // follow it.
        for (int id : {1033, 1069, 1031, 1023, 1032, 1024, 1013, 1014, 1015, 1016, 1017, 1020, 1021, 1022}) {
            if (!control<QWidget>(&shown, id)->isHidden())
                ids.push_back(id);
        }
        return ids;
    }

    void typeBytes(const CPAGE5& shown, const std::vector<const char*>& bytes)
    {
        // Field i + 1 gets bytes[i]; fields past the end of the vector keep their text.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            byteField(shown, int(i) + 1)->setText(QString::fromLatin1(bytes[i]));
    }

    std::vector<std::string> boxes() const
    {
        std::vector<std::string> texts;
        for (const MessagePrompt& p : prompts.messages())
            texts.push_back(p.text.toStdString() + (p.icon == PromptIcon::Stop ? " (stop)" : ""));
        return texts;
    }
};

TEST_F(Rs232PageTest, LayoutForEachFormAndMode)
{
    // Each row lists the ids shown for one form and mode: ASCII write shows six, ASCII read drops
    // 1032 and 1024, and HEX read drops 1022.
    const struct
    {
        bool hex, read;
        std::vector<int> shown;
    } cases[] = {
        {false, false, {1033, 1069, 1031, 1023, 1032, 1024}},
        {false, true, {1033, 1069, 1031, 1023}},
        {true, false, {1013, 1014, 1015, 1016, 1017, 1020, 1021, 1022}},
        {true, true, {1013, 1014, 1015, 1016, 1017, 1020, 1021}},
    };
    // Each combination as the page opens with it, and as the switches reach it.
    const auto shown = page();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hex ? "HEX" : "ASCII") + (c.read ? " read" : " write"));
        // Setting the radio button and check box reaches the combination; the console state it
        // saves is then checked.
        control<QRadioButton>(shown.get(), c.hex ? Rs232Control::HexForm : Rs232Control::AsciiForm)
            ->setChecked(true);
        control<QCheckBox>(shown.get(), c.read ? Rs232Control::Read : Rs232Control::Write)->setChecked(true);
        EXPECT_EQ(shownIds(*shown), c.shown);
        EXPECT_EQ(control<QCheckBox>(shown.get(), Rs232Control::Read)->isChecked(), c.read);
        EXPECT_EQ(control<QCheckBox>(shown.get(), Rs232Control::Write)->isChecked(), !c.read);
        EXPECT_EQ(app.console.hexForm != 0, c.hex);
        EXPECT_EQ(app.console.readMode != 0, c.read);
        // A page opened now must rebuild the same layout from app.console alone.
        const auto reopened = page();
        EXPECT_EQ(shownIds(*reopened), c.shown);
    }
    // Unchecking "Read" checks "Write".
    control<QCheckBox>(shown.get(), Rs232Control::Read)->click();
    EXPECT_TRUE(control<QCheckBox>(shown.get(), Rs232Control::Write)->isChecked());
    EXPECT_EQ(app.console.readMode, 0);
}

// The page opens with what was typed, "All" for a target to all displays, the logs empty, the port
// closed and the receive timer running.
TEST_F(Rs232PageTest, OpeningRestoresTheConsole)
{
    // With 0x83, opening leaves 0x80 as the current target, keeps 0x83 as targetAtEntry, and shows
    // "All".
    app.settings.CommandTarget.setBoth(0x83);
    app.console.commandText = QStringLiteral("brl");
    app.console.byteTexts = {"07", "01", "02", "42", "52", "4C", "32", "08"};
    // 255 with hexValue set shows "FF"; reopened with hexValue 0 it shows "255".
    app.console.valueByte = 255;
    app.console.hexValue = 1;
    // Non-empty logs, which opening the page must clear.
    app.console.SendLog = QStringLiteral("old");
    app.console.ReceiveLog = QStringLiteral("old");
    const auto shown = page();
    EXPECT_EQ(app.settings.CommandTarget.current, 0x80);
    EXPECT_EQ(shown->targetAtEntry(), 0x83);
    EXPECT_EQ(control<QComboBox>(shown.get(), Rs232Control::MonitorId)->currentText(), "All");
    EXPECT_EQ(edit(*shown, 1023)->text(), "brl");
    EXPECT_EQ(byteField(*shown, 8)->text(), "08");
    EXPECT_EQ(edit(*shown, 1024)->text(), "FF");
    EXPECT_EQ(control<QPushButton>(shown.get(), Rs232Control::ValueLink)->text(), "Value (Hex)");
    EXPECT_TRUE(app.console.SendLog.isEmpty());
    EXPECT_TRUE(app.console.ReceiveLog.isEmpty());
    EXPECT_TRUE(shown->timer().isActive());

    app.settings.CommandTarget.setBoth(0x05);
    app.console.hexValue = 0;
    const auto again = page();
    // Target 0x05 selects combo index 5.
    EXPECT_EQ(control<QComboBox>(again.get(), Rs232Control::MonitorId)->currentIndex(), 5);
    EXPECT_EQ(edit(*again, 1024)->text(), "255");
    EXPECT_EQ(control<QPushButton>(again.get(), Rs232Control::ValueLink)->text(), "Value (Dec.)");
}

// A read of POW from all displays over a chain that echoes it: the frame in the sent text, then
// the echo and each reply on its own line, and each with its decoded line in the log.
TEST_F(Rs232PageTest, AsciiReadToAllAndTheRepliesOverTicks)
{
    app.settings.CommandTarget.setBoth(0x02);
    const auto shown = page();
    control<QCheckBox>(shown.get(), Rs232Control::Read)->click();
    // Index 0 makes the current target 0x00.
    choose(*shown, Rs232Control::MonitorId, 0);
    EXPECT_EQ(app.settings.CommandTarget.current, 0x00);
    edit(*shown, 1023)->setText(QStringLiteral("POW"));
    // Each pair gives a time and the bytes the fake line delivers after the next write.
    line.replyToNextWrite({{1, hex("07 00 01 50 4F 57 08")}, {20, hex("07 01 00 50 4F 57 01 08 07 02")},
        {400, hex("00 50 4F 57 00 08")}});
    press(*shown, Rs232Control::Send);

    EXPECT_EQ(toHex(line.writes()), std::vector<std::string> {"07 00 01 50 4F 57 08"});
    EXPECT_EQ(text(*shown, Rs232Control::SentBytes), "07 00 01 50 4F 57 08");
    EXPECT_EQ(app.console.SendLog, "07 00 01 50 4F 57 08 ==> [Read (ID=0)] Read POW Command");
    // The send resets ReadTimeoutBase to 0.
    EXPECT_EQ(app.ReadTimeoutBase, 0u);
    EXPECT_EQ(text(*shown, Rs232Control::ReceivedBytes), "");

    timers.advanceBy(CPAGE5::kReceivePeriodMs);
    EXPECT_EQ(
        text(*shown, Rs232Control::ReceivedBytes), "07 00 01 50 4F 57 08\n07 01 00 50 4F 57 01 08\n07 02");
    timers.advanceBy(2 * CPAGE5::kReceivePeriodMs);
    EXPECT_EQ(text(*shown, Rs232Control::ReceivedBytes),
        "07 00 01 50 4F 57 08\n07 01 00 50 4F 57 01 08\n07 02 00 50 4F 57 00 08");
    // One decoded entry per complete frame, with a blank line between entries.
    EXPECT_EQ(app.console.ReceiveLog,
        "07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n"
        "\n07 01 00 50 4F 57 01 08 ==> [Return (ID=1)] POW=1\n"
        "\n07 02 00 50 4F 57 00 08 ==> [Return (ID=2)] POW=0\n");
    EXPECT_EQ(control<QLabel>(shown.get(), Rs232Control::ReceivedBytes)->accessibleName(), "Receive Bytes");
    // The accessible description follows the displayed text.
    EXPECT_EQ(control<QLabel>(shown.get(), Rs232Control::ReceivedBytes)->accessibleDescription(),
        text(*shown, Rs232Control::ReceivedBytes));

    // The next send empties what was received.
    press(*shown, Rs232Control::Send);
    EXPECT_EQ(text(*shown, Rs232Control::ReceivedBytes), "");
    EXPECT_TRUE(app.console.ReceiveLog.isEmpty());
}

TEST_F(Rs232PageTest, RefusedFramesAreNotSent)
{
    const auto shown = page();
    edit(*shown, 1023)->setText(QStringLiteral("BRL"));
    // 255 is accepted; 256 below is refused, so nothing is written, the sent text is emptied and
    // no log entry is made.
    edit(*shown, 1024)->setText(QStringLiteral("255"));
    press(*shown, Rs232Control::Send);
    EXPECT_EQ(text(*shown, Rs232Control::SentBytes), "07 00 02 42 52 4C FF 08");

    edit(*shown, 1024)->setText(QStringLiteral("256"));
    press(*shown, Rs232Control::Send);
    EXPECT_EQ(text(*shown, Rs232Control::SentBytes), "");
    EXPECT_TRUE(app.console.SendLog.isEmpty());

    control<QRadioButton>(shown.get(), Rs232Control::HexForm)->click();
    // The expected prompt order ties the frame with 01 as its seventh byte to the baud-rate
    // refusal, while the same frame with 00 is sent.
    typeBytes(*shown, {"07", "01", "02", "42", "52", "41", "01", "08"});
    press(*shown, Rs232Control::Send);
    typeBytes(*shown, {"07", "01", "02", "42", "52", "41", "00", "08"});
    press(*shown, Rs232Control::Send);
    EXPECT_EQ(text(*shown, Rs232Control::SentBytes), "07 01 02 42 52 41 00 08");
    // "5" has one digit and "0G" is not hex, so this frame is refused as badly formed.
    typeBytes(*shown, {"07", "01", "02", "42", "5", "41", "00", "0G"});
    press(*shown, Rs232Control::Send);

    EXPECT_THAT(boxes(),
        testing::ElementsAre("Data Format May be Incorrect !! (stop)",
            "Changing Baud Rate is not allowed for this application ! (stop)",
            "Data Format May be Incorrect !! (stop)"));
    // Only the two accepted frames reach the line.
    EXPECT_THAT(
        toHex(line.writes()), testing::ElementsAre("07 00 02 42 52 4C FF 08", "07 01 02 42 52 41 00 08"));
}

// Two digits move on to the next byte field with the caret at its start, the seventh to the
// eighth only in write mode; the key filter lets only hex digits and control keys into a byte field
// and a hexadecimal value, only digits into a decimal one, anything into the command.
TEST_F(Rs232PageTest, ByteFieldsAdvanceAndFilterKeys)
{
    const auto shown = page();
    control<QRadioButton>(shown.get(), Rs232Control::HexForm)->click();
    byteField(*shown, 1)->setFocus();
    QTest::keyClicks(byteField(*shown, 1), "0");
    // One digit keeps focus in the field.
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 1));
    QTest::keyClicks(byteField(*shown, 1), "7");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 2));
    byteField(*shown, 2)->setText(QStringLiteral("AB"));
    byteField(*shown, 2)->setCursorPosition(0);
    // With "AB" and the caret at 0, "c" gives "cA" and focus stays; "d" then completes "cd" at the
    // end and focus moves on.
    QTest::keyClicks(byteField(*shown, 2), "c");
    EXPECT_EQ(byteField(*shown, 2)->text(), "cA");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 2));
    QTest::keyClicks(byteField(*shown, 2), "d");
    EXPECT_EQ(byteField(*shown, 2)->text(), "cd");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 3));

    QTest::keyClicks(byteField(*shown, 7), "08");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 8));
    // The eighth field takes no third character and keeps focus.
    QTest::keyClicks(byteField(*shown, 8), "085");
    EXPECT_EQ(byteField(*shown, 8)->text(), "08");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 8));

    // In read mode, two digits in the seventh field do not move on.
    control<QCheckBox>(shown.get(), Rs232Control::Read)->click();
    byteField(*shown, 7)->clear();
    byteField(*shown, 7)->setFocus();
    QTest::keyClicks(byteField(*shown, 7), "08");
    EXPECT_EQ(shown->focusWidget(), byteField(*shown, 7));

    byteField(*shown, 4)->clear();
    // G, space, '-' and z are all refused, while Backspace still works.
    QTest::keyClicks(byteField(*shown, 4), "G -z");
    EXPECT_EQ(byteField(*shown, 4)->text(), "");
    QTest::keyClicks(byteField(*shown, 4), "f");
    QTest::keyClick(byteField(*shown, 4), Qt::Key_Backspace);
    EXPECT_EQ(byteField(*shown, 4)->text(), "");

    control<QRadioButton>(shown.get(), Rs232Control::AsciiForm)->click();
    control<QCheckBox>(shown.get(), Rs232Control::Write)->click();
    edit(*shown, 1024)->clear();
    // The decimal value field keeps only the digits of "a-5x12".
    QTest::keyClicks(edit(*shown, 1024), "a-5x12");
    EXPECT_EQ(edit(*shown, 1024)->text(), "512");
    QTest::keyClicks(edit(*shown, 1023), "b-z9");
    EXPECT_EQ(edit(*shown, 1023)->text(), "b-z");
    // With hexValue set, "fGe1" leaves "fe": G is refused and the 1 is not taken after two hex
    // digits.
    app.console.hexValue = 1;
    edit(*shown, 1024)->clear();
    QTest::keyClicks(edit(*shown, 1024), "fGe1");
    EXPECT_EQ(edit(*shown, 1024)->text(), "fe");
}

// Command Sets: a pick fills the command field and sets the mode its class needs; "Exit" changes
// nothing.
TEST_F(Rs232PageTest, CommandSetsResults)
{
    app.settings.DisplayModel.setBoth(2);
    const auto shown = page();
    edit(*shown, 1023)->setText(QStringLiteral("XYZ"));
    const struct
    {
        const char* what;
        int cell; // -1: "Exit"
        const char* command;
        bool readAfter;
    } cases[] = {
        {"SER is read only", 32, "SER", true},
        {"BRL keeps the mode", 3, "BRL", true},
        {"ADJ is write only", 20, "ADJ", false},
        {"Exit", -1, "ADJ", false},
        {"BRL keeps the mode", 3, "BRL", false},
    };
    // The cases run in order on one page, each starting in the mode the last one left; the final
    // BRL row follows ADJ, so it stays in write mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalDriver driver;
        // Presses the case's cell, or "Exit" when cell is -1.
        driver.on<CCMDBox>([&](CCMDBox& box) {
            if (c.cell < 0)
                press(box, CommandSetsControl::Exit);
            else
                press(box, commandCellId(c.cell));
        });
        press(*shown, Rs232Control::CommandLink);
        EXPECT_EQ(driver.handled(), 1);
        EXPECT_EQ(edit(*shown, 1023)->text(), c.command);
        EXPECT_EQ(app.console.readMode != 0, c.readAfter);
        // Read mode shows four ids and write mode six, as in the ASCII rows of the layout test.
        EXPECT_EQ(shownIds(*shown).size(), c.readAfter ? 4u : 6u);
    }
    // Holds the last pick made.
    EXPECT_EQ(app.console.ChosenCommand, "BRL");
}

TEST_F(Rs232PageTest, CommandSetsCellsByModel)
{
    const struct
    {
        int row;
        const char* pha;
        const char* rcuHelpEnd;
    } cases[] = {{0, "---", "6:ENTER, 7:EXIT)"}, {4, "PHA", "00 08"}};
    for (const auto& c : cases) {
        // Model 0 does not offer PHA; model 4 does.
        app.settings.DisplayModel.setBoth(std::uint8_t(c.row));
        app.settings.ProjectId.setBoth(20);
        CCMDBox box(app);
        // Constructing the box changes ProjectId from 20 to 24.
        EXPECT_EQ(app.settings.ProjectId.current, 24) << "the project is reset";
        EXPECT_EQ(box.helpIndex(), CCMDBox::kNoHelp);
        auto* pha = control<CommandCell>(&box, commandCellId(16));
        EXPECT_EQ(pha->text(), c.pha);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(pha)->text(QAccessible::Name), c.pha);
        EXPECT_EQ(control<CommandCell>(&box, 1025)->text(), "POW");
        EXPECT_EQ(control<CommandCell>(&box, 1100)->text(), c.row == 0 ? "---" : "ATT");
        EXPECT_TRUE(control<CommandCell>(&box, 1101)->isHidden());

        // An enter event sent straight to a cell sets helpIndex to that cell's number.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(pha, &enter);
        EXPECT_EQ(box.helpIndex(), 16);
        const QString help = control<QLabel>(&box, CommandSetsControl::Help)->text();
        EXPECT_EQ(help, c.row == 0 ? "Not Available!" : "PHA (50 48 41): VGA Phase adjust (0~63)");
        // The help for cell 29 ends differently depending on the model.
        QCoreApplication::sendEvent(control<CommandCell>(&box, commandCellId(29)), &enter);
        EXPECT_TRUE(control<QLabel>(&box, CommandSetsControl::Help)->text().endsWith(c.rcuHelpEnd));

        // A cell that is not offered does nothing.
        app.console.ChosenCommand = QStringLiteral("POW");
        // Where PHA is not offered, the result stays 0 and ChosenCommand keeps "POW"; where it is
        // offered, the result is 1 and PHA is chosen.
        pha->click();
        EXPECT_EQ(box.result(), c.row == 0 ? 0 : 1);
        EXPECT_EQ(app.console.ChosenCommand, c.row == 0 ? "POW" : "PHA");
    }
}

TEST_F(Rs232PageTest, ValueSliderLimitsAndCancel)
{
    // The box works on a standalone ConsoleState, so its results are read from that.
    ConsoleState console;
    CVALUEBOX box(console);
    auto* value = control<QLabel>(&box, ValueSliderControl::Value);
    auto* slider = control<QSlider>(&box, ValueSliderControl::Slider);
    EXPECT_EQ(value->text(), "0");
    // Stepping down at 0 stays at 0; from 254, two steps up stop at 255.
    press(box, ValueSliderControl::StepDown);
    EXPECT_EQ(box.value(), 0);
    slider->setValue(254);
    press(box, ValueSliderControl::StepUp);
    press(box, ValueSliderControl::StepUp);
    EXPECT_EQ(box.value(), 255);
    EXPECT_EQ(slider->value(), 255);
    EXPECT_EQ(value->text(), "255");
    // The hex radio button changes only the display: 255 is shown as "FF".
    control<QRadioButton>(&box, ValueSliderControl::Hexadecimal)->click();
    EXPECT_EQ(value->text(), "FF");
    press(box, ValueSliderControl::StepDown);
    EXPECT_EQ(value->text(), "FE");
    EXPECT_EQ(control<QPushButton>(&box, ValueSliderControl::StepDown)->accessibleName(), "One step down");
    // Cancel writes nothing back, even after the box showed "FE" in hex.
    press(box, ValueSliderControl::Cancel);
    EXPECT_EQ(console.valueByte, 0);
    EXPECT_EQ(console.hexValue, 0);

    // Starting at 0x20, one step up and OK store 0x21 and set the hex flag.
    console.valueByte = 0x20;
    CVALUEBOX again(console);
    EXPECT_EQ(control<QSlider>(&again, ValueSliderControl::Slider)->value(), 0x20);
    control<QRadioButton>(&again, ValueSliderControl::Hexadecimal)->click();
    press(again, ValueSliderControl::StepUp);
    press(again, ValueSliderControl::Ok);
    EXPECT_EQ(console.valueByte, 0x21);
    EXPECT_EQ(console.hexValue, 1);
}

// From the page: the slider starts from the typed value and its outcome is shown; a target to
// all displays stays so while the page does.
TEST_F(Rs232PageTest, ValueFieldOpensTheSlider)
{
    app.settings.CommandTarget.setBoth(0x83);
    const auto shown = page();
    edit(*shown, 1024)->setText(QStringLiteral("41"));
    ModalDriver driver;
    int started = -1;
    driver.on<CVALUEBOX>([&](CVALUEBOX& box) {
        started = box.value();
        control<QRadioButton>(&box, ValueSliderControl::Hexadecimal)->click();
        press(box, ValueSliderControl::Ok);
    });
    // Clicking the value field opens the slider at the typed 41; OK in hex shows 41 as "29" (2 ×
    // 16 + 9).
    QTest::mouseClick(edit(*shown, 1024), Qt::LeftButton);
    EXPECT_EQ(started, 41);
    EXPECT_EQ(edit(*shown, 1024)->text(), "29");
    EXPECT_EQ(control<QPushButton>(shown.get(), Rs232Control::ValueLink)->text(), "Value (Hex)");
    // The target to all displays stays at 0x80 while the page is open.
    EXPECT_EQ(app.settings.CommandTarget.current, 0x80);
}

// Leaving for the test pattern page keeps nothing of what was typed; leaving for the colour page
// keeps it, and the target found at entry for "All".
TEST_F(Rs232PageTest, LeavingSavesOnlyForTheValuePagesAndHome)
{
    app.settings.CommandTarget.setBoth(0x83);
    const struct
    {
        int item;
        const char* kept;
        int target;
    } cases[] = {{kTestPatternItem, "", 0x80}, {kColourItem, "SHA", 0x83}};
    for (const auto& c : cases) {
        // Reset for each case because the first case leaves the current target at 0x80.
        app.settings.CommandTarget.setBoth(0x83);
        const auto shown = page();
        edit(*shown, 1023)->setText(QStringLiteral("SHA"));
        QSignalSpy requests(shown.get(), &CPageFrame::pageRequested);
        const QWidget* item = control<QWidget>(shown.get(), c.item);
        // Clicks the page at the item's centre, so the page's own panel handling emits a single
        // request.
        QTest::mouseClick(shown.get(), Qt::LeftButton, Qt::NoModifier, item->geometry().center());
        EXPECT_EQ(requests.size(), 1);
        EXPECT_EQ(app.console.commandText, c.kept);
        EXPECT_EQ(app.settings.CommandTarget.current, c.target);
    }
}

TEST_F(Rs232PageTest, DataLogListsEachFrameOnItsLine)
{
    app.console.SendLog = QStringLiteral("07 00 01 42 52 4C 08 ==> [Read (ID=0)] Read BRL Command");
    // Receive entries are separated by a blank line, as the page writes them.
    app.console.ReceiveLog = QStringLiteral("07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n\n07 02 00 "
                                            "42 52 4C 33 08 ==> [Return (ID=2)] BRL=51\n");
    RCVBox box(app.console);
    auto* list = control<QListWidget>(&box, DataLogControl::List);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    // The list shows the headers, a "  " spacer and each entry on its own line, with the blank
    // lines dropped.
    EXPECT_EQ(lines,
        QStringList({"Sending Data:", "07 00 01 42 52 4C 08 ==> [Read (ID=0)] Read BRL Command", "  ",
            "Receiving Data:", "07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50",
            "07 02 00 42 52 4C 33 08 ==> [Return (ID=2)] BRL=51"}));
    const QFontMetrics metrics(list->font());
    // The expected extent is the sent entry's width plus one average character.
    EXPECT_EQ(
        box.horizontalExtent(), metrics.horizontalAdvance(app.console.SendLog) + metrics.averageCharWidth());
}

// The texts open the data log in the ASCII form once their log holds something.
TEST_F(Rs232PageTest, TextsOpenTheDataLog)
{
    ModalDriver driver;
    const auto exitLog = [](RCVBox& box) { press(box, DataLogControl::Exit); };
    // One handler for each of the two openings expected; each presses "Exit".
    driver.on<RCVBox>(exitLog);
    driver.on<RCVBox>(exitLog);
    const auto shown = page();
    auto* sent = control<QLabel>(shown.get(), Rs232Control::SentBytes);
    auto* received = control<QLabel>(shown.get(), Rs232Control::ReceivedBytes);
    QTest::mouseClick(sent, Qt::LeftButton);
    // The send log is empty, so clicking the sent text opens nothing.
    EXPECT_EQ(driver.handled(), 0) << "nothing sent yet";
    edit(*shown, 1023)->setText(QStringLiteral("BRI"));
    control<QCheckBox>(shown.get(), Rs232Control::Read)->click();
    // After a read send, the send log has an entry but nothing has arrived, so only the sent text
    // opens the log.
    press(*shown, Rs232Control::Send);
    QTest::mouseClick(received, Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 0) << "nothing received";
    QTest::mouseClick(sent, Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 1);
    // Space on the focused label opens the log too.
    QTest::keyClick(sent, Qt::Key_Space);
    EXPECT_EQ(driver.handled(), 2);
    // Not in the HEX form: a third log would find no handler and fail the test.
    control<QRadioButton>(shown.get(), Rs232Control::HexForm)->click();
    QTest::mouseClick(sent, Qt::LeftButton);
}

// "Exit" stops the receive timer and closes the port before it asks to leave the program.
TEST_F(Rs232PageTest, ExitStopsListening)
{
    const auto shown = page();
    edit(*shown, 1023)->setText(QStringLiteral("POW"));
    control<QCheckBox>(shown.get(), Rs232Control::Read)->click();
    press(*shown, Rs232Control::Send);
    // Sending opened the port.
    EXPECT_TRUE(app.ComPortOpen);
    QSignalSpy requests(shown.get(), &CPageFrame::pageRequested);
    press(*shown, FrameControl::Exit);
    EXPECT_FALSE(shown->timer().isActive());
    EXPECT_FALSE(app.ComPortOpen);
    ASSERT_EQ(requests.size(), 1);
    // Argument 1 of the request is the action.
    EXPECT_EQ(requests[0][1].toInt(), static_cast<int>(PageAction::Exit));
}

} // namespace
} // namespace ordalis::test
