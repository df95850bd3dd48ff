// Online commands: one exchange with the displays, exactly as a page makes it.
#include "cli_command.h"
#include "online_session.h"
#include "protocol/command_frame.h"
#include "protocol/page_commands.h"

#include <cctype>
#include <charconv>

namespace ordalis::cli {

namespace {

constexpr std::uint8_t kMaxMonitorId = frame::kMaxMonitorId;
constexpr int kDefaultListenMs = 500;

bool parseCode(const CliContext& context, const std::string& text, CommandCode& code)
{
    std::string upper = text;
    for (char& c : upper) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (const auto parsed = CommandCode::parse(upper)) {
        code = *parsed;
        return true;
    }
    usageError(context, "CODE is three letters, not " + quoted(text));
    return false;
}

bool parseByte(
    const CliContext& context, const std::string& what, const std::string& text, std::uint8_t& byte)
{
    int value = 0;
    if (!parseNumber(text, 0, 255, value)) {
        usageError(context, what + " is 0-255 or 0xNN, not " + quoted(text));
        return false;
    }
    byte = std::uint8_t(value);
    return true;
}

bool parseCount(const CliContext& context, const OnlineOptions& options, const std::string& name, int low,
    int high, int fallback, int& value)
{
    const std::optional<std::string> text = options.option(name);
    value = fallback;
    if (text && !parseNumber(*text, low, high, value)) {
        usageError(context,
            name + " takes " + std::to_string(low) + "-" + std::to_string(high) + ", not " + quoted(*text));
        return false;
    }
    return true;
}

int writeCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{}, {"--json"}}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 3) {
        return usageError(context, "write takes TARGET CODE VALUE");
    }
    std::uint8_t target = 0;
    CommandCode code;
    std::uint8_t value = 0;
    if (!parseTarget(context, options.positional[0], target)
        || !parseCode(context, options.positional[1], code)
        || !parseByte(context, "VALUE", options.positional[2], value)) {
        return kExitUsage;
    }
    OnlineSession session(context, options);
    session.connect();
    if (!session.exchange().WriteValue(target, code, value)) {
        return session.failed();
    }
    if (const int reached = session.checkReached(goesToEveryDisplay(target)); reached != kExitOk) {
        return reached;
    }
    if (options.json) {
        context.out << "{\"ok\":true}\n";
    }
    return kExitOk;
}

int readCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{}, {"--json"}}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 2) {
        return usageError(context, "read takes TARGET CODE");
    }
    std::uint8_t target = 0;
    CommandCode code;
    if (!parseTarget(context, options.positional[0], target)
        || !parseCode(context, options.positional[1], code)) {
        return kExitUsage;
    }
    OnlineSession session(context, options);
    session.connect();
    std::uint8_t value = 0;
    if (!session.exchange().ReadValue(target, code, value)) {
        return session.failed();
    }
    if (options.json) {
        context.out << "{\"ok\":true,\"value\":" << int(value) << "}\n";
    } else {
        context.out << int(value) << '\n';
    }
    return kExitOk;
}

std::string valueBytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " value byte" : " value bytes");
}

int readAllCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{"--max", "--size"}, {"--json"}}, options)) {
        return kExitUsage;
    }
    if (options.positional.size() != 1) {
        return usageError(context, "read-all takes CODE");
    }
    CommandCode code;
    int maxCount = 0;
    int size = 0;
    if (!parseCode(context, options.positional[0], code)
        || !parseCount(context, options, "--max", 1, 254, 100, maxCount)
        || !parseCount(context, options, "--size", 1, 255, int(replyValueLength(code)), size)) {
        return kExitUsage;
    }
    OnlineSession session(context, options);
    // The replies are taken apart by their length: another length than the code's own would
    // read the bytes of one reply as parts of two, or a reply as noise.
    const std::size_t most = session.exchange().MaxValueLength();
    const std::size_t length = replyValueLength(code);
    if (std::size_t(size) > most) {
        return usageError(context,
            "--size " + std::to_string(size) + ": a reply over this link carries at most "
                + valueBytes(most));
    }
    if (std::size_t(size) != length) {
        return usageError(context,
            "--size " + std::to_string(size) + ": a " + code.text() + " reply carries " + valueBytes(length));
    }
    session.connect();
    std::vector<std::uint8_t> ids(static_cast<std::size_t>(maxCount));
    std::vector<std::uint8_t> values(static_cast<std::size_t>(maxCount * size));
    const std::optional<std::uint8_t> replies
        = session.exchange().ReadAllDisplays(code, ids, values, maxCount, size);
    if (!replies) {
        return session.failed();
    }
    const int count = *replies;
    if (count == 0) {
        return session.failed("no display replied to " + code.text());
    }
    if (options.json) {
        context.out << "{\"ok\":true,\"replies\":[";
    }
    for (int i = 0; i < count; ++i) {
        const std::string bytes = hexBytes(values.data() + std::size_t(i * size), std::size_t(size));
        if (options.json) {
            context.out << (i ? "," : "") << "{\"id\":" << int(ids[std::size_t(i)])
                        << ",\"value\":" << jsonString(bytes) << "}";
        } else {
            context.out << int(ids[std::size_t(i)]) << ' ' << bytes << '\n';
        }
    }
    if (options.json) {
        context.out << "]}\n";
    }
    return kExitOk;
}

int sendCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    if (!parseOnlineOptions(context, args, {{"--listen"}, {"--json"}}, options)) {
        return kExitUsage;
    }
    std::vector<std::uint8_t> frame;
    for (const std::string& word : options.positional) {
        if (word.size() % 2 != 0) {
            return usageError(context, "HEXBYTES are pairs of hex digits, not " + quoted(word));
        }
        for (std::size_t i = 0; i < word.size(); i += 2) {
            int byte = 0;
            const auto [ptr, ec] = std::from_chars(word.data() + i, word.data() + i + 2, byte, 16);
            if (ec != std::errc() || ptr != word.data() + i + 2) {
                return usageError(context, "HEXBYTES are pairs of hex digits, not " + quoted(word));
            }
            frame.push_back(std::uint8_t(byte));
        }
    }
    int listenMs = 0;
    if (frame.empty()) {
        return usageError(context, "send takes the bytes of a frame");
    }
    if (!parseCount(context, options, "--listen", 0, 60000, kDefaultListenMs, listenMs)) {
        return kExitUsage;
    }
    const std::uint8_t monitorId = frame.size() > 1 ? frame[1] : 0;
    // With a connection per display the frame goes out on the connection of the display that
    // byte 1 names; a frame that names none would go nowhere.
    const int displays = int(options.hosts.size());
    if (options.kind == ConnectionKind::LanEach && (monitorId < 1 || monitorId > displays)) {
        return usageError(context,
            "with --lan-each, byte 1 of the frame names a display from 1 to " + std::to_string(displays));
    }
    OnlineSession session(context, options);
    session.connect();
    if (!session.exchange().SendRaw(frame)) {
        return session.failed();
    }
    if (const int reached = session.checkReached(false); reached != kExitOk) {
        return reached;
    }
    const Collected collected = session.collect(monitorId, listenMs);
    const std::string text = hexBytes(collected.bytes.data(), collected.bytes.size());
    const std::string closed = session.linkName(monitorId) + " closed while listening";
    if (options.json) {
        context.out << "{\"ok\":" << (collected.closed ? "false,\"error\":" + jsonString(closed) : "true")
                    << ",\"received\":" << jsonString(text);
        if (collected.dropped > 0) {
            context.out << ",\"dropped\":" << collected.dropped;
        }
        context.out << "}\n";
    } else {
        if (!collected.bytes.empty()) {
            context.out << text << '\n';
        }
        if (collected.dropped > 0) {
            context.err << "ordalis-cli: " << collected.dropped << " more bytes arrived and were not kept\n";
        }
        if (collected.closed) {
            context.err << "ordalis-cli: " << closed << '\n';
        }
    }
    return collected.closed ? kExitFailed : kExitOk;
}

constexpr std::string_view kJsonLine = "  --json                      print the outcome as JSON on stdout\n";

const CommandRegistration writeRegistration {{"write", "TARGET CODE VALUE LINK [--json]",
    "write a value; TARGET all, 1-100 or 0xNN; VALUE 0-255 or 0xNN", &writeCommand, kJsonLine, true}};
const CommandRegistration readRegistration {{"read", "TARGET CODE LINK [--json]",
    "read one value from a display and print it in decimal", &readCommand, kJsonLine, true}};
const CommandRegistration readAllRegistration {{"read-all", "CODE LINK [--max N] [--size N] [--json]",
    "read from every display; one line per reply: Monitor ID, value bytes in hex", &readAllCommand,
    "  --max N                     at most N replies, 1-254 (default 100)\n"
    "  --size N                    value bytes per reply: the code's own reply length (the\n"
    "                              default); at most 121 on the serial link, 25 over LAN\n"
    "  --json                      print the outcome as JSON on stdout\n",
    true}};
const CommandRegistration sendRegistration {{"send", "HEXBYTES... LINK [--listen MS] [--json]",
    "send a frame as typed; print in hex what arrives within --listen MS", &sendCommand,
    "  --listen MS                 how long to collect what arrives, 0-60000 (default 500);\n"
    "                              the first 4096 bytes are printed, the rest only counted\n"
    "  --json                      print the outcome as JSON on stdout\n",
    true}};

} // namespace

} // namespace ordalis::cli
