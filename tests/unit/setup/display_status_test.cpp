/*
 * Checks DisplayStatusReader, which turns display replies into table cells and runs a timed
 * reading cycle. The static cell formatters are fed raw reply bytes. The fixture-based tests
 * script replies with answerReadAll and call detect() once to find the displays. They then call
 * readStep() again and again; each call does one reading and returns the milliseconds until the
 * next. Rows follow the chain order of the displays found, and the frames the reader wrote are
 * checked as hex text taken from the fixture's line.
 */
#include "rules/display_status_reader.h"
#include "tests/unit/link/link_fixture.h"

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Reader = DisplayStatusReader;

// Lets a Bytes value go where the cell formatters take a byte span; the span only views the bytes,
// and each temporary from hex() lives to the end of the full expression that uses it.
std::span<const std::uint8_t> view(const Bytes& bytes)
{
    return bytes;
}

TEST(DisplayStatusCells, TextsFromReplyBytes)
{
    // The degree Celsius sign that ends every temperature cell.
    const QString degrees(QChar(0x2103));
    struct Case
    {
        QString text;
        const char* expected;
    };
    // Worked values. A text cell stops at the first space, NUL or control byte, so a leading NUL
    // gives an empty cell. A fan cell is the byte times 30, so 40 gives 1200rpm. An error cell
    // shows only the first two bytes, little-endian, as four hex digits. A time cell reads four
    // little-endian bytes as signed minutes: 0x8CA0 = 36000 gives 600H0M and 0xFFFFFFC3 = -61
    // gives -1H-1M. An input cell also depends on its second argument: 13 gives DP1 with 0 but DP
    // with 2.
    const Case cases[] = {
        {Reader::textCell(view(hex("53 4E 30 30 31 20 58 59 00 00 00 00 00"))), "SN001"},
        {Reader::textCell(view(hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D"))), "ABCDEFGHIJKLM"},
        {Reader::textCell(view(hex("00 41 42 43 44 45 46 47 48 49 4A 4B 4C"))), ""},
        {Reader::powerCell(1), "On"},
        {Reader::powerCell(0), "Off"},
        {Reader::powerCell(2), "On"},
        {Reader::divisionCell(0x32), "(3,2)"},
        {Reader::inputCell(9, 0), "HDMI1"},
        {Reader::inputCell(13, 0), "DP1"},
        {Reader::inputCell(13, 2), "DP"},
        {Reader::inputCell(5, 2), "TBD"},
        {Reader::fanCell(40), "1200rpm"},
        {Reader::fanCell(0), "0rpm"},
        {Reader::errorCell(view(hex("34 12 00 00"))), "0x1234"},
        {Reader::errorCell(view(hex("0A 00 FF FF"))), "0x000a"},
        {Reader::hoursCell(view(hex("3C 00 00 00"))), "1H0M"},
        {Reader::hoursCell(view(hex("3D 00 00 00"))), "1H1M"},
        {Reader::hoursCell(view(hex("A0 8C 00 00"))), "600H0M"},
        {Reader::hoursCell(view(hex("C3 FF FF FF"))), "-1H-1M"},
        {Reader::textCell(view(hex("4B 56 2D 38 37 30 0D 0A 00 00 00 00 00"))), "KV-870"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);

    // Temperatures are signed bytes.
    EXPECT_EQ(Reader::temperatureCell(0x19), "25" + degrees);
    EXPECT_EQ(Reader::temperatureCell(0xFB), "-5" + degrees);
    EXPECT_EQ(Reader::temperatureCell(0x80), "-128" + degrees);
    EXPECT_EQ(Reader::temperatureCell(0x7F), "127" + degrees);
    // The first byte is the signed temperature and the last four are minutes, as in a time cell;
    // bytes 1 to 3 play no part, as the 01 02 03 in the first case shows.
    EXPECT_EQ(Reader::maxTemperatureCell(view(hex("46 01 02 03 3D 00 00 00"))), "70" + degrees + "(1H1M)");
    EXPECT_EQ(Reader::maxTemperatureCell(view(hex("F6 00 00 00 00 00 00 00"))), "-10" + degrees + "(0H0M)");
}

// A serial number or model name is the display's text: any control or space ends it, and what
// is left beyond printable ASCII shows as \xHH, so no byte acts on the table it is shown in.
TEST(DisplayStatusCells, OutsideBytesShowAsPrintableText)
{
    struct Case
    {
        const char* what;
        const char* bytes;
        const char* expected;
    };
    // Escapes use upper-case hex, and a backslash in the text is doubled, so an escape in a cell
    // can be told from one the display sent. A text that fills all thirteen bytes has no NUL and
    // still ends there.
    const Case cases[] = {
        {"ESC ends the text", "4B 56 1B 5B 32 4A 00 00 00 00 00 00 00", "KV"},
        {"line break ends the text", "4B 56 0A 38 37 30 00 00 00 00 00 00 00", "KV"},
        {"C1 CSI", "4B 56 9B 32 4A 00 00 00 00 00 00 00 00", "KV\\x9B2J"},
        {"DEL", "4B 56 7F 38 37 30 00 00 00 00 00 00 00", "KV\\x7F870"},
        {"backslash doubled", "4B 5C 78 39 42 00 00 00 00 00 00 00 00", "K\\\\x9B"},
        {"UTF-8 shown byte by byte", "43 C3 A9 00 00 00 00 00 00 00 00 00 00", "C\\xC3\\xA9"},
        {"thirteen bytes, the last escaped", "41 42 43 44 45 46 47 48 49 4A 4B 4C FF", "ABCDEFGHIJKL\\xFF"},
        {"all upper half", "80 81 82 83 84 85 86 87 88 89 8A 8B 8C",
            "\\x80\\x81\\x82\\x83\\x84\\x85\\x86\\x87\\x88\\x89\\x8A\\x8B\\x8C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::textCell(view(hex(c.bytes))).toStdString(), c.expected) << c.what;
}

TEST(DisplayStatusCells, HeadingsByModel)
{
    // Model row 0 has fourteen columns, ending in the backlight sensor; model row 1 has thirteen,
    // ending before it.
    EXPECT_THAT(Reader::headings(0),
        ElementsAre("ID", "SN", "Model Name", "Power", "Div.XY", "Input", "Temp.", "Fan 1", "Fan 2",
            "Err. Code", "Max. Temp.", "Total Time", "Oper. Time", "BL Sensor"));
    EXPECT_EQ(Reader::headings(1).size(), 13);
    EXPECT_EQ(Reader::headings(1).last(), "Oper. Time");
}

// Adds row and frame helpers on top of the link fixture's app, line and clock.
class StatusReaderTest : public testing::Test, public LinkFixture
{
protected:
    // Pads the row with empty strings up to columnCount, so a row that stopped early still lines
    // up with the full list of headings.
    std::vector<std::string> row(const Reader& reader, int index)
    {
        std::vector<std::string> cells;
        for (const QString& cell : reader.rows()[std::size_t(index)])
            cells.push_back(cell.toStdString());
        cells.resize(std::size_t(reader.columnCount()));
        return cells;
    }

    // Hex text of every frame written since the given write index, so a test can note the count
    // before a phase and check only that phase's frames.
    std::vector<std::string> sentSince(std::size_t first)
    {
        std::vector<std::string> texts = toHex(line.writes());
        return {texts.begin() + std::ptrdiff_t(first), texts.end()};
    }
};

// Three displays, the second off: it gets a row with "Off" and "--", and every later reading
// goes to the first and third rows only.
TEST_F(StatusReaderTest, CycleWithOneDisplayOff)
{
    // statusChanged is the hook through which the reader reports its progress text; here it
    // collects each text in order.
    Reader reader(app);
    std::vector<std::string> statuses;
    reader.statusChanged = [&](const QString& text) { statuses.push_back(text.toStdString()); };

    // Display 2 reports 00, off, and is given no SER or MNA reply, so its serial and model cells
    // stay empty.
    answerReadAll("POW", {{1, "01"}, {2, "00"}, {3, "01"}});
    answerReadAll("SER",
        {{1, "53 4E 30 30 31 00 00 00 00 00 00 00 00"}, {3, "53 4E 30 30 33 00 00 00 00 00 00 00 00"}});
    answerReadAll("MNA",
        {{1, "4B 56 2D 38 37 30 00 00 00 00 00 00 00"}, {3, "4B 56 2D 38 37 30 00 00 00 00 00 00 00"}});
    ASSERT_TRUE(reader.detect());
    EXPECT_THAT(statuses,
        ElementsAre("Device searching...please wait", "Available display list: (3 devices are found)"));
    EXPECT_THAT(
        sentSince(0), ElementsAre("07 00 01 50 4F 57 08", "07 00 01 53 45 52 08", "07 00 01 4D 4E 41 08"));
    EXPECT_EQ(reader.foundCount(), 3);
    EXPECT_THAT(reader.poweredRows(), ElementsAre(0, 2));
    // After detection the cycle stands at step 1, the power reading.
    EXPECT_EQ(reader.step(), 1);

    const std::size_t before = line.writes().size();
    // One reading a step, the next 50 ms later; the backlight takes two reads in its one step.
    const std::pair<const char*, std::vector<std::pair<int, const char*>>> readings[] = {
        {"POW", {{1, "01"}, {2, "00"}, {3, "01"}}},
        {"DIV", {{1, "11"}, {3, "31"}}},
        {"MIN", {{1, "09"}, {3, "0D"}}},
        {"RTT", {{1, "FB"}, {3, "28"}}},
        {"RSF", {{1, "28"}, {3, "29"}}},
        {"RS2", {{1, "00"}, {3, "01"}}},
        {"ERR", {{1, "34 12 00 00"}, {3, "00 00 00 00"}}},
        {"LMT", {{1, "46 00 00 00 3D 00 00 00"}, {3, "30 00 00 00 3C 00 00 00"}}},
        {"OTT", {{1, "3C 00 00 00"}, {3, "3D 00 00 00"}}},
        {"OTS", {{1, "78 00 00 00"}, {3, "00 00 00 00"}}},
    };
    // Steps 1 to 10 each do one reading and ask to be called again in 50 ms.
    for (const auto& [code, answers] : readings) {
        answerReadAll(code, answers);
        EXPECT_EQ(reader.readStep(), 50) << code;
    }
    answerReadAll("BSL", {{1, "10"}, {3, "FF"}});
    answerReadAll("BSH", {{1, "01"}, {3, "00"}});
    // Clearing the sleeps lets the check below see only the 50 ms wait taken inside the backlight
    // step.
    clock.clearSleeps();
    EXPECT_EQ(reader.readStep(), 10000); // the cycle rests
    EXPECT_EQ(reader.step(), 1);
    EXPECT_THAT(clock.sleeps(), testing::Contains(50));

    EXPECT_THAT(sentSince(before),
        ElementsAre("07 00 01 50 4F 57 08", "07 00 01 44 49 56 08", "07 00 01 4D 49 4E 08",
            "07 00 01 52 54 54 08", "07 00 01 52 53 46 08", "07 00 01 52 53 32 08", "07 00 01 45 52 52 08",
            "07 00 01 4C 4D 54 08", "07 00 01 4F 54 54 08", "07 00 01 4F 54 53 08", "07 00 01 42 53 4C 08",
            "07 00 01 42 53 48 08"));

    // Worked cells: RTT 0xFB is -5; RSF 0x28 = 40 × 30 gives 1200rpm; OTS 0x78 = 120 minutes gives
    // 2H0M. The backlight value is high byte × 256 + low byte: 0x01 × 256 + 0x10 = 272, and 0 +
    // 0xFF = 255.
    const std::string c = "\u2103";
    EXPECT_THAT(row(reader, 0),
        ElementsAre("1", "SN001", "KV-870", "On", "(1,1)", "HDMI1", "-5" + c, "1200rpm", "0rpm", "0x1234",
            "70" + c + "(1H1M)", "1H0M", "2H0M", "272"));
    // The off display keeps its ID and Off cells, shows -- for every reading it was skipped in,
    // and leaves the backlight column empty.
    EXPECT_THAT(row(reader, 1),
        ElementsAre("2", "", "", "Off", "--", "--", "--", "--", "--", "--", "--", "--", "--", ""));
    EXPECT_THAT(row(reader, 2),
        ElementsAre("3", "SN003", "KV-870", "On", "(3,1)", "DP1", "40" + c, "1230rpm", "30rpm", "0x0000",
            "48" + c + "(1H0M)", "1H1M", "0H0M", "255"));
}

TEST_F(StatusReaderTest, PowerReadingDecidesTheNextPeriod)
{
    app.settings.DisplayModel.setBoth(2); // ten readings, no backlight sensor
    Reader reader(app);
    answerReadAll("POW", {{1, "00"}, {2, "00"}});
    ASSERT_TRUE(reader.detect());
    EXPECT_EQ(line.writes().size(), 1u); // nobody on: no SER or MNA
    // Model 2 has thirteen columns, without the backlight sensor.
    EXPECT_EQ(reader.columnCount(), 13);

    // Every display off: the power reading repeats after 5 s.
    answerReadAll("POW", {{1, "00"}, {2, "00"}});
    // With no display powered the cycle stays at step 1 and waits 5 s instead of going on to the
    // other readings.
    EXPECT_EQ(reader.readStep(), 5000);
    EXPECT_EQ(reader.step(), 1);

    // The link cannot be used: after 10 s.
    line.setOpenFails(true);
    app.ComPortOpen = false;
    app.ComPortHandle.reset();
    EXPECT_EQ(reader.readStep(), 10000);
    EXPECT_EQ(reader.step(), 1);

    // Once the link opens again and one display is on, the cycle moves step by step.
    line.setOpenFails(false);
    answerReadAll("POW", {{1, "01"}, {2, "00"}});
    EXPECT_EQ(reader.readStep(), 50);
    // Steps 2 to 9 check only the 50 ms period each step returns.
    for (int step = 2; step < 10; ++step) {
        answerReadAll("DIV", {{1, "11"}});
        EXPECT_EQ(reader.readStep(), 50) << step;
    }
    // Step 10 is the last step for this model, so the cycle rests 10 s and returns to step 1.
    answerReadAll("OTS", {{1, "00 00 00 00"}});
    EXPECT_EQ(reader.readStep(), 10000);
    EXPECT_EQ(reader.step(), 1);
}

// A display that does not answer a reading leaves its own cell empty and is listed as missed;
// the replies of the others go to their own rows by the Monitor ID they came from, also where
// two displays share one (in chain order) and where one drops out of the power reading.
TEST_F(StatusReaderTest, EveryReplyGoesToTheDisplayThatSentIt)
{
    app.settings.DisplayModel.setBoth(2);
    Reader reader(app);
    // Four displays are found, two of them sharing Monitor ID 2; SER and MNA go unanswered.
    answerReadAll("POW", {{1, "01"}, {2, "01"}, {2, "01"}, {4, "01"}});
    answerReadAll("SER", {});
    answerReadAll("MNA", {});
    ASSERT_TRUE(reader.detect());

    // Display 4 is missing from this power reading, so the later readings cover rows 0 to 2 only.
    answerReadAll("POW", {{1, "01"}, {2, "01"}, {2, "01"}});
    EXPECT_EQ(reader.readStep(), 50);
    EXPECT_THAT(reader.poweredRows(), ElementsAre(0, 1, 2));
    // The replies arrive out of chain order: ID 1's goes to row 0, and the two ID 2 replies fill
    // rows 1 and 2 in the order they came.
    answerReadAll("DIV", {{2, "21"}, {2, "22"}, {1, "11"}});
    reader.readStep();
    // Only one ID 2 display answers MIN, so row 1 gets HDMI1 while rows 0 and 2 stay empty.
    answerReadAll("MIN", {{2, "09"}});
    reader.readStep();
    answerReadAll("RTT", {{1, "26"}, {2, "27"}, {2, "28"}});
    reader.readStep();

    const std::string c = "\u2103";
    const std::vector<std::vector<std::string>> cells
        = {row(reader, 0), row(reader, 1), row(reader, 2), row(reader, 3)};
    const std::vector<std::vector<std::string>> expected = {
        {"1", "On", "(1,1)", "", "38" + c},
        {"2", "On", "(2,1)", "HDMI1", "39" + c},
        {"2", "On", "(2,2)", "", "40" + c},
        {"4", "", "", "", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string>& r = cells[i];
        // Columns 0, 3, 4, 5 and 6 are ID, Power, Div.XY, Input and Temp.
        EXPECT_THAT((std::vector<std::string> {r[0], r[3], r[4], r[5], r[6]}), ElementsAreArray(expected[i]))
            << i;
    }
    std::vector<std::pair<int, int>> missed;
    for (const Reader::MissedReading& m : reader.missedReadings())
        missed.emplace_back(m.monitorId, m.column);
    // Each miss pairs a Monitor ID with the column it missed: ID 4 the Power column, 3, then IDs 1
    // and 2 the Input column, 5. One ID 2 display did answer MIN, so ID 2 is listed once.
    EXPECT_THAT(missed, ElementsAre(std::pair(4, 3), std::pair(1, 5), std::pair(2, 5)));
}

TEST_F(StatusReaderTest, NothingAnswersTheDetection)
{
    Reader reader(app);
    // With no replies, detection fails after its single power query, and neither SER nor MNA is
    // sent.
    EXPECT_FALSE(reader.detect());
    EXPECT_EQ(reader.statusText(), "Available display list: (0 devices are found)");
    EXPECT_TRUE(reader.rows().empty());
    EXPECT_EQ(reader.foundCount(), 0);
    EXPECT_EQ(line.writes().size(), 1u);
}

} // namespace
} // namespace ordalis::test
