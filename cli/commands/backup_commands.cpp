// backup, restore and diff: the back-up page's operations from a script, over the same rules.
#include "backup/backup_file.h"
#include "cli_command.h"
#include "online_session.h"
#include "rules/backup_list.h"
#include "rules/backup_operations.h"

#include <QString>

#include <iostream>
#include <string>
#include <unistd.h>

namespace ordalis::cli {

namespace {

// The operations' texts and progress on stderr, one line each; a box whose text the status
// line repeats is not printed twice.
class StderrReport final : public BackupReport
{
public:
    explicit StderrReport(std::ostream& err) : m_err(err) { }

    // Texts, status lines and boxes all pass through line(), so a status that repeats the box just
    // shown is dropped.
    void operation(const QString& text) override { line(text); }
    void status(const StatusLine& status) override { line(status.text); }
    void message(const QString& text, PromptIcon) override { line(text); }
    void clearList() override { }
    void fillList() override { }
    void enableSaving(bool) override { }
    // A total of kLoadReads marks a load. Any other total is a restore of kRestoreWrites writes
    // per display, with done counting from 1 across the whole operation.
    void progress(int done, int total, CommandCode code, std::uint8_t monitorId) override
    {
        // Step 1 is the power read and prints nothing; step 2 prints "read 1 of" kLoadReads - 1.
        if (total == kLoadReads) {
            // The power read finds the displays; the settings follow, one read each.
            if (done > 1)
                m_err << "read " << done - 1 << " of " << total - 1 << ": " << code.text() << '\n';
            return;
        }
        // E.g. done = kRestoreWrites + 1 is write 1 of display 2, so that display's ID line is
        // printed first.
        const int write = (done - 1) % kRestoreWrites + 1;
        if (write == 1)
            m_err << "display " << (done - 1) / kRestoreWrites + 1 << " of " << total / kRestoreWrites
                  << ": ID " << int(monitorId) << '\n';
        m_err << "write " << write << " of " << kRestoreWrites << ": " << code.text() << '\n';
    }

private:
    void line(const QString& text)
    {
        // Only the text just before is compared; the same text after another line prints again.
        if (text == m_last)
            return;
        m_last = text;
        m_err << shownText(text) << '\n';
    }

    std::ostream& m_err;
    QString m_last;
};

// On any count but one it prints the usage error itself, and the caller only returns kExitUsage.
bool onePath(const CliContext& context, const OnlineOptions& options, const char* command)
{
    if (options.positional.size() != 1) {
        usageError(context, std::string(command) + " takes one FILE");
        return false;
    }
    return true;
}

QString pathOf(const std::string& text)
{
    // The argument's bytes are read in the locale's encoding, as the shell passed them.
    return QString::fromLocal8Bit(text.c_str());
}

// "Are you sure?" on a terminal; false without one.
bool confirmed(const CliContext& context)
{
    // Without a terminal on stdin nothing is read: the restore is refused and --yes is named. The
    // question goes to stderr, leaving stdout for the differences.
    if (!::isatty(STDIN_FILENO)) {
        context.err << "ordalis-cli: restore asks \"" << backuptext::kRestoreQuestion
                    << "\" on a terminal; without one, give --yes\n";
        return false;
    }
    context.err << backuptext::kRestoreQuestion << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only "y", "Y" or "yes" accepts; an empty line, end of input or "YES" declines.
    return answer == "y" || answer == "Y" || answer == "yes";
}

int printDifferences(const CliContext& context, const QStringList& lines)
{
    for (const QString& line : lines)
        context.out << shownText(line) << '\n';
    // Gives 0 when no line was printed and 1 when any was, so a script can test the result.
    return lines.isEmpty() ? kExitOk : kExitFailed;
}

int backup(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {}, options)) {
        return kExitUsage;
    }
    if (!onePath(context, options, "backup")) {
        return kExitUsage;
    }
    OnlineSession session(context, options);
    session.connect();
    StderrReport report(context.err);
    BackupTable table;
    // The file is written only after the load succeeds; a failed load leaves it untouched.
    if (!LoadFromDisplays(session.app(), table, report)) {
        return kExitFailed;
    }
    return BackUpToFile(backupSavePath(pathOf(options.positional[0])), table, report) ? kExitOk : kExitFailed;
}

int restore(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    // Besides the link options, restore accepts the flags --yes and --verify.
    if (!parseOnlineOptions(context, args, {{}, {"--yes", "--verify"}}, options)) {
        return kExitUsage;
    }
    if (!onePath(context, options, "restore")) {
        return kExitUsage;
    }
    StderrReport report(context.err);
    BackupTable file;
    BeginLoadFromFile(file, report);
    // The file is read and the answer taken before connecting, so a bad file or a "no" never opens
    // the link.
    if (!LoadFromFile(pathOf(options.positional[0]), file, report)) {
        return kExitFailed;
    }
    if (!options.has("--yes") && !confirmed(context)) {
        return kExitFailed;
    }
    OnlineSession session(context, options);
    session.connect();
    if (!RestoreToDisplays(session.app(), file, report)) {
        return kExitFailed;
    }
    if (!options.has("--verify")) {
        return kExitOk;
    }
    // Every restored setting read back: the serial number and model name are not written.
    BackupTable wall;
    // The wall is read into a table of its own, so the file's records stay as read for the
    // comparison.
    if (!LoadFromDisplays(session.app(), wall, report)) {
        return kExitFailed;
    }
    // Columns before 3 are left out of the comparison.
    constexpr int kFirstRestoredColumn = 3;
    return printDifferences(context, backupDifferences(file, wall, context.modelRow, kFirstRestoredColumn));
}

int diff(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {}, options)) {
        return kExitUsage;
    }
    if (!onePath(context, options, "diff")) {
        return kExitUsage;
    }
    StderrReport report(context.err);
    BackupTable file;
    if (!LoadFromFile(pathOf(options.positional[0]), file, report)) {
        return kExitFailed;
    }
    // Like restore, diff reads the file before it connects.
    OnlineSession session(context, options);
    session.connect();
    BackupTable wall;
    if (!LoadFromDisplays(session.app(), wall, report)) {
        return kExitFailed;
    }
    // Every column after the display ID is compared, including those the restore check skips.
    constexpr int kFirstColumnAfterId = 1;
    return printDifferences(context, backupDifferences(file, wall, context.modelRow, kFirstColumnAfterId));
}

// The final true marks each of these commands as taking the connection and wall options.
const CommandRegistration backupRegistration {{"backup", "FILE LINK",
    "read every display's settings and save them to a back-up file", &backup, "", true}};
const CommandRegistration restoreRegistration {{"restore", "FILE LINK [--yes] [--verify]",
    "write a back-up file's settings back to the displays", &restore,
    "  --yes      restore without asking \"Are you sure?\" (needed without a terminal)\n"
    "  --verify   read every restored setting back and list each display and field that differs\n"
    "             from the file; exit 1 if any does\n",
    true}};
const CommandRegistration diffRegistration {{"diff", "FILE LINK",
    "compare the wall with a back-up file, one line per differing field", &diff, "", true}};

} // namespace

} // namespace ordalis::cli
