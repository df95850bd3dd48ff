/*
 * Runs the back-up operations: loading every display's settings, restoring them, and loading or
 * saving a back-up file, with each stage told to a BackupReport. The two display operations are
 * step tables that runBackupSequence drives. Each step function works on the shared BackupRun,
 * whose ids and values buffers are refilled by every read to all displays, and returns a pause, a
 * phase and, for the last write, a jump. Load checks who answers the power read and then reads
 * every back-up field into table.records. Restore checks that the wall matches the table and then
 * writes kRestoreWrites settings per record, in order.
 */
#include "rules/backup_operations.h"

#include "app/ctavrin_app.h"
#include "backup/backup_fields.h"
#include "backup/backup_file.h"
#include "link/command_exchange.h"
#include "platform/waiter.h"
#include "protocol/command_frame.h"

#include <algorithm>

namespace ordalis {

namespace {

constexpr CommandCode kPow("POW");
constexpr int kMaxReplies = 100;
constexpr std::uint8_t kMaxMonitorId = frame::kMaxMonitorId;
// 25 records make at most 25 × 24 = 600 write steps, so no write step reaches this number.
constexpr int kRestoreEndStep = 1000; // beyond the last write of 25 records

// Found at compile time; a code that findBackupField does not know gives offset 0.
constexpr std::uint8_t offsetOf(CommandCode code)
{
    const BackupField* field = findBackupField(code);
    return field ? field->offset : 0;
}

// clang-format off
constexpr std::array<RestoreWrite, kRestoreWrites> kWrites {{
    {"MIN", offsetOf("MIN"), 10}, {"SCM", offsetOf("SCM"), 10}, {"VWM", offsetOf("VWM"), 1000},
    {"CON", offsetOf("CON"), 10}, {"BRL", offsetOf("BRL"), 10}, {"SHA", offsetOf("SHA"), 10},
    {"HUE", offsetOf("HUE"), 10}, {"SAT", offsetOf("SAT"), 10}, {"GAC", offsetOf("GAC"), 10},
    {"CCT", offsetOf("CCT"), 1000}, {"USR", offsetOf("USR"), 10}, {"USG", offsetOf("USG"), 10},
    {"USB", offsetOf("USB"), 10}, {"UOR", offsetOf("UOR"), 10}, {"UOG", offsetOf("UOG"), 10},
    {"UOB", offsetOf("UOB"), 10}, {"BRI", offsetOf("BRI"), 10}, {"VWS", offsetOf("VWS"), 10},
    {"POD", offsetOf("POD"), 10}, {"POE", offsetOf("POE"), 10}, {"VDL", offsetOf("VDL"), 10},
    {"VWF", offsetOf("VWF"), 10}, {"MAT", offsetOf("MAT"), 10}, {"DIV", offsetOf("DIV"), 10},
}};
// clang-format on

QString withNumber(const char* format, int number)
{
    return QString::asprintf(format, number);
}

void running(BackupReport& report, const char* text)
{
    report.status({QString::fromLatin1(text), StatusColour::Running});
}

void failed(BackupReport& report, const QString& text)
{
    report.status({text, StatusColour::Failed});
}

void succeeded(BackupReport& report, const QString& text)
{
    report.status({text, StatusColour::Succeeded});
}

// A failure first named in the running colour, then as an error in red.
StepResult stopWith(BackupReport& report, const char* first, const QString& error)
{
    running(report, first);
    failed(report, error);
    // Period 0 with the Failed phase makes runBackupSequence return false at once.
    return {0, StepPhase::Failed};
}

// A read of code from every display into run.ids and run.values; nothing when the link failed.
std::optional<std::uint8_t> readAll(BackupRun& run, CommandCode code, int maxCount, int size)
{
    std::optional<std::uint8_t> count;
    {
        // Error boxes are off only for the exchange itself, not for the report calls after it.
        const ErrorBoxesOff quiet(run.app);
        count = CommandExchange(run.app).ReadAllDisplays(code, run.ids, run.values, maxCount, size);
    }
    // When the link fails, replies keeps the count of the read before.
    if (count)
        run.replies = *count;
    return count;
}

// Load, steps 1 to 7: who answers the power read, and are they all on and distinct.
StepResult searchDisplays(BackupRun& run, int)
{
    BackupReport& report = run.report;
    BackupTable& table = run.table;
    report.operation(QStringLiteral("Load Data From Display"));
    running(report, "Device searching...please wait");
    const std::optional<std::uint8_t> found = readAll(run, kPow, kMaxReplies, 1);
    // The progress shows read 1 of kLoadReads before the result is checked, so it appears even
    // when the link failed.
    report.progress(1, kLoadReads, kPow, 0);
    // A link failure returns before loaded is cleared, so a table loaded earlier keeps its flag
    // and saving keeps its state.
    if (!found) {
        failed(report, QStringLiteral("Error: Communication port fail!"));
        return {0, StepPhase::Failed};
    }
    const int n = *found;
    // From here on, any failure leaves loaded false, saving off and the list empty.
    table.loaded = false;
    report.enableSaving(false);
    report.status({withNumber("Please waiting ... (%d devices are found)", n), StatusColour::Running});
    report.clearList();
    if (n == 0) {
        failed(report, QStringLiteral("No devices are found!"));
        return {0, StepPhase::Failed};
    }
    if (n > int(BackupTable::kMaxDisplays))
        return stopWith(report, "The number of Display are over 25.",
            QStringLiteral("Error: The number of Display are over 25!"));

    table.displayCount = std::uint8_t(n);
    table.poweredOnCount = 0;
    // One slot for every uint8_t value, so any ID a reply carries can be marked.
    std::array<bool, 256> seen {};
    for (int i = 0; i < n; ++i) {
        const std::uint8_t id = run.ids[std::size_t(i)];
        // The ID is stored before the repeat check, so a repeat ends the step with the table
        // partly filled.
        table.records[std::size_t(i)].bytes[BackupRecord::kMonitorId] = id;
        if (seen[id])
            return stopWith(
                report, "Monitor ID is repeated.", withNumber("Error: Monitor ID ((%d) is repeated!", id));
        seen[id] = true;
        // Any nonzero power value counts as on; a single display that is off fails the load.
        if (run.values[std::size_t(i)] != 0)
            ++table.poweredOnCount;
    }
    if (table.poweredOnCount != n)
        return stopWith(
            report, "Please power on all displays.", QStringLiteral("Error: Please power on all displays!"));
    return {kPauseBeforeReadMs};
}

// Load, step 8: read step reads field step - 1 of every display.
StepResult readField(BackupRun& run, int step)
{
    // Step 1 reads kBackupFields[0]; the read steps map one to one onto the fields.
    const BackupField& field = kBackupFields[std::size_t(step - 1)];
    BackupTable& table = run.table;
    // After the search checks, poweredOnCount equals displayCount, so every display must answer
    // each read.
    const int expected = table.poweredOnCount;
    const std::optional<std::uint8_t> count = readAll(run, field.code, expected, field.size);
    run.report.progress(step + 1, kLoadReads, field.code, 0);
    // Fewer or more replies than expected fail the whole load, and the partly read table is never
    // marked loaded.
    if (!count || *count != expected)
        return stopWith(run.report, "Reading data fail.", QStringLiteral("Error: Reading data fail!"));
    // values holds field.size bytes per reply, back to back, so reply j is copied into records[j]
    // starting at field.offset.
    for (std::size_t j = 0; j < *count; ++j)
        std::copy_n(run.values.begin() + std::ptrdiff_t(j * field.size), field.size,
            table.records[j].bytes.begin() + field.offset);
    const bool last = step == int(kBackupFields.size());
    return last ? StepResult {0} : StepResult {kPauseBeforeReadMs};
}

// Load, step 9.
StepResult loadFinished(BackupRun& run, int)
{
    run.report.fillList();
    run.table.loaded = true;
    // replies is the count from the last field read, which here equals the number of displays.
    succeeded(run.report, withNumber("Load data finish (%d displays are found)", run.replies));
    run.report.enableSaving(true);
    return {0, StepPhase::Succeeded};
}

// Restore, step 8: the failure ending.
StepResult restoreFailed(BackupRun& run)
{
    run.report.message(QStringLiteral("Restore to display Fail !"), PromptIcon::Information);
    failed(run.report, withNumber("Error: Restore to display Fail in ID=%d", run.failedId));
    return {0, StepPhase::Failed};
}

// A refusal of the restore's checks: in the status line and in a box.
StepResult refuseRestore(BackupRun& run, const QString& text)
{
    failed(run.report, text);
    run.report.message(text, PromptIcon::Information);
    return {0, StepPhase::Failed};
}

// Restore, steps 2 to 6.
StepResult checkDisplays(BackupRun& run, int)
{
    BackupReport& report = run.report;
    const BackupTable& table = run.table;
    running(report, "Processing ...");
    report.operation(QStringLiteral("Restore Data To Dispaly"));
    // No record is being written yet: the failure ending names Monitor ID 0.
    run.failedId = 0;
    // An empty table fails without touching the link, and the failure names ID 0.
    if (table.displayCount == 0)
        return restoreFailed(run);
    const std::optional<std::uint8_t> found = readAll(run, kPow, kMaxReplies, 1);
    if (!found) {
        failed(report, QStringLiteral("Error: Communication port fail!"));
        return restoreFailed(run);
    }
    // The wall must answer with exactly as many displays as the table has records. Each position
    // must be on and hold its record's Monitor ID: a 2nd display answering as ID 7 while
    // records[1] holds 5 is refused as "2nd Display".
    if (*found != table.displayCount)
        return refuseRestore(run, withNumber("Error: Number of displays (%d) does not match!", *found));
    for (std::size_t i = 0; i < *found; ++i) {
        if (run.values[i] == 0)
            return refuseRestore(run, withNumber("Error: Display (ID=%d) does not power on!", run.ids[i]));
        if (run.ids[i] != table.records[i].monitorId())
            return refuseRestore(run,
                QStringLiteral("Error: Monitor ID (%1 Display) does not match!")
                    .arg(backuptext::ordinal(int(i))));
    }
    // A write to a Monitor ID that names no single display would reach every display: a record
    // with one is not written, and neither is any other.
    for (std::size_t i = 0; i < table.displayCount; ++i) {
        const std::uint8_t id = table.records[i].monitorId();
        if (id == 0 || id > kMaxMonitorId) {
            run.failedId = id;
            return restoreFailed(run);
        }
    }
    return {0};
}

// Restore, step 7: step s writes setting (s - 1) % 24 of record (s - 1) / 24.
StepResult writeSetting(BackupRun& run, int step)
{
    // With 24 writes per record, step 25 gives index 24, which is record 1, write 0 (MIN); step 48
    // gives record 1, write 23 (DIV).
    const int index = step - 1;
    const std::size_t position = std::size_t(index / kRestoreWrites);
    const RestoreWrite& write = kWrites[std::size_t(index % kRestoreWrites)];
    const BackupRecord& record = run.table.records[position];
    const std::uint8_t id = record.monitorId();
    // The value written is the record's byte at that write's offset, tried up to kRestoreAttempts
    // times.
    const bool ok = CommandExchange(run.app).WriteValueRetry(
        id, write.code, record.bytes[write.offset], kRestoreAttempts);
    // The progress counts writes over all records; for two displays, step 25 reports 25 of 48.
    run.report.progress(index + 1, run.table.displayCount * kRestoreWrites, write.code, id);
    if (!ok) {
        run.failedId = id;
        return restoreFailed(run);
    }
    const bool last = index + 1 == run.table.displayCount * kRestoreWrites;
    // The pause after a write comes from kWrites: 1000 after VWM and CCT, 10 after the rest. Only
    // the last write jumps to kRestoreEndStep, where restoreFinished ends the run.
    return {write.pauseMs, StepPhase::Continue, last ? kRestoreEndStep : -1};
}

StepResult restoreFinished(BackupRun& run, int)
{
    succeeded(run.report, QStringLiteral("Restore to display Finished !"));
    return {0, StepPhase::Succeeded};
}

// clang-format off
constexpr std::array<Step<BackupRun>, 3> kLoadSteps {{
    {0, "POW", &searchDisplays},
    {1, "read", &readField},
    {1 + int(kBackupFields.size()), "end", &loadFinished},
}};
constexpr std::array<Step<BackupRun>, 3> kRestoreSteps {{
    {0, "POW check", &checkDisplays},
    {1, "write", &writeSetting},
    {kRestoreEndStep, "end", &restoreFinished},
}};
// clang-format on

} // namespace

const std::array<RestoreWrite, kRestoreWrites>& restoreWrites()
{
    return kWrites;
}

StepTable<BackupRun> loadFromDisplaysSteps()
{
    return kLoadSteps;
}

StepTable<BackupRun> restoreSteps()
{
    return kRestoreSteps;
}

bool runBackupSequence(StepTable<BackupRun> steps, BackupRun& run)
{
    // Each sequence starts at step 0: the power read for a load, the checks for a restore.
    int counter = 0;
    for (;;) {
        const StepResult result = runStep(steps, counter, run, 0);
        if (result.phase != StepPhase::Continue)
            return result.phase == StepPhase::Succeeded;
        // Every step that continues is followed by a waiter pause, even a period of 0.
        run.app.services.waiter->pause(result.periodMs);
    }
}

bool LoadFromDisplays(CTavrinApp& app, BackupTable& table, BackupReport& report)
{
    BackupRun run {app, table, report};
    return runBackupSequence(loadFromDisplaysSteps(), run);
}

bool RestoreToDisplays(CTavrinApp& app, BackupTable& table, BackupReport& report)
{
    BackupRun run {app, table, report};
    return runBackupSequence(restoreSteps(), run);
}

void BeginLoadFromFile(BackupTable& table, BackupReport& report)
{
    table.loaded = false;
    report.enableSaving(false);
    report.clearList();
}

bool LoadFromFile(const QString& path, BackupTable& table, BackupReport& report)
{
    report.clearList();
    report.operation(QStringLiteral("Load Data From File: %1").arg(path));
    const BackupLoadStatus status = LoadBackupFile(path.toStdString(), table);
    // A check-byte error still fills the list with the records read; isFormatError decides whether
    // the load then fails.
    if (status == BackupLoadStatus::Loaded || status == BackupLoadStatus::CheckByteError)
        report.fillList();
    if (status == BackupLoadStatus::CouldNotOpen) {
        report.message(QStringLiteral("File could not be opened!"), PromptIcon::Stop);
        failed(report, QStringLiteral("Error: File could not be opened !"));
        return false;
    }
    if (isFormatError(status)) {
        report.message(QStringLiteral("File format error!"), PromptIcon::Stop);
        failed(report, QStringLiteral("Error: File format error!"));
        return false;
    }
    succeeded(report, QStringLiteral("Load Data from File OK!"));
    // Only a successful load turns saving on; a failure leaves it as BeginLoadFromFile set it.
    report.enableSaving(true);
    return true;
}

QString backupSavePath(const QString& chosen)
{
    // "wall.bin.old" is kept as it is; "wall" becomes "wall.bin".
    return chosen.contains(QLatin1String(".bin")) ? chosen : chosen + QLatin1String(".bin");
}

bool BackUpToFile(const QString& path, BackupTable& table, BackupReport& report)
{
    report.operation(QStringLiteral("Back Up Data To File: %1").arg(path));
    const BackupSaveResult result = SaveBackupFile(path.toStdString(), table);
    switch (result.status) {
    case BackupSaveStatus::Saved:
        report.message(QStringLiteral("Save Finished !"), PromptIcon::Information);
        succeeded(report, QStringLiteral("Save Finished !"));
        return true;
    case BackupSaveStatus::CouldNotCreate:
        // When the file could not be created, the box text is built from the cause and no status
        // line is set.
        report.message(QString::fromStdString(fileErrorMessage(int(result.cause), path.toStdString())),
            PromptIcon::Stop);
        return false;
    case BackupSaveStatus::WriteFailed:
        break;
    }
    // A failed write, and any status not handled above, ends here, with the cause shown as a
    // number.
    report.message(withNumber("File could not be opened %d", int(result.cause)), PromptIcon::Stop);
    failed(report, QStringLiteral("Error: File could not be opened !"));
    return false;
}

QString backuptext::ordinal(int position)
{
    if (position == 0)
        return QStringLiteral("1st");
    if (position == 1)
        return QStringLiteral("2nd");
    return QStringLiteral("%1th").arg(position + 1);
}

} // namespace ordalis
