// Online commands: one exchange with the displays, exactly as a page makes it.
#include "cli_command.h"
#include "online_session.h"
#include "protocol/command_frame.h"
#include "protocol/page_commands.h"
#include "rules/console_frame.h"
#include "rules/receive_decoder.h"

#include <algorithm>
#include <cctype>

namespace ordalis::cli {

namespace {

constexpr std::uint8_t kMaxMonitorId = frame::kMaxMonitorId;
constexpr int kDefaultListenMs = 500;

// Upper-cases a copy of the text before parsing, so "pow" and "POW" give the same code; on failure
// a usage error is reported and code is left as it was.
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

// parseNumber bounds the value to 0-255; what names the argument in the error text, and byte is
// written only on success.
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

// Reads an optional numeric option: value starts at fallback, so an absent option returns true
// with the fallback (read-all without --max gets 100), while a given one must lie in low..high.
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

// Every argument is checked before the session is built, so a usage error never opens the link;
// without --json a successful write prints nothing.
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
    // A false from WriteValue means the exchange itself failed; session.failed() reports it and
    // supplies the exit code.
    if (!session.exchange().WriteValue(target, code, value)) {
        return session.failed();
    }
    // checkReached is told whether TARGET addresses every display; any result other than kExitOk
    // becomes the exit code.
    if (const int reached = session.checkReached(goesToEveryDisplay(target)); reached != kExitOk) {
        return reached;
    }
    if (options.json) {
        context.out << "{\"ok\":true}\n";
    }
    return kExitOk;
}

// Parses like write without VALUE; the one byte read is printed in decimal, or as
// {"ok":true,"value":N} with --json.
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

// Wording for the --size errors: 1 gives "1 value byte", 25 gives "25 value bytes".
std::string valueBytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " value byte" : " value bytes");
}

// Gathers up to --max replies into two flat buffers: ids holds one Monitor ID per reply, and reply
// i's value bytes start at values[i * size].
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
    // The link's own ceiling is checked first, then the exact length, so a size above both limits
    // is reported against the link.
    if (std::size_t(size) > most) {
        return usageError(context,
            "--size " + std::to_string(size) + ": a reply over this link carries at most "
                + valueBytes(most));
    }
    // --size defaults to replyValueLength(code), so only a differing number given by the user is
    // refused here.
    if (std::size_t(size) != length) {
        return usageError(context,
            "--size " + std::to_string(size) + ": a " + code.text() + " reply carries " + valueBytes(length));
    }
    // The connection is made only after the size checks pass.
    session.connect();
    // At the largest limits, 254 replies of 255 bytes, maxCount * size is 64770 and stays well
    // inside int.
    std::vector<std::uint8_t> ids(static_cast<std::size_t>(maxCount));
    std::vector<std::uint8_t> values(static_cast<std::size_t>(maxCount * size));
    // An empty optional is a failed exchange; a value is the count of replies stored in ids and
    // values.
    const std::optional<std::uint8_t> replies
        = session.exchange().ReadAllDisplays(code, ids, values, maxCount, size);
    if (!replies) {
        return session.failed();
    }
    const int count = *replies;
    // Zero replies is a failure, not an empty list, in both output forms.
    if (count == 0) {
        return session.failed("no display replied to " + code.text());
    }
    if (options.json) {
        context.out << "{\"ok\":true,\"replies\":[";
    }
    // Each reply prints as its ID and its size bytes in hex; in JSON every entry after the first
    // is preceded by a comma.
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

// TARGET of the console's ASCII form: "all" or a Monitor ID.
bool parseConsoleTarget(const CliContext& context, const std::string& text, std::uint8_t& id)
{
    // "all" becomes ID 0; any other text must be a number from 1 to kMaxMonitorId.
    int value = 0;
    if (text == "all") {
        id = 0;
        return true;
    }
    if (!parseNumber(text, 1, kMaxMonitorId, value)) {
        usageError(context, "TARGET is all or a Monitor ID 1-100, not " + quoted(text));
        return false;
    }
    id = std::uint8_t(value);
    return true;
}

// The console's form from the command line: --ascii TARGET CODE [VALUE], or the bytes of a frame
// in hex (seven for a read, eight for a write); false after a usage error has been reported.
bool parseConsoleForm(const CliContext& context, const OnlineOptions& options, ConsoleForm& form)
{
    const std::vector<std::string>& words = options.positional;
    // --hex only changes how the ASCII form's VALUE is read, so it is refused without --ascii.
    if (options.has("--hex") && !options.has("--ascii")) {
        usageError(context, "--hex reads the VALUE of --ascii in hexadecimal");
        return false;
    }
    if (options.has("--ascii")) {
        // Two words are a read, three a write; anything else is a usage error.
        if (words.size() < 2 || words.size() > 3) {
            usageError(context, "send --ascii takes TARGET CODE [VALUE]");
            return false;
        }
        form.readMode = words.size() == 2;
        form.valueInHex = options.has("--hex");
        form.command = QString::fromStdString(words[1]);
        form.value = form.readMode ? QString() : QString::fromStdString(words[2]);
        // The target is parsed last, after the other fields are filled, and its result is the
        // function's result.
        return parseConsoleTarget(context, words[0], form.monitorId);
    }
    // Without --ascii each positional word is hex, and one word may hold several bytes: "A5 0102"
    // gives A5, 01, 02.
    form.hexForm = true;
    for (const std::string& word : words) {
        // A word passes only with an even number of characters, all hex digits; an empty word
        // passes and adds no byte.
        const bool pairs = word.size() % 2 == 0 && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (!pairs) {
            usageError(context, "HEXBYTES are pairs of hex digits, not " + quoted(word));
            return false;
        }
        for (std::size_t i = 0; i < word.size(); i += 2) {
            form.bytes.append(QString::fromStdString(word.substr(i, 2)));
        }
    }
    // Words that are all empty, or no words at all, leave no bytes.
    if (form.bytes.isEmpty()) {
        usageError(context, "send takes the bytes of a frame");
        return false;
    }
    // Read or write is decided by the byte count alone: exactly kReadSize bytes is a read, any
    // other count a write.
    form.readMode = form.bytes.size() == qsizetype(frame::kReadSize);
    return true;
}

// Joins texts as a JSON array of strings; list.size() > 1 is true once anything follows the
// opening bracket, so the first element gets no comma.
std::string jsonList(const std::vector<std::string>& texts)
{
    std::string list = "[";
    for (const std::string& text : texts) {
        list += (list.size() > 1 ? "," : "") + jsonString(text);
    }
    return list + "]";
}

int sendCommand(const CliContext& context, const std::vector<std::string>& args)
{
    OnlineOptions options;
    // Only --listen takes a value; --json, --ascii and --hex are flags.
    if (!parseOnlineOptions(context, args, {{"--listen"}, {"--json", "--ascii", "--hex"}}, options)) {
        return kExitUsage;
    }
    ConsoleForm form;
    int listenMs = 0;
    if (!parseConsoleForm(context, options, form)
        || !parseCount(context, options, "--listen", 0, 60000, kDefaultListenMs, listenMs)) {
        return kExitUsage;
    }
    // The console's own checks: nothing is sent that the page would not send.
    const ConsoleFrame built = buildConsoleFrame(form);
    // A refusal goes to stdout as JSON with --json, otherwise to stderr, and exits with
    // kExitFailed rather than the usage code.
    if (built.refusal != ConsoleRefusal::None) {
        const std::string text = refusalText(built.refusal).toStdString();
        if (options.json) {
            context.out << "{\"ok\":false,\"error\":" << jsonString(text) << "}\n";
        } else {
            context.err << text << '\n';
        }
        return kExitFailed;
    }
    const std::vector<std::uint8_t>& frame = built.bytes;
    // The Monitor ID byte of the frame as built picks the connection under --lan-each and the link
    // that collect listens on.
    const std::uint8_t monitorId = frame[frame::kMonitorIdOffset];
    // With a connection per display the frame goes out on the connection of the display that
    // byte 1 names; a frame that names none would go nowhere.
    const int displays = int(options.hosts.size());
    // Under --lan-each displays are numbered from 1 to the number of hosts given, so an ID of 0
    // (all) is refused there too.
    if (options.kind == ConnectionKind::LanEach && (monitorId < 1 || monitorId > displays)) {
        return usageError(context,
            "with --lan-each, byte 1 of the frame names a display from 1 to " + std::to_string(displays));
    }
    OnlineSession session(context, options);
    session.connect();
    if (!session.exchange().SendRaw(frame)) {
        return session.failed();
    }
    // The frame is checked as not addressed to every display, whatever its Monitor ID byte says.
    if (const int reached = session.checkReached(false); reached != kExitOk) {
        return reached;
    }
    // Listens for listenMs; collected holds the kept bytes, the count of bytes dropped and whether
    // the link closed.
    const Collected collected = session.collect(monitorId, listenMs);

    // What came back, as the page's receive timer takes it.
    ReceiveDecoder decoder;
    std::vector<std::string> frames;
    std::vector<std::uint8_t> rest;
    // Bytes are fed in arrival order; bytes the decoder gives up on join rest, and each completed
    // entry becomes one decoded line.
    for (const std::uint8_t byte : collected.bytes) {
        ReceiveDecoder::Fed fed = decoder.feed(byte);
        rest.insert(rest.end(), fed.givenUp.begin(), fed.givenUp.end());
        if (fed.entry) {
            frames.push_back(fed.entry->oneLine());
        }
    }
    // Bytes still pending when listening ends are an unfinished frame; they follow the given-up
    // bytes in rest.
    rest.insert(rest.end(), decoder.pending().begin(), decoder.pending().end());

    const std::string sent = built.shown.toStdString();
    const std::string received = hexBytes(collected.bytes.data(), collected.bytes.size());
    const std::string restText = hexBytes(rest.data(), rest.size());
    const std::string closed = session.linkName(monitorId) + " closed while listening";
    // With a closed link ok is false and error carries the message, yet sent, received, frames and
    // rest are still printed; dropped appears only when nonzero.
    if (options.json) {
        context.out << "{\"ok\":" << (collected.closed ? "false,\"error\":" + jsonString(closed) : "true")
                    << ",\"sent\":" << jsonString(sent) << ",\"received\":" << jsonString(received)
                    << ",\"frames\":" << jsonList(frames) << ",\"rest\":" << jsonString(restText);
        if (collected.dropped > 0) {
            context.out << ",\"dropped\":" << collected.dropped;
        }
        context.out << "}\n";
    } else {
        context.out << "sent: " << sent << '\n';
        for (const std::string& line : frames) {
            context.out << line << '\n';
        }
        // The "rest:" line is printed even when nothing is left over.
        context.out << "rest:" << (restText.empty() ? "" : " " + restText) << '\n';
        if (collected.dropped > 0) {
            context.err << "ordalis-cli: " << collected.dropped << " more bytes arrived and were not kept\n";
        }
        if (collected.closed) {
            context.err << "ordalis-cli: " << closed << '\n';
        }
    }
    // A link closed while listening fails the command even though the frame went out and the
    // output was printed.
    return collected.closed ? kExitFailed : kExitOk;
}

// Option help shared by write and read; read-all repeats this line in its own text.
constexpr std::string_view kJsonLine = "  --json                      print the outcome as JSON on stdout\n";

// Each registration pairs a command's name and synopsis with its summary, its handler and its
// option help.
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
// The help's 4096-byte limit is the kept part of collected.bytes; bytes beyond it only raise
// collected.dropped.
const CommandRegistration sendRegistration {
    {"send", "HEXBYTES...|--ascii TARGET CODE [VALUE] [--hex] LINK [--listen MS] [--json]",
        "send a frame as the RS232 command page does; print each frame that arrives within --listen MS "
        "in hex with its decoded line",
        &sendCommand,
        "  HEXBYTES...                 the frame in hex: 7 bytes for a read, 8 for a write\n"
        "  --ascii TARGET CODE [VALUE] TARGET all or a Monitor ID 1-100; CODE three characters as\n"
        "                              typed; no VALUE: a read; VALUE 0-255 in decimal\n"
        "  --hex                       VALUE is one or two hex digits\n"
        "  --listen MS                 how long to collect what arrives, 0-60000 (default 500);\n"
        "                              the first 4096 bytes are decoded, the rest only counted\n"
        "  --json                      print the outcome as JSON on stdout\n",
        true}};

} // namespace

} // namespace ordalis::cli
