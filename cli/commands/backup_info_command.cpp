// backup-info: the records of a back-up file as the back-up page lists them, or byte by byte.
#include "backup/backup_fields.h"
#include "backup/backup_file.h"
#include "cli_command.h"
#include "protocol/printable_text.h"
#include "rules/backup_list.h"

#include <cstdio>
#include <span>
#include <string>

namespace ordalis::cli {

namespace {

std::string hexByte(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Text fields are quoted, a quote inside escaped; bytes that are not printable ASCII show as \xHH.
std::string quotedField(const std::uint8_t* bytes, std::size_t size)
{
    std::string text = "\"";
    for (const char c : printableBytes(std::span(bytes, size))) {
        if (c == '"') {
            text += '\\';
        }
        text += c;
    }
    return text + "\"";
}

// Matrix and division pack X and Y in the two halves of the byte: hex shows them.
bool shownInHex(CommandCode code)
{
    return code == CommandCode("MAT") || code == CommandCode("DIV");
}

void printRecord(std::ostream& out, const BackupRecord& record, std::size_t position)
{
    out << position << "\tID=" << int(record.monitorId());
    for (const BackupField& field : kBackupFields) {
        out << '\t' << field.code.text() << '=';
        const std::uint8_t* bytes = record.bytes.data() + field.offset;
        if (field.size > 1) {
            out << quotedField(bytes, field.size);
        } else if (shownInHex(field.code)) {
            out << hexByte(*bytes);
        } else {
            out << int(*bytes);
        }
    }
    out << "\tCHK=" << hexByte(record.checkByte());
    if (!record.checkByteMatches(position)) {
        out << " (expected " << hexByte(record.checkByteFor(position)) << ")";
    }
    out << '\n';
}

// The page's list: a heading line, then one line per record, tab-separated. A cell holds no tab
// or line break: its outside bytes are escaped.
void printList(const CliContext& context, const BackupTable& table)
{
    const auto& columns = backupColumns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        context.out << (column ? "\t" : "") << columns[column].heading;
    }
    context.out << '\n';
    for (std::size_t position = 0; position < table.displayCount; ++position) {
        for (int column = 0; column < kBackupColumnCount; ++column) {
            context.out << (column ? "\t" : "")
                        << backupCell(table.records[position], column, context.modelRow).toStdString();
        }
        context.out << '\n';
    }
}

int backupInfo(const CliContext& context, const std::vector<std::string>& args)
{
    const bool raw = !args.empty() && args[0] == "--raw";
    if (args.size() != (raw ? 2u : 1u)) {
        return usageError(context, "backup-info takes [--raw] FILE");
    }
    const std::string& path = args.back();
    BackupTable table;
    const BackupLoadStatus status = LoadBackupFile(path, table);
    if (status == BackupLoadStatus::CouldNotOpen) {
        context.err << "File could not be opened!\n";
        return kExitFailed;
    }
    if (status == BackupLoadStatus::FormatError) {
        context.err << "File format error!\n";
        return kExitFailed;
    }
    // A check-byte failure still replaced the records: show what was read.
    if (raw) {
        for (std::size_t position = 0; position < table.displayCount; ++position) {
            printRecord(context.out, table.records[position], position);
        }
    } else {
        printList(context, table);
    }
    if (status == BackupLoadStatus::CheckByteError) {
        context.err << "File format error!\n";
        return kExitFailed;
    }
    return kExitOk;
}

const CommandRegistration registration {{"backup-info", "[--raw] FILE",
    "print a back-up file's records in the back-up page's 28 columns, tab-separated", &backupInfo,
    "  --raw   one line per record instead: its position, every field's raw value by command code and\n"
    "          the check byte, with the one expected when it differs\n"}};

} // namespace

} // namespace ordalis::cli
