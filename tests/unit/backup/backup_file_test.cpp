/*
 * Tests saving back-up tables to files and loading them back, against stored files in the test
 * data's backup folder and byte vectors from backup_vectors.h. Each test gets a new folder under
 * the system temporary folder. entries() lists that folder, to show that a save leaves no
 * temporary file behind. Load tests check the returned status and what becomes of displayCount.
 * Save tests check the status, the cause, the reported path, and that a failed save leaves
 * whatever stood at the path unchanged. FIFOs, effective user IDs and a file-size rlimit make this
 * file POSIX-only.
 */
#include "backup/backup_file.h"
#include "backup_vectors.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordalis {
namespace {

namespace fs = std::filesystem;
using testvectors::Bytes;

// Folder of the stored back-up files used as vectors.
const fs::path kDataDir = fs::path(ORDALIS_TEST_DATA_DIR) / "backup";

// Reads the whole file in binary. A path that cannot be opened gives an empty vector. The extra
// parentheses keep the first argument from being parsed as a function declaration.
Bytes readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates or truncates the file, then writes the bytes unchanged in binary mode.
void writeAll(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A private folder per test, removed afterwards.
class BackupFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A number from random_device makes the folder name differ between tests and runs.
        m_dir = fs::temp_directory_path() / ("ordalis-backup-" + std::to_string(std::random_device {}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions are added back first, because one test removes write permission from
        // the folder and remove_all could not delete its entries without it. The error_code forms
        // never throw from TearDown.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    // Names in the folder, to see that no temporary file was left behind.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted, so comparisons do not depend on the order in which the file system lists
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    // EXPECT rather than ASSERT, since ASSERT_* may only be used in functions returning void. On a
    // bad load the test goes on with whatever the table holds.
    static BackupTable loadedTable(const Bytes& file)
    {
        BackupTable table;
        EXPECT_EQ(loadBackupBytes(file, table), BackupLoadStatus::Loaded);
        return table;
    }

    fs::path m_dir;
};

// The stored 25-display wall must load with 25 records, the last having Monitor ID 25. Saved to a
// new path, it must give the same 1310 bytes, only that one file in the folder, and the same
// records when loaded again.
TEST_F(BackupFileTest, TwentyFiveDisplaysSaveAndLoadByteForByte)
{
    const Bytes wall = readAll(kDataDir / "wall_25.bin");
    // Size guard, so a damaged vector is reported here rather than as a byte mismatch further
    // down.
    ASSERT_EQ(wall.size(), 1310u);

    BackupTable table;
    ASSERT_EQ(LoadBackupFile(kDataDir / "wall_25.bin", table), BackupLoadStatus::Loaded);
    EXPECT_EQ(table.displayCount, 25);
    EXPECT_EQ(table.records[24].monitorId(), 25);

    const fs::path path = m_dir / "wall.bin";
    const BackupSaveResult saved = SaveBackupFile(path, table);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(readAll(path), wall);
    EXPECT_EQ(entries(), std::vector<std::string> {"wall.bin"});

    BackupTable again;
    EXPECT_EQ(LoadBackupFile(path, again), BackupLoadStatus::Loaded);
    EXPECT_EQ(again.records, table.records);
}

// 5000 bytes of 0xEE is longer than the new content, so the file must be cut to exactly the
// one-display vector rather than overwritten only at its start.
TEST_F(BackupFileTest, SaveReplacesAnEarlierFile)
{
    const fs::path path = m_dir / "b.bin";
    writeAll(path, Bytes(5000, 0xEE));
    BackupTable table = loadedTable(testvectors::kOneDisplay);
    ASSERT_TRUE(SaveBackupFile(path, table).ok());
    EXPECT_EQ(readAll(path), testvectors::kOneDisplay);
    EXPECT_EQ(entries(), std::vector<std::string> {"b.bin"});
}

// Every row starts with displayCount 7, to show which outcomes touch the count. A bad check byte
// still leaves the file's count (2). A path that cannot be opened, a folder, and a file of another
// format all leave 7.
TEST_F(BackupFileTest, LoadResultsFromFiles)
{
    struct Case
    {
        fs::path path;
        BackupLoadStatus status;
        std::uint8_t count; // after the load
    };
    const Case cases[] = {
        {kDataDir / "one_display.bin", BackupLoadStatus::Loaded, 1},
        {kDataDir / "bad_check.bin", BackupLoadStatus::CheckByteError, 2},
        {kDataDir / "missing.bin", BackupLoadStatus::CouldNotOpen, 7},
        {kDataDir, BackupLoadStatus::CouldNotOpen, 7},
        {kDataDir / "make_vectors.py", BackupLoadStatus::FormatError, 7},
    };
    for (const auto& c : cases) {
        BackupTable table;
        table.displayCount = 7;
        EXPECT_EQ(LoadBackupFile(c.path, table), c.status) << c.path;
        EXPECT_EQ(table.displayCount, c.count) << c.path;
    }
}

// One row: the name for PrintTo, a step that builds something in the test folder and returns the
// path to load, and the status expected.
struct NotAFileCase
{
    const char* name;
    std::function<fs::path(const fs::path& dir)> prepare; // returns the path to load
    BackupLoadStatus status;
};

void PrintTo(const NotAFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses EXPECT because it returns a value; after a failed mkfifo the test goes on with the path.
fs::path makeFifo(const fs::path& path)
{
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

class NotAFile : public BackupFileTest, public testing::WithParamInterface<NotAFileCase>
{
};

// A FIFO would block open() until some writer came: the load must refuse it without opening it.
// The load runs on a thread of its own so that a blocked open fails the test instead of hanging
// it; a writer then releases it.
TEST_P(NotAFile, IsRefusedAtOnce)
{
    const fs::path path = GetParam().prepare(m_dir);
    BackupTable table;
    table.displayCount = 7;
    // Path and table are captured by reference; both branches below wait for the thread before
    // they go out of scope.
    auto load = std::async(std::launch::async, [&] { return LoadBackupFile(path, table); });
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer opening the FIFO releases a reader blocked in open(), so the thread can end.
        std::ofstream writer(path);
        writer.close();
        load.wait();
        FAIL() << "the load blocked opening " << path;
    }
    EXPECT_EQ(load.get(), GetParam().status);
    // displayCount is checked only for refused rows; the LinkToAFile row loads and sets its own
    // count.
    if (GetParam().status == BackupLoadStatus::CouldNotOpen) {
        EXPECT_EQ(table.displayCount, 7);
    }
}

// A folder and /dev/zero, which never ends, are refused like the FIFO. A link is judged by its
// target: a link to a FIFO is refused, a link to a stored file loads.
INSTANTIATE_TEST_SUITE_P(Paths, NotAFile,
    testing::Values(NotAFileCase {"Fifo", [](const fs::path& dir) { return makeFifo(dir / "a.bin"); },
                        BackupLoadStatus::CouldNotOpen},
        NotAFileCase {"LinkToAFifo",
            [](const fs::path& dir) {
                // makeFifo returns its path, which becomes the link's target.
                fs::create_symlink(makeFifo(dir / "fifo"), dir / "a.bin");
                return dir / "a.bin";
            },
            BackupLoadStatus::CouldNotOpen},
        NotAFileCase {"Folder",
            [](const fs::path& dir) {
                fs::create_directory(dir / "a.bin");
                return dir / "a.bin";
            },
            BackupLoadStatus::CouldNotOpen},
        NotAFileCase {
            "Device", [](const fs::path&) { return fs::path("/dev/zero"); }, BackupLoadStatus::CouldNotOpen},
        NotAFileCase {"LinkToAFile",
            [](const fs::path& dir) {
                fs::create_symlink(kDataDir / "one_display.bin", dir / "a.bin");
                return dir / "a.bin";
            },
            BackupLoadStatus::Loaded}),
    test::rowName<NotAFileCase>);

// The 25-display vector padded with zeros to 1 MiB is a format error, and displayCount ends at 0.
TEST_F(BackupFileTest, LongFileIsAFormatError)
{
    Bytes file = readAll(kDataDir / "wall_25.bin");
    file.resize(1024 * 1024, 0);
    writeAll(m_dir / "long.bin", file);
    BackupTable table;
    EXPECT_EQ(LoadBackupFile(m_dir / "long.bin", table), BackupLoadStatus::FormatError);
    EXPECT_EQ(table.displayCount, 0);
}

// One row: a name for PrintTo, a step returning the path to save to, and the status and cause
// expected.
struct FailedSaveCase
{
    std::string name;
    std::function<fs::path(const fs::path& dir)> prepare; // returns the path to save to
    BackupSaveStatus status;
    FileErrorCause cause;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSave : public BackupFileTest, public testing::WithParamInterface<FailedSaveCase>
{
};

// Whatever stood at the path before (a file or a folder) is still there, unchanged, and no
// temporary file is left in the folder.
TEST_P(FailedSave, LeavesThePreviousFileIntact)
{
    const fs::path path = GetParam().prepare(m_dir);
    // State before the save, compared afterwards: whether anything was at the path, the bytes of a
    // regular file, and the folder's listing.
    const bool existed = fs::exists(path);
    const Bytes before = fs::is_regular_file(path) ? readAll(path) : Bytes {};
    const auto entriesBefore = entries();

    BackupTable table = loadedTable(readAll(kDataDir / "wall_25.bin"));
    const BackupSaveResult result = SaveBackupFile(path, table);

    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.cause, GetParam().cause);
    // The result must name the path it was asked to save to.
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(fs::exists(path), existed);
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(readAll(path), before);
    }
    EXPECT_EQ(entries(), entriesBefore);
}

// Causes expected: a missing folder gives NotFound; a folder at the path gives AccessDenied, empty
// or not; a path below a regular file gives BadPath; a name ending in a separator gives NotFound.
// Rows are named by index because gtest names may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Paths, FailedSave,
    testing::Values(FailedSaveCase {"missing folder",
                        [](const fs::path& dir) { return dir / "no such folder" / "a.bin"; },
                        BackupSaveStatus::CouldNotCreate, FileErrorCause::NotFound},
        FailedSaveCase {"path is a folder",
            [](const fs::path& dir) {
                fs::create_directory(dir / "a.bin");
                return dir / "a.bin";
            },
            BackupSaveStatus::CouldNotCreate, FileErrorCause::AccessDenied},
        FailedSaveCase {"path is a folder with files",
            [](const fs::path& dir) {
                fs::create_directory(dir / "a.bin");
                writeAll(dir / "a.bin" / "inside", testvectors::kOneDisplay);
                return dir / "a.bin";
            },
            BackupSaveStatus::CouldNotCreate, FileErrorCause::AccessDenied},
        FailedSaveCase {"path under a file",
            [](const fs::path& dir) {
                writeAll(dir / "plain", testvectors::kOneDisplay);
                return dir / "plain" / "a.bin";
            },
            BackupSaveStatus::CouldNotCreate, FileErrorCause::BadPath},
        FailedSaveCase {"name ends with a separator", [](const fs::path& dir) { return dir / "sub" / ""; },
            BackupSaveStatus::CouldNotCreate, FileErrorCause::NotFound}),
    [](const auto& row) { return std::to_string(row.index); });

TEST_F(BackupFileTest, SaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    // Root is not stopped by folder permissions, so the save would succeed.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    const fs::path path = m_dir / "old.bin";
    writeAll(path, testvectors::kOneDisplay);
    // Removes write permission for everyone from the folder, so no new entry can be created there;
    // TearDown adds the owner's permissions back.
    fs::permissions(m_dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);

    BackupTable table = loadedTable(readAll(kDataDir / "wall_25.bin"));
    const BackupSaveResult result = SaveBackupFile(path, table);
    EXPECT_EQ(result.status, BackupSaveStatus::CouldNotCreate);
    EXPECT_EQ(result.cause, FileErrorCause::AccessDenied);
    EXPECT_EQ(readAll(path), testvectors::kOneDisplay);
}

// A write that fails half-way (here: the process may not write files beyond 100 bytes) must not
// cost the last good back-up, which a delete-then-write save would already have removed.
TEST_F(BackupFileTest, WriteFailureKeepsTheOldFile)
{
    const fs::path path = m_dir / "old.bin";
    writeAll(path, testvectors::kOneDisplay);
    BackupTable table = loadedTable(readAll(kDataDir / "wall_25.bin"));

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so a write over the limit returns an error to the save instead of ending
    // the process; that error must come back as DiskFull.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BackupSaveResult result = SaveBackupFile(path, table);
    // Limit and handler are restored straight after the save, before any check, so readAll,
    // entries() and TearDown run unlimited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.status, BackupSaveStatus::WriteFailed);
    EXPECT_EQ(result.cause, FileErrorCause::DiskFull);
    EXPECT_EQ(readAll(path), testvectors::kOneDisplay);
    EXPECT_EQ(entries(), std::vector<std::string> {"old.bin"});
}

// A count of 26, above what the table holds, must be refused as WriteFailed with cause PastEnd,
// and the earlier file must keep its bytes.
TEST_F(BackupFileTest, CountAboveTheTableIsAWriteFailureAndWritesNothing)
{
    const fs::path path = m_dir / "old.bin";
    writeAll(path, testvectors::kOneDisplay);
    BackupTable table;
    table.displayCount = 26;
    const BackupSaveResult result = SaveBackupFile(path, table);
    EXPECT_EQ(result.status, BackupSaveStatus::WriteFailed);
    EXPECT_EQ(result.cause, FileErrorCause::PastEnd);
    EXPECT_EQ(readAll(path), testvectors::kOneDisplay);
}

} // namespace
} // namespace ordalis
