/*
 * Turns a back-up table into file bytes and back, and reads or writes those bytes on disk.
 * saveBackupBytes fills each record's check byte for its position before copying it out, so a save
 * always writes check bytes that match. loadBackupBytes checks length, magic and count before it
 * touches the table, then copies the records and checks each check byte. SaveBackupFile maps the
 * stage where replaceFile stopped to a save status. LoadBackupFile refuses anything but a regular
 * file and reads at most one byte more than the largest valid file.
 */
#include "backup/backup_file.h"

#include "backup/replace_file.h"

#include <algorithm>
#include <fstream>

namespace ordalis {

std::optional<std::vector<std::uint8_t>> saveBackupBytes(BackupTable& table)
{
    if (table.displayCount > BackupTable::kMaxDisplays) {
        return std::nullopt;
    }
    // The vector starts as the magic, so the count pushed next lands at kCountOffset (9);
    // reserving the whole size first keeps the record inserts from reallocating.
    std::vector<std::uint8_t> bytes(backupfile::kMagic.begin(), backupfile::kMagic.end());
    bytes.reserve(backupfile::fileSize(table.displayCount));
    bytes.push_back(table.displayCount);
    for (std::size_t position = 0; position < table.displayCount; ++position) {
        BackupRecord& record = table.records[position];
        // The check byte is filled for this position, the same position loadBackupBytes checks it
        // against.
        record.fillCheckByte(position);
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    }
    return bytes;
}

BackupLoadStatus loadBackupBytes(std::span<const std::uint8_t> bytes, BackupTable& table)
{
    // kMinSize is 10 plus one record, so the count byte at offset 9 exists. A count of 0 never
    // loads, because fileSize(0) is 10, which is below kMinSize.
    if (bytes.size() < backupfile::kMinSize) {
        return BackupLoadStatus::FormatError;
    }
    const std::uint8_t count = bytes[backupfile::kCountOffset];
    // The size must match the count exactly: count 3 needs 10 + 3 * kSize bytes, and one byte more
    // or less is a FormatError.
    if (!std::equal(backupfile::kMagic.begin(), backupfile::kMagic.end(), bytes.begin())
        || count > BackupTable::kMaxDisplays || bytes.size() != backupfile::fileSize(count)) {
        return BackupLoadStatus::FormatError;
    }

    table.displayCount = count;
    for (std::size_t position = 0; position < count; ++position) {
        // Record p starts at fileSize(p), that is, after the header and the p records before it.
        const auto from = bytes.subspan(backupfile::fileSize(position), BackupRecord::kSize);
        std::copy(from.begin(), from.end(), table.records[position].bytes.begin());
    }
    table.loaded = false;
    // The records are copied before they are checked, so checkByteMatches runs on the table's own
    // copies.
    for (std::size_t position = 0; position < count; ++position) {
        if (!table.records[position].checkByteMatches(position)) {
            return BackupLoadStatus::CheckByteError;
        }
    }
    table.loaded = true;
    return BackupLoadStatus::Loaded;
}

BackupSaveResult SaveBackupFile(const std::filesystem::path& path, BackupTable& table)
{
    const auto bytes = saveBackupBytes(table);
    if (!bytes) {
        // There are no records to write for such a count; nothing is written, and the cause is
        // given as PastEnd.
        return {BackupSaveStatus::WriteFailed, FileErrorCause::PastEnd, path};
    }
    const ReplaceFileResult written = replaceFile(path, *bytes);
    switch (written.stage) {
    case ReplaceFileResult::Stage::Done:
        return {BackupSaveStatus::Saved, FileErrorCause::None, path};
    case ReplaceFileResult::Stage::Create:
        return {BackupSaveStatus::CouldNotCreate, fileErrorCauseFromErrno(written.errnoValue), path};
    case ReplaceFileResult::Stage::Write:
        // The Write stage falls through to the WriteFailed return below.
        break;
    }
    return {BackupSaveStatus::WriteFailed, fileErrorCauseFromErrno(written.errnoValue), path};
}

BackupLoadStatus LoadBackupFile(const std::filesystem::path& path, BackupTable& table)
{
    // Opening a FIFO blocks until a writer comes, and a device may never end: only a regular
    // file (or a link to one) is a back-up file.
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined, such as one that does
    // not exist, also gives CouldNotOpen.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return BackupLoadStatus::CouldNotOpen;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return BackupLoadStatus::CouldNotOpen;
    }
    // No valid file is longer than 25 records; reading one byte more is enough to refuse a longer one.
    std::vector<std::uint8_t> bytes(backupfile::kMaxSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (in.bad()) {
        return BackupLoadStatus::CouldNotOpen; // a read error, or a folder put in its place meanwhile
    }
    // A short read sets eof and fail but not bad, and gcount keeps the bytes that did arrive. A
    // file longer than kMaxSize keeps kMaxSize + 1 bytes, which match no valid size, so it is a
    // FormatError.
    bytes.resize(std::size_t(in.gcount()));
    return loadBackupBytes(bytes, table);
}

} // namespace ordalis
