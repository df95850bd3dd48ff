#pragma once

#include "backup/backup_record.h"

#include <QString>

#include <array>

namespace ordalis {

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

} // namespace ordalis
