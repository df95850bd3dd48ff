/*
 * Drives the status dialog through its display search and reading cycle on a scripted serial line
 * and simulated timers, then checks the table cells, the status line, the frames written and the
 * timing. Replies are scripted with answerReadAll before the timers are advanced, so each scripted
 * reply is there when the dialog writes the frame it answers. Each test builds the dialog from ui
 * and reads its controls through findControl with StatusControl identifiers.
 */
#include "pages/status_dialog.h"
#include "setup_fixture.h"

#include <QLabel>
#include <QTableWidget>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAre;

class StatusDialogTest : public testing::Test, public SetupFixture
{
protected:
    // Returns one table row as text, one entry per column; a column with no item yields an empty
    // string, as for the model and serial cells of a display that is off.
    std::vector<std::string> row(const LogMessageDlg& dialog, int index)
    {
        auto* list = findControl<QTableWidget>(&dialog, StatusControl::List);
        std::vector<std::string> cells;
        for (int column = 0; column < list->columnCount(); ++column) {
            const QTableWidgetItem* item = list->item(index, column);
            cells.push_back(item ? item->text().toStdString() : "");
        }
        return cells;
    }
};

// Three displays, the second off; model row 2, so ten readings and no backlight column.
TEST_F(StatusDialogTest, CycleWithOneDisplayOff)
{
    app.settings.DisplayModel.setBoth(2);
    LogMessageDlg dialog(ui);
    auto* status = findControl<QLabel>(&dialog, StatusControl::Status);
    auto* list = findControl<QTableWidget>(&dialog, StatusControl::List);
    EXPECT_EQ(status->text(), "Initialization ...");
    // With model row 2 the table has 13 columns; the dialog built without setting a model in
    // NothingFoundStopsUntilDetectMonitor has 14.
    EXPECT_EQ(list->columnCount(), 13);

    answerReadAll("POW", {{1, "01"}, {2, "00"}, {3, "01"}});
    answerReadAll("SER",
        {{1, "41 00 00 00 00 00 00 00 00 00 00 00 00"}, {3, "43 00 00 00 00 00 00 00 00 00 00 00 00"}});
    answerReadAll("MNA",
        {{1, "4B 56 2D 36 35 30 00 00 00 00 00 00 00"}, {3, "4B 56 2D 36 35 30 00 00 00 00 00 00 00"}});
    // The search starts at exactly 1000 ms: nothing is written at 999 ms, and one more millisecond
    // brings the three writes answered by the POW, SER and MNA replies above.
    timers.advanceBy(999);
    EXPECT_TRUE(line.writes().empty());
    timers.advanceBy(1);
    ASSERT_EQ(line.writes().size(), 3u);
    EXPECT_EQ(status->text(), "Available display list: (3 devices are found)");
    ASSERT_EQ(list->rowCount(), 3);

    // The cycle: power, then nine readings 50 ms apart, each answered by the two that are on.
    const std::int64_t detected = clock.nowMs();
    // The cycle writes 10 frames: the power read plus nine readings (DIV, MIN, RTT, RSF, RS2, ERR,
    // LMT, OTT, OTS), so the count goes from 3 to 13.
    answerReadAll("POW", {{1, "01"}, {2, "00"}, {3, "01"}});
    answerReadAll("DIV", {{1, "11"}, {3, "31"}});
    answerReadAll("MIN", {{1, "0D"}, {3, "0E"}});
    answerReadAll("RTT", {{1, "FB"}, {3, "1E"}});
    for (const char* code : {"RSF", "RS2"})
        answerReadAll(code, {{1, "28"}, {3, "00"}});
    answerReadAll("ERR", {{1, "34 12 00 00"}, {3, "00 00 00 00"}});
    answerReadAll("LMT", {{1, "2D 00 00 00 3D 00 00 00"}, {3, "2D 00 00 00 3C 00 00 00"}});
    for (const char* code : {"OTT", "OTS"})
        answerReadAll(code, {{1, "3C 00 00 00"}, {3, "3D 00 00 00"}});
    // The 20000 ms bound keeps the wait from running forever if the thirteenth write never comes.
    timers.advanceUntil([&] { return line.writes().size() == 13; }, 20000);
    const std::int64_t lastReading = clock.nowMs();
    // The 1000 ms start delay plus nine 50 ms gaps gives a lower bound of 1450 ms.
    EXPECT_GE(lastReading - detected, 1000 + 9 * 50);

    // The Celsius sign appended to temperature cells.
    const std::string c = "\u2103";
    EXPECT_THAT(row(dialog, 0),
        ElementsAre("1", "A", "KV-650", "On", "(1,1)", "DP", "-5" + c, "1200rpm", "1200rpm", "0x1234",
            "45" + c + "(1H1M)", "1H0M", "1H0M"));
    EXPECT_THAT(row(dialog, 1),
        ElementsAre("2", "", "", "Off", "--", "--", "--", "--", "--", "--", "--", "--", "--"));
    EXPECT_THAT(row(dialog, 2),
        ElementsAre("3", "C", "KV-650", "On", "(3,1)", "OPS", "30" + c, "0rpm", "0rpm", "0x0000",
            "45" + c + "(1H0M)", "1H1M", "1H1M"));

    // Then it rests for 10 s before the next power reading.
    timers.advanceBy(9999);
    // At 9999 ms after the last reading nothing more is written; the next millisecond brings the
    // fourteenth write, the power read.
    EXPECT_EQ(line.writes().size(), 13u);
    answerReadAll("POW", {{1, "00"}, {2, "00"}, {3, "00"}});
    timers.advanceBy(1);
    EXPECT_EQ(line.writes().size(), 14u);
    // Column 3 holds the power state.
    EXPECT_THAT(row(dialog, 0)[3], "Off");

    // With every display off the power reading repeats every 5 s.
    const std::int64_t allOff = clock.nowMs();
    answerReadAll("POW", {{1, "00"}, {2, "00"}, {3, "00"}});
    timers.advanceUntil([&] { return line.writes().size() == 15; }, 20000);
    EXPECT_EQ(toHex(line.writes().back().bytes), "07 00 01 50 4F 57 08");
    // The repeat must come after at least 5000 ms and well before 7000 ms.
    EXPECT_GE(clock.nowMs() - allOff, 5000);
    EXPECT_LT(clock.nowMs() - allOff, 7000);

    // "Exit" closes the port.
    EXPECT_TRUE(app.ComPortOpen);
    press(dialog, StatusControl::Exit);
    EXPECT_FALSE(app.ComPortOpen);
    // Closing through Exit also leaves no timer running.
    EXPECT_EQ(timers.activeTimers(), 0);
}

// What a display sends as its serial number and model name shows as printable text.
TEST_F(StatusDialogTest, DisplayTextsShowAsPrintableText)
{
    LogMessageDlg dialog(ui);
    answerReadAll("POW", {{1, "01"}});
    answerReadAll("SER", {{1, "53 4E 5C 9B 32 4A 0A 41 00 00 00 00 00"}});
    answerReadAll("MNA", {{1, "4B 56 7F C3 A9 1B 5B 32 4A 00 00 00 00"}});
    timers.advanceBy(1000);
    ASSERT_EQ(findControl<QTableWidget>(&dialog, StatusControl::List)->rowCount(), 1);
    const std::vector<std::string> cells = row(dialog, 0);
    // The expected C++ literals hold the escaped form the dialog is required to show for bytes
    // that do not print.
    EXPECT_EQ(cells[1], "SN\\\\\\x9B2J");
    EXPECT_EQ(cells[2], "KV\\x7F\\xC3\\xA9");
}

// With no display found the dialog writes its one search frame and then nothing more for 60 s;
// only Detect Monitor searches again, and after it finds one display a single timer is running.
TEST_F(StatusDialogTest, NothingFoundStopsUntilDetectMonitor)
{
    LogMessageDlg dialog(ui);
    EXPECT_EQ(findControl<QTableWidget>(&dialog, StatusControl::List)->columnCount(), 14);
    timers.advanceBy(1000);
    EXPECT_EQ(findControl<QLabel>(&dialog, StatusControl::Status)->text(),
        "Available display list: (0 devices are found)");
    timers.advanceBy(60000);
    EXPECT_EQ(line.writes().size(), 1u);

    answerReadAll("POW", {{1, "01"}});
    answerReadAll("SER", {{1, "41 00 00 00 00 00 00 00 00 00 00 00 00"}});
    answerReadAll("MNA", {{1, "42 00 00 00 00 00 00 00 00 00 00 00 00"}});
    press(dialog, StatusControl::DetectMonitor);
    EXPECT_EQ(findControl<QTableWidget>(&dialog, StatusControl::List)->rowCount(), 1);
    EXPECT_EQ(timers.activeTimers(), 1);
}

} // namespace
} // namespace ordalis::test
