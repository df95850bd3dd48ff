/*
 * Tests the back-up operations that read tables from displays, restore them to displays, and move
 * them to and from files. Each call an operation makes on its BackupReport is recorded as a line
 * of text. The link fixture supplies the scripted line, the clock and the prompts. Chain helpers
 * set the replies, and line.writes() gives every frame sent, with its time. Load tests check the
 * order of events, the progress steps, the frames and their spacing. Restore tests check the power
 * check, refusals, each written frame and the pauses between them. The last tests cover the save
 * path rule, file back-up and load, list cell texts, and backupDifferences.
 */
#include "backup/backup_fields.h"
#include "backup/backup_file.h"
#include "rules/backup_list.h"
#include "rules/backup_operations.h"
#include "tests/support/backup_chain.h"
#include "tests/unit/link/link_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// What an operation told its front end, in order, as text.
class RecordedReport final : public BackupReport
{
public:
    void operation(const QString& text) override { events.push_back("op " + text.toStdString()); }
    void status(const StatusLine& line) override
    {
        // The colour is named by its numeric value, in the order blue, green, red, so an event
        // reads like "green Load data finish ...".
        static const char* const kColours[] = {"blue", "green", "red"};
        events.push_back(std::string(kColours[int(line.colour)]) + " " + line.text.toStdString());
    }
    void message(const QString& text, PromptIcon icon) override
    {
        // Only PromptIcon::Information is written as "(i)"; every other icon is written as
        // "(stop)".
        events.push_back(
            "box " + text.toStdString() + (icon == PromptIcon::Information ? " (i)" : " (stop)"));
    }
    void clearList() override { events.push_back("clear"); }
    void fillList() override { events.push_back("fill"); }
    void enableSaving(bool enabled) override { events.push_back(enabled ? "enable" : "disable"); }
    // Progress goes to its own list, so the per-read steps do not crowd the event order; the last
    // argument is ignored.
    void progress(int done, int total, CommandCode code, std::uint8_t) override
    {
        steps.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + code.text());
    }

    std::vector<std::string> events;
    std::vector<std::string> steps;
};

// Turns bytes into hex text, so a field mismatch prints readable values.
std::string hexText(const Bytes& bytes)
{
    return toHex(bytes);
}

class BackupOperationsTest : public testing::Test, public LinkFixture
{
protected:
    // Sets a 3 by 3 wall; the comma operator runs both assignments in one statement.
    BackupOperationsTest() { app.WallColumns = 3, app.WallRows = 3; }

    // Bytes 3 to 5 of each frame written, compared as the three-letter command codes.
    std::vector<std::string> writtenCodes() const
    {
        std::vector<std::string> codes;
        for (const ReceivedFrame& f : line.writes())
            codes.push_back(std::string(f.bytes.begin() + 3, f.bytes.begin() + 6));
        return codes;
    }

    BackupTable table;
    RecordedReport report;
};

// Every display answers every read: the records hold what each display sent, in chain order.
TEST_F(BackupOperationsTest, LoadReadsEveryFieldOfEveryDisplay)
{
    // A chain of three displays whose Monitor IDs are 3, 1 and 2 in chain order.
    scriptLoad(line, {{3}, {1}, {2}});
    EXPECT_TRUE(LoadFromDisplays(app, table, report));

    EXPECT_THAT(report.events,
        ElementsAre("op Load Data From Display", "blue Device searching...please wait", "disable",
            "blue Please waiting ... (3 devices are found)", "clear", "fill",
            "green Load data finish (3 displays are found)", "enable"));
    // 27 steps, one per frame written: the power read and then the 26 field reads.
    EXPECT_EQ(report.steps.size(), 27u);
    EXPECT_EQ(report.steps[3], "4/27 MIN");
    EXPECT_TRUE(table.loaded);
    ASSERT_EQ(table.displayCount, 3);
    EXPECT_EQ(table.poweredOnCount, 3);
    for (int p = 0; p < 3; ++p) {
        const BackupRecord& record = table.records[std::size_t(p)];
        const std::array<int, 3> ids = {3, 1, 2};
        EXPECT_EQ(record.monitorId(), ids[std::size_t(p)]);
        // Each field's bytes, at its offset in the record, must equal what fieldBytes says that
        // chain position sent.
        for (const BackupField& field : kBackupFields)
            EXPECT_EQ(hexText(Bytes(record.bytes.begin() + field.offset,
                          record.bytes.begin() + field.offset + field.size)),
                hexText(fieldBytes(p, field)))
                << field.code.text() << " of display " << p;
    }
    // The power read, then the 26 reads in the record's order, each to all displays.
    std::vector<std::string> expected = {"POW"};
    for (const BackupField& field : kBackupFields)
        expected.push_back(field.code.text());
    EXPECT_THAT(writtenCodes(), ElementsAreArray(expected));
    // The frame of the first field read is fixed exactly.
    EXPECT_EQ(toHex(line.writes()[1].bytes), "07 00 01 53 45 52 08");
    // Each read waits 10 ms before it goes, then until the third reply, 30 ms after it.
    for (std::size_t i = 2; i < line.writes().size(); ++i)
        EXPECT_EQ(line.writes()[i].atMs - line.writes()[i - 1].atMs, 10 + 30) << i;
}

// One failing load: the chain, which position goes silent from which read, the events expected
// after "clear", and the number of frames sent.
struct LoadFailure
{
    const char* name;
    std::vector<ChainDisplay> chain;
    // Rows where no display goes silent use -1 here and 99 in silentFrom.
    int silentPosition;
    int silentFrom;
    std::vector<std::string> tail; // the events after "Please waiting ..." and "clear"
    std::size_t reads; // frames sent
};

class LoadFailures : public BackupOperationsTest, public testing::WithParamInterface<LoadFailure>
{
};

TEST_P(LoadFailures, StopWithTheirTextAndLeaveSavingOff)
{
    const LoadFailure& c = GetParam();
    // Marks the table as already loaded, so the check below shows that a failed load clears the
    // flag.
    table.loaded = true; // an earlier load
    scriptLoad(line, c.chain, c.silentPosition, c.silentFrom);
    EXPECT_FALSE(LoadFromDisplays(app, table, report));

    std::vector<std::string> expected
        = {"op Load Data From Display", "blue Device searching...please wait", "disable",
            "blue Please waiting ... (" + std::to_string(c.chain.size()) + " devices are found)", "clear"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_THAT(report.events, ElementsAreArray(expected));
    EXPECT_FALSE(table.loaded);
    // Failures found at the power read send one frame. A display silent from read 5 stops the load
    // after power plus five reads (6 frames); one silent from read 26 lets every frame go out
    // (27).
    EXPECT_EQ(line.writes().size(), c.reads);
}

// The power-read checks (no display, one off, a repeated ID, more than 25) each end with a blue
// and then a red line; a silent display ends with the reading failure.
const LoadFailure kLoadFailures[] = {
    {"NoDisplay", {}, -1, 99, {"red No devices are found!"}, 1},
    {"OneDisplayOff", {{1}, {2, false}, {3}}, -1, 99,
        {"blue Please power on all displays.", "red Error: Please power on all displays!"}, 1},
    {"RepeatedMonitorId", {{1}, {4}, {4}}, -1, 99,
        {"blue Monitor ID is repeated.", "red Error: Monitor ID ((4) is repeated!"}, 1},
    {"DisplayStopsAnsweringAtRead5", chainOf(3), 1, 5,
        {"blue Reading data fail.", "red Error: Reading data fail!"}, 6},
    {"LastDisplayStopsAtTheLastRead", chainOf(3), 2, 26,
        {"blue Reading data fail.", "red Error: Reading data fail!"}, 27},
    {"MoreThan25", chainOf(26), -1, 99,
        {"blue The number of Display are over 25.", "red Error: The number of Display are over 25!"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadFailures, testing::ValuesIn(kLoadFailures),
    [](const testing::TestParamInfo<LoadFailure>& row) { return std::string(row.param.name); });

// A link that cannot be used leaves the table, the list and the buttons as they were.
TEST_F(BackupOperationsTest, LoadOverAnUnusableLinkTouchesNothing)
{
    table.loaded = true;
    table.displayCount = 2;
    // The line will not open, so the load ends straight after the search message, with the port
    // error.
    line.setOpenFails(true);
    EXPECT_FALSE(LoadFromDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("op Load Data From Display", "blue Device searching...please wait",
            "red Error: Communication port fail!"));
    // Table flag and count are as before.
    EXPECT_TRUE(table.loaded);
    EXPECT_EQ(table.displayCount, 2);
}

// One record's restore: the power check, then its 24 writes in order, each followed by its
// pause; serial number and model name are not written, power is not touched.
TEST_F(BackupOperationsTest, RestoreOfOneRecordWritesItsSettingsWithTheirPauses)
{
    // One record, for Monitor ID 7.
    table = tableOf({7});
    BackupRecord& record = table.records[0];
    // 24 values, one per entry of restoreWrites, placed at each write's offset, so every frame's
    // value byte can be matched to the record.
    const Bytes values = hex("09 01 00 41 42 0C 43 44 01 21 80 81 82 31 32 33 45 01 02 03 01 01 33 12");
    int i = 0;
    for (const RestoreWrite& write : restoreWrites())
        record.bytes[write.offset] = values[std::size_t(i++)];
    answerReadAll("POW", {{7, "01"}});
    // Every write to the table's displays is acknowledged, so the restore runs to its end.
    acknowledgeAll(line, table);

    EXPECT_TRUE(RestoreToDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre(
            "blue Processing ...", "op Restore Data To Dispaly", "green Restore to display Finished !"));
    EXPECT_TRUE(prompts.messages().empty());

    // The power read is shown at 0. Other times are measured from the first write. Ordinary writes
    // are 20 ms apart, and after the two writes marked "then 1000 ms" the next comes 1010 ms
    // later, e.g. 40 to 1050.
    const std::vector<std::string> expected = {
        "0 07 00 01 50 4F 57 08",
        "0 07 07 02 4D 49 4E 09 08", // MIN
        "20 07 07 02 53 43 4D 01 08", // SCM
        "40 07 07 02 56 57 4D 00 08", // VWM, then 1000 ms
        "1050 07 07 02 43 4F 4E 41 08", // CON
        "1070 07 07 02 42 52 4C 42 08", // BRL
        "1090 07 07 02 53 48 41 0C 08", // SHA
        "1110 07 07 02 48 55 45 43 08", // HUE
        "1130 07 07 02 53 41 54 44 08", // SAT
        "1150 07 07 02 47 41 43 01 08", // GAC
        "1170 07 07 02 43 43 54 21 08", // CCT, then 1000 ms
        "2180 07 07 02 55 53 52 80 08", // USR
        "2200 07 07 02 55 53 47 81 08", // USG
        "2220 07 07 02 55 53 42 82 08", // USB
        "2240 07 07 02 55 4F 52 31 08", // UOR
        "2260 07 07 02 55 4F 47 32 08", // UOG
        "2280 07 07 02 55 4F 42 33 08", // UOB
        "2300 07 07 02 42 52 49 45 08", // BRI
        "2320 07 07 02 56 57 53 01 08", // VWS
        "2340 07 07 02 50 4F 44 02 08", // POD
        "2360 07 07 02 50 4F 45 03 08", // POE
        "2380 07 07 02 56 44 4C 01 08", // VDL
        "2400 07 07 02 56 57 46 01 08", // VWF
        "2420 07 07 02 4D 41 54 33 08", // MAT
        "2440 07 07 02 44 49 56 12 08", // DIV
    };
    // Times from the first write, which follows the power read's wait for further replies.
    const std::int64_t first = line.writes().size() > 1 ? line.writes()[1].atMs : 0;
    std::vector<std::string> sent;
    for (std::size_t k = 0; k < line.writes().size(); ++k)
        sent.push_back(
            std::to_string(k == 0 ? 0 : line.writes()[k].atMs - first) + " " + toHex(line.writes()[k].bytes));
    EXPECT_THAT(sent, ElementsAreArray(expected));
    // The last write's own pause ends the restore.
    EXPECT_EQ(clock.nowMs() - first, 2440 + 10 + 10);
}

// One refused restore: the IDs in the table, each reply's Monitor ID and power as hex text, and
// the error text.
struct RestoreRefusal
{
    const char* name;
    std::vector<int> tableIds;
    std::vector<std::pair<int, const char*>> chain; // Monitor ID and power of each reply
    const char* text;
};

class RestoreRefusals : public BackupOperationsTest, public testing::WithParamInterface<RestoreRefusal>
{
};

// A chain that does not match the table is refused before anything is written, in the status
// line and in a box.
TEST_P(RestoreRefusals, NothingIsWritten)
{
    const RestoreRefusal& c = GetParam();
    table = tableOf(c.tableIds);
    answerReadAll("POW", c.chain);
    EXPECT_FALSE(RestoreToDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("blue Processing ...", "op Restore Data To Dispaly", std::string("red ") + c.text,
            std::string("box ") + c.text + " (i)"));
    // Only the power read went out.
    EXPECT_EQ(line.writes().size(), 1u);
}

// The count of displays is compared first, both for more and for fewer. Then positions are checked
// in order, and the error names the first position that does not match.
const RestoreRefusal kRefusals[] = {
    {"OneDisplayMore", {1, 2, 3}, {{1, "01"}, {2, "01"}, {3, "01"}, {4, "01"}},
        "Error: Number of displays (4) does not match!"},
    {"OneDisplayFewer", {1, 2, 3}, {{1, "01"}, {2, "01"}}, "Error: Number of displays (2) does not match!"},
    {"SecondHasAnotherId", {1, 2, 3}, {{1, "01"}, {5, "01"}, {3, "01"}},
        "Error: Monitor ID (2nd Display) does not match!"},
    {"FirstHasAnotherId", {1, 2}, {{2, "01"}, {1, "01"}}, "Error: Monitor ID (1st Display) does not match!"},
    {"ThirdIsThe3th", {1, 2, 3}, {{1, "01"}, {2, "01"}, {9, "01"}},
        "Error: Monitor ID (3th Display) does not match!"},
    {"FifthHasAnotherId", {1, 2, 3, 4, 5}, {{1, "01"}, {2, "01"}, {3, "01"}, {4, "01"}, {6, "01"}},
        "Error: Monitor ID (5th Display) does not match!"},
    {"SecondIsOff", {1, 2, 3}, {{1, "01"}, {2, "00"}, {3, "01"}}, "Error: Display (ID=2) does not power on!"},
    // Position by position: the power of the first display is checked before the second's ID.
    {"OffBeforeMismatch", {1, 2}, {{1, "00"}, {7, "01"}}, "Error: Display (ID=1) does not power on!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestoreRefusals, testing::ValuesIn(kRefusals),
    [](const testing::TestParamInfo<RestoreRefusal>& row) { return std::string(row.param.name); });

// A write that fails its three attempts ends the restore: what was written stays, nothing is
// written after it.
TEST_F(BackupOperationsTest, WriteThatFailsThreeTimesEndsTheRestore)
{
    table = tableOf({1, 2, 3});
    answerReadAll("POW", {{1, "01"}, {2, "01"}, {3, "01"}});
    // acknowledgeAll gets a copy cut to one record, so only the first display's 24 writes are
    // acknowledged.
    BackupTable firstRecord = table;
    firstRecord.displayCount = 1;
    acknowledgeAll(line, firstRecord);
    // Record 2: MIN and SCM are acknowledged, VWM never.
    line.replyToNextWrite({{5, hex("07 02 00 4D 49 4E 1B 08")}});
    line.replyToNextWrite({{5, hex("07 02 00 53 43 4D 1C 08")}});

    EXPECT_FALSE(RestoreToDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("blue Processing ...", "op Restore Data To Dispaly", "box Restore to display Fail ! (i)",
            "red Error: Restore to display Fail in ID=2"));
    std::vector<std::string> codes = writtenCodes();
    // One power read, 24 writes for record 1, MIN and SCM for record 2, and three attempts at VWM:
    // 30 frames.
    ASSERT_EQ(codes.size(), 1u + 24u + 2u + 3u);
    EXPECT_THAT(std::vector(codes.end() - 5, codes.end()), ElementsAre("MIN", "SCM", "VWM", "VWM", "VWM"));
    EXPECT_EQ(toHex(line.writes().back().bytes), "07 02 02 56 57 4D 14 08");
    EXPECT_TRUE(prompts.messages().empty()) << "the exchange showed a box of its own";
}

// A Monitor ID that names no single display (0, or above 100) would take a record's settings to
// every display: nothing is written, even when the chain answers with that ID.
TEST_F(BackupOperationsTest, RecordForEveryDisplayIsNotWritten)
{
    // 0 and two values above 100, 101 and 128.
    for (const int id : {0, 101, 128}) {
        report.events.clear();
        table = tableOf({1, id});
        // The chain answers the power read with the table's own IDs, both powered on, so the chain
        // checks pass.
        line.replyToNextWrite(readAllReplies("POW", {{1, {1}}, {id, {1}}}));
        // Frames are counted from here, because the line keeps the frames of earlier rounds.
        const std::size_t before = line.writes().size();
        EXPECT_FALSE(RestoreToDisplays(app, table, report));
        EXPECT_THAT(report.events,
            ElementsAre("blue Processing ...", "op Restore Data To Dispaly",
                "box Restore to display Fail ! (i)",
                "red Error: Restore to display Fail in ID=" + std::to_string(id)));
        EXPECT_EQ(line.writes().size(), before + 1) << "only the power read went out";
    }
}

// An empty table and an unusable link go to the failure ending, which names Monitor ID 0.
TEST_F(BackupOperationsTest, RestoreWithoutRecordsOrLinkFails)
{
    // The fixture's table holds no record, and no frame goes out at all.
    EXPECT_FALSE(RestoreToDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("blue Processing ...", "op Restore Data To Dispaly", "box Restore to display Fail ! (i)",
            "red Error: Restore to display Fail in ID=0"));
    EXPECT_TRUE(line.writes().empty());

    report.events.clear();
    table = tableOf({1});
    // With a line that cannot be opened, the port error comes before the same failure ending.
    line.setOpenFails(true);
    EXPECT_FALSE(RestoreToDisplays(app, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("blue Processing ...", "op Restore Data To Dispaly",
            "red Error: Communication port fail!", "box Restore to display Fail ! (i)",
            "red Error: Restore to display Fail in ID=0"));
}

// ".bin" is appended only when the path does not already hold ".bin" anywhere, case-sensitively.
// So "wall.bin.old" and even a folder "a.binder" keep the path, while "wall.BIN" becomes
// "wall.BIN.bin".
TEST(BackupSavePath, BinIsAppendedUnlessThePathHoldsIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/wall", "/tmp/wall.bin"},
        {"/tmp/wall.bin", "/tmp/wall.bin"},
        {"/tmp/wall.bin.old", "/tmp/wall.bin.old"},
        {"/tmp/a.binder/wall", "/tmp/a.binder/wall"},
        {"/tmp/wall.BIN", "/tmp/wall.BIN.bin"},
        {"/tmp/wall.txt", "/tmp/wall.txt.bin"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(backupSavePath(QString::fromUtf8(chosen)).toStdString(), saved);
}

// A temporary folder and a two-record table for the file operations.
class BackupFileOperations : public testing::Test
{
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    BackupTable table = tableOf({1, 2});
    RecordedReport report;
};

// Saved and loaded back: the same records, with the texts of both operations.
TEST_F(BackupFileOperations, SaveThenLoad)
{
    const QString file = path("wall.bin");
    EXPECT_TRUE(BackUpToFile(file, table, report));
    EXPECT_THAT(report.events,
        ElementsAre("op Back Up Data To File: " + file.toStdString(), "box Save Finished ! (i)",
            "green Save Finished !"));

    report.events.clear();
    BackupTable loaded;
    // BeginLoadFromFile reports "disable" and "clear" before LoadFromFile's own "clear", as the
    // events below show.
    BeginLoadFromFile(loaded, report);
    EXPECT_TRUE(LoadFromFile(file, loaded, report));
    EXPECT_THAT(report.events,
        ElementsAre("disable", "clear", "clear", "op Load Data From File: " + file.toStdString(), "fill",
            "green Load Data from File OK!", "enable"));
    EXPECT_TRUE(loaded.loaded);
    ASSERT_EQ(loaded.displayCount, 2);
    EXPECT_EQ(loaded.records[1], table.records[1]);
}

struct FileLoadCase
{
    const char* name;
    std::function<void(const QString&)> make; // makes the file at the path, or not
    bool filled; // the list shows the file's records
    const char* box;
    const char* status;
};

class FileLoadFailures : public BackupFileOperations, public testing::WithParamInterface<FileLoadCase>
{
};

// LoadFromFile is called without BeginLoadFromFile, so the events start with its own "clear".
TEST_P(FileLoadFailures, ReportAndLeaveSavingOff)
{
    const FileLoadCase& c = GetParam();
    const QString file = path("wall.bin");
    c.make(file);
    BackupTable loaded;
    EXPECT_FALSE(LoadFromFile(file, loaded, report));
    std::vector<std::string> expected = {"clear", "op Load Data From File: " + file.toStdString()};
    // The list is filled only when the file's records were read before the check failed, as in the
    // bad check byte row.
    if (c.filled)
        expected.push_back("fill");
    expected.push_back(std::string("box ") + c.box + " (stop)");
    expected.push_back(std::string("red ") + c.status);
    EXPECT_THAT(report.events, ElementsAreArray(expected));
    EXPECT_FALSE(loaded.loaded);
}

// ASSERT_TRUE may be used because the helper returns void; a file that cannot be opened ends only
// this helper.
void writeFile(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A missing file, a file of ten bytes, and a saved one-record file whose last byte has every bit
// flipped by XOR with 0xFF. Only the last row fills the list before the error.
const FileLoadCase kFileLoadFailures[] = {
    {"Missing", [](const QString&) {}, false, "File could not be opened!",
        "Error: File could not be opened !"},
    {"TooShort", [](const QString& p) { writeFile(p, hex("00 06 02 07 09 04 01 01 03 01")); }, false,
        "File format error!", "Error: File format error!"},
    {"BadCheckByte",
        [](const QString& p) {
            BackupTable t = tableOf({1});
            Bytes bytes = *saveBackupBytes(t);
            bytes.back() ^= 0xFF;
            writeFile(p, bytes);
        },
        true, "File format error!", "Error: File format error!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileLoadFailures, testing::ValuesIn(kFileLoadFailures),
    [](const testing::TestParamInfo<FileLoadCase>& row) { return std::string(row.param.name); });

// A folder that does not exist: the file-error message names the path; the status is not changed.
TEST_F(BackupFileOperations, SaveIntoAMissingFolderNamesThePath)
{
    const QString file = path("missing/wall.bin");
    EXPECT_FALSE(BackUpToFile(file, table, report));
    // Only the operation line and the error box are reported; no status line follows.
    EXPECT_THAT(report.events,
        ElementsAre("op Back Up Data To File: " + file.toStdString(),
            "box " + file.toStdString() + " was not found. (stop)"));
}

// Cell texts of one record with model 0. Contrast 0x64 shows as "100". Matrix 0x53 shows as "5"
// and "3", and division 0xA1 as "10" and "1", one cell per nibble. A power-on delay of 2 with a
// fraction of 3 shows as 2 + 3 × 0.05 = "2.15".
TEST(BackupList, CellTexts)
{
    BackupRecord record;
    // Copies the hex bytes into the record, starting at the given offset.
    const auto set = [&](std::size_t offset, const char* bytes) {
        const Bytes b = hex(bytes);
        std::copy(b.begin(), b.end(), record.bytes.begin() + std::ptrdiff_t(offset));
    };
    set(BackupRecord::kMonitorId, "0C");
    set(BackupRecord::kSerialNumber, "20 53 4E 31 00 00 00 00 00 00 00 00 00"); // a leading space
    set(BackupRecord::kModelName, "4B 56 2D 38 37 30 20 20 20 20 20 20 20");
    set(BackupRecord::kMainInput, "0D");
    set(BackupRecord::kScheme, "03");
    set(BackupRecord::kContrast, "64");
    set(BackupRecord::kGamma, "01");
    set(BackupRecord::kCalibrationMode, "00");
    set(BackupRecord::kColourTemperature, "21");
    set(BackupRecord::kRedGain, "FF");
    set(BackupRecord::kRedOffset, "00");
    set(BackupRecord::kGreenOffset, "64");
    set(BackupRecord::kVideoWall, "02");
    set(BackupRecord::kPowerOnDelay, "02");
    set(BackupRecord::kPowerOnDelayFraction, "03");
    set(BackupRecord::kVideoDelay, "02");
    set(BackupRecord::kMatrix, "53");
    set(BackupRecord::kDivision, "A1");

    std::vector<std::string> cells;
    for (int column = 0; column < kBackupColumnCount; ++column)
        cells.push_back(backupCell(record, column, 0).toStdString());
    // A serial number starting with a space shows as an empty cell, and the model name loses its
    // trailing spaces.
    EXPECT_THAT(cells,
        ElementsAre("12", "", "KV-870", "DP1", "Cinema", "100", "0", "0", "0", "0", "0", "2.2", "Single",
            "6500", "383", "128", "128", "-50", "50", "-50", "On", "2.15", "0.5 F", "Off", "5", "3", "10",
            "1"));

    // Inputs by model, and values without a name.
    const std::tuple<int, int, const char*> inputs[]
        = {{13, 2, "DP"}, {13, 1, "DP1"}, {16, 0, "DP2"}, {14, 0, "OPS"}, {9, 0, "HDMI1"}, {5, 0, "TBD"}};
    for (const auto& [value, model, name] : inputs) {
        record.bytes[BackupRecord::kMainInput] = std::uint8_t(value);
        EXPECT_EQ(backupCell(record, 3, model).toStdString(), name) << value << " model " << model;
    }
    record.bytes[BackupRecord::kScheme] = 5;
    EXPECT_EQ(backupCell(record, 4, 0), "TBD");
    // Values 0 and 4 both show "Off".
    const std::pair<int, const char*> delays[] = {{0, "Off"}, {1, "Auto"}, {3, "1.0 F"}, {4, "Off"}};
    for (const auto& [value, text] : delays) {
        record.bytes[BackupRecord::kVideoDelay] = std::uint8_t(value);
        EXPECT_EQ(backupCell(record, 22, 0).toStdString(), text);
    }
    // 30 + 19 × 0.05 gives "30.95".
    record.bytes[BackupRecord::kPowerOnDelay] = 30;
    record.bytes[BackupRecord::kPowerOnDelayFraction] = 19;
    EXPECT_EQ(backupCell(record, 21, 0), "30.95");

    // Column 21 is the power-on delay, with its heading and a width of 95.
    EXPECT_STREQ(backupColumns()[21].heading, "Pwr On Delay");
    EXPECT_EQ(backupColumns()[21].width, 95);
}

} // namespace
} // namespace ordalis::test

namespace ordalis::test {
namespace {

// Records are paired by position. When both records at a position have the same Monitor ID, their
// settings are compared one line per difference. Otherwise each ID is listed as missing on the
// other side. A display present on only one side is listed as missing from the other. Columns
// before firstColumn are not compared, so the serial number counts only from column 1.
TEST(BackupDifferences, ByPositionAndMonitorId)
{
    const BackupTable file = tableOf({1, 2, 3});
    struct Case
    {
        const char* name;
        std::function<void(BackupTable&)> change; // makes the wall from the file
        int firstColumn;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"same", [](BackupTable&) {}, 1, {}},
        {"two settings of one display",
            [](BackupTable& wall) {
                wall.records[2].bytes[BackupRecord::kBrightness] = 62;
                // Matrix is split into two nibbles: the file's X 2 and Y 1 become 3 and 3 with
                // 0x33, giving two lines.
                wall.records[2].bytes[BackupRecord::kMatrix] = 0x33;
            },
            1, {"ID 3  Brightness  46 -> 62", "ID 3  Matrix X  2 -> 3", "ID 3  Matrix Y  1 -> 3"}},
        {"serial number only with column 1",
            [](BackupTable& wall) { wall.records[0].bytes[BackupRecord::kSerialNumber] = 'Z'; }, 1,
            {"ID 1  SN  AAAAAAAAAAAAA -> ZAAAAAAAAAAAA"}},
        {"serial number ignored from column 3",
            [](BackupTable& wall) { wall.records[0].bytes[BackupRecord::kSerialNumber] = 'Z'; }, 3, {}},
        {"one display fewer on the wall", [](BackupTable& wall) { wall.displayCount = 2; }, 1,
            {"ID 3  missing on the wall"}},
        {"one display more on the wall",
            [](BackupTable& wall) {
                wall.displayCount = 4;
                // The extra fourth record must carry an ID of its own to be listed; here it is 4.
                wall.records[3].bytes[BackupRecord::kMonitorId] = 4;
            },
            1, {"ID 4  missing in the file"}},
        {"another Monitor ID at position 2",
            [](BackupTable& wall) { wall.records[1].bytes[BackupRecord::kMonitorId] = 7; }, 1,
            {"ID 2  missing on the wall", "ID 7  missing in the file"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a copy of the file's table, so one case's change never reaches the
        // next.
        BackupTable wall = file;
        c.change(wall);
        std::vector<std::string> lines;
        for (const QString& line : backupDifferences(file, wall, 0, c.firstColumn))
            lines.push_back(line.toStdString());
        EXPECT_THAT(lines, ElementsAreArray(c.lines)) << c.name;
    }
}

} // namespace
} // namespace ordalis::test
