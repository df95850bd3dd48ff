#pragma once

#include "backup/backup_record.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ordalis {

struct BackupTable;

// The back-up list's columns, shared by the page and ordalis-cli backup-info: a heading, a width
// in dialog units, and the text a record gives in it.
struct BackupColumn
{
    const char* heading;
    int width;
};

inline constexpr int kBackupColumnCount = 28;

const std::array<BackupColumn, kBackupColumnCount>& backupColumns();

// The cell of a record in a column; the input name depends on the "Display Model" row.
QString backupCell(const BackupRecord& record, int column, int modelRow);

// What differs between a back-up (from a file) and the wall (as loaded from it), in the list's
// texts: records pair up when the same position holds the same Monitor ID; each differing cell
// gives "ID 3  Brightness  50 -> 62" (the file's text first), a record without its pair
// "ID 4  missing on the wall" or "ID 4  missing in the file". From column firstColumn on:
// 1 compares serial number and model name too, 3 only the settings a restore writes.
QStringList backupDifferences(
    const BackupTable& file, const BackupTable& wall, int modelRow, int firstColumn);

} // namespace ordalis
