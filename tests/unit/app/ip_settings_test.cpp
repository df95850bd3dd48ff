/*
 * Tests reading, writing, loading and saving the table that maps Monitor IDs onto address strings.
 * Slot i of an IpAddressTable holds ID i + 1. Tests compare tables as ID-to-address maps built by
 * entriesOf, so empty slots never count. Parse cases run from one table of texts, each on a fresh
 * table. The file tests use AppFixture's temporary folder as the data folder, with the setting
 * naming IP_Default.txt, and check the table, the file on disk and the prompts shown. On Unix,
 * further cases put FIFOs, folders, devices and links at the file's path, and cap the file size so
 * that a save stops part-way.
 */
#include "app/ip_settings.h"
#include "app_fixture.h"
#include "tests/support/case_name.h"

#include <QDir>

#include <map>
#include <string>

#ifdef Q_OS_UNIX
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace ordalis::test {
namespace {

using Entries = std::map<int, std::string>; // Monitor ID -> address

// Keeps only non-empty slots and keys each by slot + 1, so slot 0 becomes Monitor ID 1 and slot 99
// becomes ID 100.
Entries entriesOf(const IpAddressTable& table)
{
    Entries entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].isEmpty())
            entries[static_cast<int>(i + 1)] = table[i].toStdString();
    }
    return entries;
}

// Inverse of entriesOf: each address goes to slot id - 1, so the ids given must lie between 1 and
// the table's size.
IpAddressTable tableOf(const Entries& entries)
{
    IpAddressTable table;
    for (const auto& [id, address] : entries)
        table[static_cast<std::size_t>(id - 1)] = QString::fromStdString(address);
    return table;
}

// One parse row: the name shown by SCOPED_TRACE, the whole file text, and the entries the table
// must hold afterwards.
struct ParseCase
{
    const char* name;
    const char* text;
    Entries expected;
};

// The rows fix the reading rules. The banner must be on the first line, though other text may
// surround it there. Lines are read until the first one without an ID, an IP or a closing
// semicolon, or with an ID outside 1..100; what came before is kept. The ID is read as a decimal
// prefix (" 7x" gives 7, "" gives 0), and the address is kept as written. 4294967297, which is 1
// when cut to 32 bits, still ends the reading.
const ParseCase kParseCases[] = {
    {"two displays", "<<<Ordalis: IP Settings>>>\nID=1;IP=192.168.1.100;\nID=2;IP=192.168.1.101;\n",
        {{1, "192.168.1.100"}, {2, "192.168.1.101"}}},
    {"empty file", "", {}},
    {"banner only", "<<<Ordalis: IP Settings>>>", {}},
    {"no banner", "ID=1;IP=10.0.0.1;\nID=2;IP=10.0.0.2;\n", {}},
    {"banner not on the first line", "\n<<<Ordalis: IP Settings>>>\nID=1;IP=10.0.0.1;\n", {}},
    {"misspelt banner", "<<<Ordalis: IP settings>>>\nID=1;IP=10.0.0.1;\n", {}},
    {"banner with text around it", "   old <<<Ordalis: IP Settings>>> copy \t\nID=1;IP=10.0.0.1;\n",
        {{1, "10.0.0.1"}}},
    {"windows line ends", "<<<Ordalis: IP Settings>>>\r\nID=1;IP=10.0.0.1;\r\nID=9;IP=10.0.0.9;\r\n",
        {{1, "10.0.0.1"}, {9, "10.0.0.9"}}},
    {"no final line end", "<<<Ordalis: IP Settings>>>\nID=4;IP=10.0.0.4;", {{4, "10.0.0.4"}}},
    {"spaces around a line", "<<<Ordalis: IP Settings>>>\n   ID=3;IP=10.0.0.3;  \t\n", {{3, "10.0.0.3"}}},
    {"empty lines skipped", "<<<Ordalis: IP Settings>>>\n\n  \nID=1;IP=a;\n\r\n\nID=2;IP=b;\n",
        {{1, "a"}, {2, "b"}}},
    {"ID 0 ends the reading", "<<<Ordalis: IP Settings>>>\nID=1;IP=a;\nID=0;IP=10.0.0.1;\nID=2;IP=b;\n",
        {{1, "a"}}},
    {"ID 101 ends the reading", "<<<Ordalis: IP Settings>>>\nID=101;IP=10.0.0.1;\nID=2;IP=b;\n", {}},
    {"ID 100 is the last", "<<<Ordalis: IP Settings>>>\nID=100;IP=z;\n", {{100, "z"}}},
    {"negative ID", "<<<Ordalis: IP Settings>>>\nID=-3;IP=a;\n", {}},
    {"huge ID", "<<<Ordalis: IP Settings>>>\nID=4294967297;IP=a;\nID=1;IP=b;\n", {}},
    {"missing closing semicolon", "<<<Ordalis: IP Settings>>>\nID=4;IP=d;\nID=5;IP=10.0.0.5\nID=6;IP=f;\n",
        {{4, "d"}}},
    {"missing semicolon after the ID", "<<<Ordalis: IP Settings>>>\nID=5 IP=10.0.0.5\n", {}},
    {"line without ID ends the reading", "<<<Ordalis: IP Settings>>>\nID=1;IP=a;\n# comment\nID=2;IP=b;\n",
        {{1, "a"}}},
    {"line without IP ends the reading", "<<<Ordalis: IP Settings>>>\nID=1;IP=a;\nID=2;\nID=3;IP=c;\n",
        {{1, "a"}}},
    {"IP before ID does not count", "<<<Ordalis: IP Settings>>>\nIP=10.0.0.7;ID=7;\n", {}},
    {"number read as a decimal prefix",
        "<<<Ordalis: IP Settings>>>\nID= 7x;IP=g;\nID=+8;IP=h;\nID=09;IP=i;\n",
        {{7, "g"}, {8, "h"}, {9, "i"}}},
    {"ID without digits reads as 0", "<<<Ordalis: IP Settings>>>\nID=;IP=a;\n", {}},
    {"tags inside the line", "<<<Ordalis: IP Settings>>>\nnote ID=12;x IP=10.0.0.12;tail\n",
        {{12, "10.0.0.12"}}},
    {"address kept as written", "<<<Ordalis: IP Settings>>>\nID=6;IP= host name ;\n", {{6, " host name "}}},
    {"later line replaces earlier", "<<<Ordalis: IP Settings>>>\nID=2;IP=10.0.0.2;\nID=2;IP=10.0.0.22;\n",
        {{2, "10.0.0.22"}}},
    {"later empty address clears", "<<<Ordalis: IP Settings>>>\nID=2;IP=10.0.0.2;\nID=2;IP=;\n", {}},
};

// Every row starts from an empty table, so the expected map lists exactly what that text added.
TEST(IpSettingsParse, ReadsUntilTheFirstLineThatDoesNotFit)
{
    for (const ParseCase& c : kParseCases) {
        // All rows run inside one test, so the trace names the row whose expectation did not hold.
        SCOPED_TRACE(c.name);
        IpAddressTable table;
        ParseIpSettings(QByteArrayView(c.text), table);
        EXPECT_EQ(entriesOf(table), c.expected);
    }
}

// Parsing writes only the slots the text names: other addresses stay, and a text without the
// banner changes nothing at all.
TEST(IpSettingsParse, KeepsEntriesTheFileDoesNotName)
{
    IpAddressTable table = tableOf({{1, "10.0.0.1"}, {3, "10.0.0.3"}});
    ParseIpSettings("ID=1;IP=x;\n", table); // no banner: nothing read
    EXPECT_EQ(entriesOf(table), (Entries {{1, "10.0.0.1"}, {3, "10.0.0.3"}}));
    // ID 3 takes the new address while ID 1, not named in this text, keeps its old one.
    ParseIpSettings("<<<Ordalis: IP Settings>>>\nID=3;IP=10.0.0.33;\n", table);
    EXPECT_EQ(entriesOf(table), (Entries {{1, "10.0.0.1"}, {3, "10.0.0.33"}}));
}

// Formatting writes the banner line even for an empty table, then one "ID=n;IP=address;" line per
// non-empty slot in ascending ID order, whatever order the entries were listed in.
TEST(IpSettingsFormat, WritesTheBannerThenOneLinePerAddressInIdOrder)
{
    struct FormatCase
    {
        Entries entries;
        const char* text;
    };
    const FormatCase cases[] = {
        {{}, "<<<Ordalis: IP Settings>>>\n"},
        {{{7, "10.0.0.7"}, {2, "10.0.0.2"}},
            "<<<Ordalis: IP Settings>>>\nID=2;IP=10.0.0.2;\nID=7;IP=10.0.0.7;\n"},
        {{{100, "a"}, {1, "b"}}, "<<<Ordalis: IP Settings>>>\nID=1;IP=b;\nID=100;IP=a;\n"},
    };
    // Each row's map goes through tableOf, so the order of the output comes from the slots and not
    // from the map.
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatIpSettings(tableOf(c.entries)), QByteArray(c.text));
}

// Points the app's data folder at the fixture's temporary folder and the IP file setting at
// IP_Default.txt, so every load and save in these tests touches only that folder.
class IpSettingsFileTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app.DataFolder = dir.path();
        app.settings.IpFile.setBoth(QStringLiteral("IP_Default.txt"));
    }
    // Full path of the file the default setting names, inside the temporary folder.
    QString filePath() const { return path(QStringLiteral("IP_Default.txt")); }
};

// A missing file is not an error: the load returns true, creates the file with no bytes, leaves
// the table empty and shows no prompt.
TEST_F(IpSettingsFileTest, MissingFileIsCreatedEmpty)
{
    ASSERT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(LoadIpSettings(app));
    EXPECT_TRUE(QFile::exists(filePath()));
    EXPECT_EQ(readFile(filePath()), QByteArray());
    EXPECT_TRUE(entriesOf(app.IpTable).empty());
    EXPECT_TRUE(prompts.messages().empty());
}

// The setting's current value decides which file is read: IP_Default.txt holds a different address
// that must not appear, and the chosen file's CRLF line ends are accepted.
TEST_F(IpSettingsFileTest, LoadsTheFileNamedByTheSetting)
{
    app.settings.IpFile.current = QStringLiteral("hall B.txt");
    writeFile(path(QStringLiteral("hall B.txt")), "<<<Ordalis: IP Settings>>>\r\nID=2;IP=10.2.0.2;\r\n");
    writeFile(filePath(), "<<<Ordalis: IP Settings>>>\nID=1;IP=wrong;\n");
    EXPECT_TRUE(LoadIpSettings(app));
    EXPECT_EQ(entriesOf(app.IpTable), (Entries {{2, "10.2.0.2"}}));
}

// A folder at the file's path cannot be opened as a file. The load returns false and shows exactly
// one warning that names the path. Slot 4 (ID 5) is kept.
TEST_F(IpSettingsFileTest, UnopenableFileIsReportedAndTheTableKept)
{
    app.IpTable[4] = QStringLiteral("10.0.0.5");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("IP_Default.txt")));
    EXPECT_FALSE(LoadIpSettings(app));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(filePath())) << prompts.messages()[0].text.toStdString();
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(entriesOf(app.IpTable), (Entries {{5, "10.0.0.5"}}));
}

#ifdef Q_OS_UNIX
// One Unix-only row: a name, and a step that puts something other than a regular file at the path.
struct NotAFileCase
{
    const char* name;
    std::function<void(const std::string& path)> prepare; // puts something at the file's path
};

// gtest prints parameters through PrintTo, so messages show the row's name rather than the raw
// bytes of the struct.
void PrintTo(const NotAFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// ASSERT_EQ inside a void helper returns only from this helper, so a failed mkfifo records a fatal
// failure but the calling lambda goes on.
void makeFifo(const std::string& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A FIFO, a link to a FIFO, a folder, and a link to /dev/zero. A link counts by what it points at,
// as LinkToAFileIsRead shows for a link to a regular file.
const NotAFileCase kNotAFileCases[] = {
    {"Fifo", [](const std::string& path) { makeFifo(path); }},
    {"LinkToAFifo",
        [](const std::string& path) {
            // The FIFO sits beside the path under a ".fifo" suffix, and the link at the path
            // points at it.
            makeFifo(path + ".fifo");
            std::filesystem::create_symlink(path + ".fifo", path);
        }},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"LinkToADevice", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
};

class IpSettingsNotAFile : public IpSettingsFileTest, public testing::WithParamInterface<NotAFileCase>
{
};

// A FIFO would block open() until some writer came, /dev/zero never ends: neither is opened, and
// the failure is the one of a file that cannot be opened. The load runs on a thread of its own so
// that a blocked open fails the test instead of hanging it; a writer then releases it.
TEST_P(IpSettingsNotAFile, IsReportedAtOnceAndTheTableKept)
{
    const std::string where = filePath().toStdString();
    GetParam().prepare(where);
    app.IpTable[4] = QStringLiteral("10.0.0.5");
    // The lambda captures app by reference, so both branches below wait for the thread to end
    // before the test leaves and the fixture is torn down.
    auto load = std::async(std::launch::async, [&] { return LoadIpSettings(app); });
    // Five seconds bound the wait; an open that is refused at once returns long before that.
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Opening the FIFO for writing lets a reader blocked in open() go on, so the load thread
        // can end before FAIL returns from the test.
        std::ofstream writer(where);
        writer.close();
        load.wait();
        FAIL() << "the load blocked opening " << where;
    }
    EXPECT_FALSE(load.get());
    ASSERT_EQ(prompts.messages().size(), 1u);
    // The whole message is compared, including the cause "not a regular file" after the path.
    EXPECT_EQ(prompts.messages()[0].text,
        QStringLiteral("The IP settings file %1 could not be opened: not a regular file").arg(filePath()));
    EXPECT_EQ(prompts.messages()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(entriesOf(app.IpTable), (Entries {{5, "10.0.0.5"}}));
    // The load must not treat the object as a missing file and create an empty file in its place.
    EXPECT_FALSE(std::filesystem::is_regular_file(where)); // not replaced by a new empty file
}

INSTANTIATE_TEST_SUITE_P(Paths, IpSettingsNotAFile, testing::ValuesIn(kNotAFileCases), rowName<NotAFileCase>);

// A symbolic link to a regular file is followed and read like the file itself, with no prompt.
TEST_F(IpSettingsFileTest, LinkToAFileIsRead)
{
    writeFile(path(QStringLiteral("real.txt")), "<<<Ordalis: IP Settings>>>\nID=3;IP=10.0.0.3;\n");
    std::filesystem::create_symlink(path(QStringLiteral("real.txt")).toStdString(), filePath().toStdString());
    EXPECT_TRUE(LoadIpSettings(app));
    EXPECT_EQ(entriesOf(app.IpTable), (Entries {{3, "10.0.0.3"}}));
    EXPECT_TRUE(prompts.messages().empty());
}
#endif

// The save rewrites the whole file, so IDs 1 and 3 from the old content are gone. The listing
// afterwards holds only the target file, so no temporary or spare copy is left in the folder.
TEST_F(IpSettingsFileTest, SavesEntriesTwoAndSevenReplacingTheOldFile)
{
    writeFile(filePath(), "<<<Ordalis: IP Settings>>>\nID=1;IP=10.0.0.1;\nID=3;IP=10.0.0.3;\n");
    app.IpTable = tableOf({{2, "10.0.0.2"}, {7, "10.0.0.7"}});
    EXPECT_TRUE(SaveIpSettings(app));
    EXPECT_EQ(readFile(filePath()),
        QByteArray("<<<Ordalis: IP Settings>>>\nID=2;IP=10.0.0.2;\nID=7;IP=10.0.0.7;\n"));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("IP_Default.txt")});
}

TEST_F(IpSettingsFileTest, SaveIntoAMissingFolderIsReported)
{
    // A folder three levels down that does not exist; the single prompt must name this folder.
    app.DataFolder = path(QStringLiteral("no/such/folder"));
    // Gives the save one entry, ID 1, to write.
    app.IpTable[0] = QStringLiteral("10.0.0.1");
    EXPECT_FALSE(SaveIpSettings(app));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(app.DataFolder));
}

#ifdef Q_OS_UNIX
// Caps the size of files this process may write, so a save fails part-way (root included).
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the cap returns an error to
    // the save instead of the signal ending the test process. Only the soft limit is changed, and
    // m_active records whether setrlimit accepted it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Keeps the old limits for the destructor to put back.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // The limit is restored before the old handler, so a default SIGXFSZ handler is never active
    // while the cap is still low.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

TEST_F(IpSettingsFileTest, FailedSaveLeavesThePreviousFileIntact)
{
    const QByteArray previous("<<<Ordalis: IP Settings>>>\nID=1;IP=10.0.0.1;\n");
    writeFile(filePath(), previous);
    // Slots 0 to 24, that is IDs 1 to 25, with addresses ending .1 to .25.
    for (std::size_t i = 0; i < 25; ++i)
        app.IpTable[i] = QStringLiteral("192.168.100.%1").arg(i + 1);
    bool saved = true;
    {
        // The limit lives only in this block, so readFile and the checks below run with the normal
        // size limit and handler back.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        saved = SaveIpSettings(app);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(filePath()), previous);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(filePath()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("IP_Default.txt")});
}
#endif

} // namespace
} // namespace ordalis::test
