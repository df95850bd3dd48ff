/*
 * Keeps the table of command-line commands. Each CommandRegistration object, built during static
 * initialization, inserts its command in name order. Lookups, usage lines, usage errors and quoted
 * arguments all work from that table.
 */
#include "cli_command.h"

#include "protocol/printable_text.h"

#include <algorithm>

namespace ordalis::cli {

namespace {

std::vector<CliCommand>& registry()
{
    // A function-local static exists from its first call, so registrations from other files'
    // static initializers find it in whatever order the files initialize.
    static std::vector<CliCommand> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(const CliCommand& command)
{
    auto& commands = registry();
    // lower_bound keeps the names sorted; a repeated name goes before the earlier entry, so
    // findCommand meets the newer one first.
    const auto at = std::lower_bound(commands.begin(), commands.end(), command,
        [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    commands.insert(at, command);
}

const std::vector<CliCommand>& registeredCommands()
{
    return registry();
}

const CliCommand* findCommand(std::string_view name)
{
    for (const CliCommand& command : registry()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

std::string commandUsageLine(const CliCommand& command)
{
    std::string line
        = command.takesLink ? "Usage: ordalis-cli [OPTIONS] " : "Usage: ordalis-cli [--model ROW] ";
    line += command.name;
    if (!command.usage.empty()) {
        line += ' ';
        line += command.usage;
    }
    return line;
}

int usageError(const CliContext& context, std::string_view message)
{
    context.err << "ordalis-cli: " << message << "\nTry 'ordalis-cli --help'.\n";
    return kExitUsage;
}

std::string quoted(std::string_view text)
{
    return "'" + printableBytes(text) + "'";
}

} // namespace ordalis::cli
