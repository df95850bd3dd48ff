#pragma once

#include "backup/backup_table.h"
#include "platform/prompts.h"
#include "protocol/command_code.h"
#include "rules/send_with_status.h"
#include "rules/step_sequence.h"

#include <QString>

#include <array>
#include <cstdint>

namespace ordalis {

class CTavrinApp;

// What a back-up operation tells its front end as it goes: the page shows it in its controls,
// ordalis-cli on stderr. Each call comes before the exchange that follows it blocks.
class BackupReport
{
public:
    virtual void operation(const QString& text) = 0; // the operation line
    virtual void status(const StatusLine& line) = 0; // the status line
    virtual void message(const QString& text, PromptIcon icon) = 0; // a message box
    virtual void clearList() = 0;
    virtual void fillList() = 0; // from the table's first displayCount records
    virtual void enableSaving(bool enabled) = 0; // "Back Up Data To File" and "Restore Data To Displays"
    // done of total reads (load) or writes (restore) have been made; code is the one just made.
    virtual void progress(int done, int total, CommandCode code, std::uint8_t monitorId) = 0;

protected:
    ~BackupReport() = default;
};

// One setting the restore writes, with the pause that follows it.
struct RestoreWrite
{
    CommandCode code;
    std::uint8_t offset; // in the record
    int pauseMs;
};

inline constexpr int kRestoreWrites = 24;
const std::array<RestoreWrite, kRestoreWrites>& restoreWrites();

// The load reads the power and then every field with a command code, each read after a pause.
inline constexpr int kLoadReads = 27;
inline constexpr int kPauseBeforeReadMs = 10;
inline constexpr int kRestoreAttempts = 3;

// What an operation works with while it runs on the step runner.
struct BackupRun
{
    CTavrinApp& app;
    BackupTable& table;
    BackupReport& report;
    std::array<std::uint8_t, 100> ids {};
    std::array<std::uint8_t, 100 * 13> values {};
    std::uint8_t replies = 0; // of the last read to all
    std::uint8_t failedId = 0; // the Monitor ID the restore's failure ending names
};

// The steps of the two operations that talk to the displays, for the step runner.
StepTable<BackupRun> loadFromDisplaysSteps();
StepTable<BackupRun> restoreSteps();

// Runs a sequence to its end, each step's period as a pause through the waiter. True on success.
bool runBackupSequence(StepTable<BackupRun> steps, BackupRun& run);

// Load from displays: the power read, the checks, then every field of every display.
bool LoadFromDisplays(CTavrinApp& app, BackupTable& table, BackupReport& report);
// Restore to displays, once the operator has said yes: the power check, then every record's
// writes in order; the first write that fails all its attempts ends it.
bool RestoreToDisplays(CTavrinApp& app, BackupTable& table, BackupReport& report);

// Before the file chooser of a load from file.
void BeginLoadFromFile(BackupTable& table, BackupReport& report);
// Load from file, once a path was chosen.
bool LoadFromFile(const QString& path, BackupTable& table, BackupReport& report);
// The path a back-up is saved to: ".bin" appended unless it holds ".bin" anywhere.
QString backupSavePath(const QString& chosen);
// Back up to file, to a path backupSavePath gave.
bool BackUpToFile(const QString& path, BackupTable& table, BackupReport& report);

// The texts the operations and their front ends show.
namespace backuptext {
inline constexpr const char* kRestoreQuestion = "Are you sure?";
inline constexpr const char* kRestoreCaption = "Restore Data to Dispaly";
inline constexpr const char* kChooserFilter = "Binary Files (*.bin);;All Files (*.*)";
// "1st", "2nd", then "%dth": the third display is the 3th.
QString ordinal(int position);
} // namespace backuptext

} // namespace ordalis
