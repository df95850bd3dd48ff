// Offline commands over the command catalogue.
#include "cli_command.h"
#include "protocol/command_catalogue.h"

#include <cctype>

namespace ordalis::cli {

namespace {

// Prints one tab-separated line per catalogue entry: its index, its code cell for the --model row,
// and its class tag.
int listCommands(const CliContext& context, const std::vector<std::string>& args)
{
    if (!args.empty()) {
        return usageError(context, "commands takes no arguments");
    }
    for (const CatalogueEntry& entry : kCommandCatalogue) {
        context.out << int(entry.index) << '\t' << catalogueCell(entry, context.modelRow) << '\t'
                    << commandClassTag(entry.commandClass) << '\n';
    }
    return kExitOk;
}

// Codes are matched in upper case, so "help pow" finds POW.
int showHelp(const CliContext& context, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return usageError(context, "help takes one command code");
    }
    // An upper-cased copy is used for the lookup, while the error message quotes the argument as
    // given.
    std::string text = args[0];
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto code = CommandCode::parse(text);
    // A code that does not parse and a code the catalogue lacks are reported alike, with exit 2,
    // but without the "Try --help" line that usageError adds.
    const CatalogueEntry* entry = code ? findCatalogueEntry(*code) : nullptr;
    if (!entry) {
        context.err << "ordalis-cli: " << quoted(args[0]) << " is not a command of the catalogue\n";
        return kExitUsage;
    }
    // The help text printed is the one for the --model row.
    context.out << helpTextForModel(*entry, context.modelRow) << '\n';
    return kExitOk;
}

// An empty usage leaves the usage line with nothing after the name.
const CommandRegistration commandsRegistration {{"commands", "",
    "list the command catalogue: index, code (--- when not offered), rw/r/w", &listCommands}};
const CommandRegistration helpRegistration {
    {"help", "CODE", "print the help text of a catalogue command", &showHelp}};

} // namespace

} // namespace ordalis::cli
