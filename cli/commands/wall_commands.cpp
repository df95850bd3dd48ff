// Wall-wide commands: power, auto setup, status and discovery, on the same core and timing as
// the program's dialogs.
#include "cli_command.h"
#include "link/lan_link.h"
#include "online_session.h"
#include "rules/auto_setup_steps.h"
#include "rules/display_search.h"
#include "rules/display_status_reader.h"
#include "rules/probe_search.h"

#include <QString>

#include <algorithm>
#include <array>
#include <functional>

namespace ordalis::cli {

namespace {

constexpr CommandCode kPow("POW");
// Monitor ID 0 addresses every display at once.
constexpr std::uint8_t kAllDisplays = 0;

int power(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{}, {"--wait"}}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 1 || (options.positional[0] != "on" && options.positional[0] != "off")) {
        return usageError(context, "power takes on or off");
    }
    OnlineSession session(context, options);
    session.connect();
    const bool on = options.positional[0] == "on";
    // POW 1 switches on and 0 off, always to every display, so checkReached is told the write was
    // broadcast.
    if (!session.exchange().WriteValue(kAllDisplays, kPow, on ? 1 : 0)) {
        return session.failed();
    }
    if (const int reached = session.checkReached(true); reached != kExitOk) {
        return reached;
    }
    // With --wait the matching power operation runs its ticks; progress is ignored and only a
    // failure changes the exit code.
    if (options.has("--wait")
        && !runTicks(session, on ? powerOnOperation() : powerOffOperation(), [](int, int, bool) {})) {
        return kExitFailed;
    }
    return kExitOk;
}

int autoSetup(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{}, {"--sort-only"}}, options)) {
        return kExitUsage;
    }
    if (!options.positional.empty()) {
        return usageError(context, "auto-setup takes only --sort-only");
    }
    const bool sortOnly = options.has("--sort-only");
    OnlineSession session(context, options);
    session.connect();
    CTavrinApp& app = session.app();
    // The mode is stored in the app before runTicks, so it is in place for the whole run.
    app.PendingPowerAction = sortOnly ? AutoSetupSteps::kSortOnly : AutoSetupSteps::kFullAutoSetup;
    const bool ok = runTicks(
        session, AutoSetupSteps::operation(options.kind, sortOnly), [&](int tick, int step, bool failed) {
            // std::endl flushes each tick's line so progress appears while the run continues.
            context.out << "tick " << tick << ": step " << step << (failed ? " failed" : "") << std::endl;
        });
    // LastErrorText is printed only for a failed run and only when set; the outcome text is
    // printed either way.
    if (!ok && !app.LastErrorText.isEmpty()) {
        context.err << shownText(app.LastErrorText) << '\n';
    }
    context.out << shownText(AutoSetupSteps::outcomeText(sortOnly, ok)) << '\n';
    return ok ? kExitOk : kExitFailed;
}

// Prints a heading line, then each row with reader.columnCount() cells, all tab-separated; the
// flush puts each table out at once under --watch.
void printTable(const CliContext& context, int modelRow, const DisplayStatusReader& reader)
{
    const QStringList headings = DisplayStatusReader::headings(modelRow);
    for (qsizetype column = 0; column < headings.size(); ++column) {
        context.out << (column ? "\t" : "") << shownText(headings[column]);
    }
    context.out << '\n';
    for (const DisplayStatusReader::Row& row : reader.rows()) {
        for (int column = 0; column < reader.columnCount(); ++column) {
            context.out << (column ? "\t" : "") << shownText(row[std::size_t(column)]);
        }
        context.out << '\n';
    }
    context.out.flush();
}

// The readings of this pass that a display found did not answer: a line per display, in the
// table's order, naming the columns left empty.
std::vector<std::string> missingReadings(int modelRow, const DisplayStatusReader& reader)
{
    // A display may fill several rows, so named keeps one line per ID, placed at its first row;
    // row[0] is taken as the ID, and missed readings whose column lies past the headings are
    // skipped.
    const QStringList headings = DisplayStatusReader::headings(modelRow);
    std::vector<std::string> lines;
    std::vector<std::uint8_t> named;
    for (const DisplayStatusReader::Row& row : reader.rows()) {
        const std::uint8_t id = std::uint8_t(row[0].toInt());
        if (std::find(named.begin(), named.end(), id) != named.end()) {
            continue;
        }
        named.push_back(id);
        QStringList missing;
        for (const DisplayStatusReader::MissedReading& missed : reader.missedReadings()) {
            if (missed.monitorId == id && missed.column < headings.size()) {
                missing.append(headings[missed.column]);
            }
        }
        // A display that answered every reading gets no line; for example, display 3 missing two
        // columns gives "no A, B reading from display 3".
        if (!missing.isEmpty()) {
            lines.push_back("no " + shownText(missing.join(QStringLiteral(", "))) + " reading from display "
                + std::to_string(id));
        }
    }
    return lines;
}

int status(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{}, {"--watch"}}, options)) {
        return kExitUsage;
    }
    if (!options.positional.empty()) {
        return usageError(context, "status takes only --watch");
    }
    const bool watch = options.has("--watch");
    OnlineSession session(context, options);
    session.connect();
    DisplayStatusReader reader(session.app());
    reader.statusChanged = [&](const QString& line) { context.err << shownText(line) << std::endl; };
    // The first pause comes before detect; if detect fails, whatever table the reader holds is
    // still printed and the command fails.
    session.pause(DisplayStatusReader::kStartPeriodMs);
    if (!reader.detect()) {
        printTable(context, options.modelRow, reader);
        return kExitFailed;
    }
    // One pass over every reading, as the dialog's timer takes them. A rest follows a pass (or
    // a power reading that found nobody on); --watch keeps cycling and prints at every rest.
    for (int period = DisplayStatusReader::kStartPeriodMs;;) {
        session.pause(period);
        // readStep returns the pause before the next reading; kBetweenReadingsMs means the pass
        // goes on, any other value is a rest that ends it.
        period = reader.readStep();
        if (period == DisplayStatusReader::kBetweenReadingsMs) {
            continue;
        }
        printTable(context, options.modelRow, reader);
        const std::vector<std::string> missing = missingReadings(options.modelRow, reader);
        for (const std::string& line : missing) {
            context.err << "ordalis-cli: " << line << std::endl;
        }
        // Without --watch the first pass ends the command, which succeeds only if no reading was
        // missed.
        if (!watch) {
            return missing.empty() ? kExitOk : kExitFailed;
        }
    }
}

// "A.B.C.D,..." of dotted IPv4 addresses.
bool parseAddressList(const std::string& text, QStringList& addresses)
{
    // Splits on commas; every part must be a valid address, and an empty text yields one empty
    // part that must pass the same check.
    addresses = QString::fromStdString(text).split(QLatin1Char(','));
    for (const QString& address : addresses) {
        if (!LanLink::IsValidIpAddress(address)) {
            return false;
        }
    }
    return true;
}

// Parses its own arguments instead of parseOnlineOptions: the name is the text before any '=',
// only three names are accepted, and each needs a value.
int discover(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    int port = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = args[i].substr(0, args[i].find('='));
        if (name != "--lan-type" && name != "--port" && name != "--local") {
            return usageError(
                context, "discover takes --lan-type usr|build-in, --port PORT and --local ADDRESS,...");
        }
        const std::optional<std::string> given = takeOptionValue(args, i);
        if (!given) {
            return usageError(context, name + " needs a value");
        }
        const std::string& value = *given;
        if (name == "--lan-type") {
            if (value != "usr" && value != "build-in") {
                return usageError(context, "--lan-type is usr or build-in, not " + quoted(value));
            }
            options.usrModule = value == "usr";
        } else if (name == "--port") {
            if (!parseNumber(value, 1, 65535, port)) {
                return usageError(context, "--port takes 1-65535, not " + quoted(value));
            }
        } else if (!parseAddressList(value, options.localAddresses)) {
            return usageError(
                context, "--local takes dotted IPv4 addresses separated by commas, not " + quoted(value));
        }
    }
    options.modelRow = context.modelRow;
    // A given port is the telnet port only for build-in modules; for usr it is the UDP port used
    // below.
    if (port != 0 && !options.usrModule) {
        options.telnetPort = port;
    }
    OnlineSession session(context, options);
    std::array<QString, LanLink::kMaxLocalAddresses> local;
    // GetLocalAddresses fills the array and returns how many entries it used; only those enter the
    // list.
    const QStringList addresses(
        local.begin(), local.begin() + LanLink(session.app()).GetLocalAddresses(local));
    // usr modules are searched by broadcast targets, build-in by network prefixes; no local
    // network at all is a failure.
    const QStringList networks = options.usrModule ? UdpDisplaySearch::broadcastTargets(addresses)
                                                   : TcpProbeSearch::networkPrefixes(addresses);
    if (networks.isEmpty()) {
        return session.failed("no local IPv4 network to search");
    }
    std::vector<IPSearch> found;
    if (options.usrModule) {
        // The same port is used on both sides of the UDP search, the default when --port was not
        // given.
        const std::uint16_t udpPort = port != 0 ? std::uint16_t(port) : UdpDisplaySearch::kPort;
        UdpDisplaySearch(session.app(), udpPort, udpPort).run([&](const IPSearch& record) {
            found.push_back(record);
        });
    } else {
        found = TcpProbeSearch(session.app()).run();
    }
    // Name and address are what the modules sent.
    for (const IPSearch& record : found) {
        context.out << shownText(record.first) << '\t' << shownText(record.second) << '\n';
    }
    // The search tells of a network it could not search only in a message box.
    if (session.prompts().shown() > 0) {
        // Any prompt shown fails the command, though the modules found have already been printed.
        return session.failed("the search could not be made on every network");
    }
    return kExitOk;
}

// Only discover's registration lacks the trailing true that the other three carry.
const CommandRegistration registrations[] = {
    CommandRegistration {{"power", "on|off LINK [--wait]", "power every display on or off", &power,
        "  --wait                      then wait the five seconds the displays need\n", true}},
    CommandRegistration {{"auto-setup", "LINK [--sort-only]",
        "number the displays along the chain, give them the wall's matrix and division; a line a tick",
        &autoSetup, "  --sort-only                 only number the displays (Monitor ID auto sort)\n", true}},
    CommandRegistration {{"status", "LINK [--watch]",
        "read every display's status once: a header and one tab-separated row per display", &status,
        "  --watch                     keep reading as the status dialog does, a table at every rest\n",
        true}},
    CommandRegistration {{"discover", "[--lan-type usr|build-in] [--port PORT] [--local ADDRESS,...]",
        "search the local /24 networks for LAN modules; a line per module: name, address", &discover,
        "  --lan-type usr|build-in     usr: the modules' UDP assistant search; build-in (default): ask\n"
        "                              the module port of every address for its first display's model\n"
        "  --port PORT                 build-in: the modules' telnet port (default 23); usr: the\n"
        "                              assistant's UDP port (default 48899)\n"
        "  --local ADDRESS,...         search the networks of these addresses, not of this computer's\n"}},
};

} // namespace

} // namespace ordalis::cli
