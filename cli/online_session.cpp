/*
 * Turns the link and wall options shared by the display commands into OnlineOptions, then builds
 * an OnlineSession that seeds a program-like app object from them and drives its serial or LAN
 * links. parseOnlineOptions sorts arguments into positionals, command options kept in extra, and
 * link or wall options handed to applyConnectionOption; it requires exactly one link option and
 * settles the wall size. The session constructor copies the options into the app's settings, and
 * connect, pause, collect and checkReached then work on the live links, with pause also running
 * the LAN watchdog whenever it falls due. The remaining helpers format text for stderr and JSON,
 * and runTicks runs a timed operation one tick at a time.
 */
#include "online_session.h"

#include "app/client_socket.h"
#include "app/data_folder.h"
#include "app/display_list.h"
#include "link/connection_wait.h"
#include "link/lan_link.h"
#include "platform/network_host_addresses.h"
#include "platform/qt_serial_port.h"
#include "protocol/command_frame.h"
#include "protocol/printable_text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>
#include <utility>

namespace ordalis::cli {

namespace {

// Bounds each side in parseWall, and is the most displays --lan-each may line up in one row
// without --wall.
constexpr int kMaxWallSide = 10; // as the layout wizard offers
// Rows 0 to kModelRows - 1 are the accepted --model values.
constexpr int kModelRows = 7;
// The wall of a first run of the program.
constexpr int kDefaultColumns = 3;
constexpr int kDefaultRows = 3;
// Every session starts with this ProjectId in both halves of the setting.
constexpr std::uint8_t kStartProjectId = 24;

// Decimal only, and the whole text must be digits: "12a" and "" fail. A number that parses but
// lies out of range still overwrites value before false comes back, so "0" for a 1-255 port leaves
// port at 0.
bool parseInt(const std::string& text, int low, int high, int& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Each name in kLinkOptions counts as one link in applyConnectionOption; kValuedOptions also holds
// --model, which is why run in main accepts it before the command.
constexpr std::string_view kLinkOptions[] = {"--serial", "--lan", "--wifi", "--lan-each"};
constexpr std::string_view kValuedOptions[]
    = {"--serial", "--lan", "--wifi", "--lan-each", "--lan-type", "--wall", "--model", "--target"};
// These take no value and set bottomLeft; when both are given, the last one wins.
constexpr std::string_view kSwitches[] = {"--bottom-left", "--top-left"};

// A linear search; the tables hold a handful of names.
bool isOneOf(std::string_view name, std::span<const std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// HOST[:PORT], HOST a dotted IPv4 address as the program connects to no other.
bool parseHost(const std::string& text, QString& host, int& port)
{
    const std::size_t colon = text.find(':');
    host = QString::fromStdString(text.substr(0, colon));
    port = 23;
    if (colon != std::string::npos && !parseInt(text.substr(colon + 1), 1, 65535, port)) {
        return false;
    }
    // The address is checked only after the port has parsed.
    return LanLink::IsValidIpAddress(host);
}

// CxR, each 1-10.
bool parseWall(const std::string& text, int& columns, int& rows)
{
    // Splits at the first x or X: "4x2" gives 4 columns and 2 rows, while "4x" or "x2" fails on
    // the empty side.
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && parseInt(text.substr(0, x), 1, kMaxWallSide, columns)
        && parseInt(text.substr(x + 1), 1, kMaxWallSide, rows);
}

// Prints its own usage error and returns false on bad input. A link option is counted before its
// value is checked, so a repeated --lan counts twice and parseOnlineOptions rejects it. Any name
// not matched below is treated as --wall, so callers pass only names from kValuedOptions.
bool applyConnectionOption(const CliContext& context, const std::string& name, const std::string& value,
    OnlineOptions& out, int& links)
{
    if (isOneOf(name, kLinkOptions)) {
        ++links;
    }
    if (name == "--serial") {
        out.kind = ConnectionKind::Serial;
        // "COM3" sets comPort 3 and leaves serialDevice untouched. "COM", "COM0" or "COMx" fails
        // this test and is taken as a device path.
        if (value.size() > 3 && (value.starts_with("COM") || value.starts_with("com"))
            && parseInt(value.substr(3), 1, 255, out.comPort)) {
            return true;
        }
        // The device is stored before the empty check, and the empty value has already been
        // counted as a link.
        out.serialDevice = QString::fromStdString(value);
        if (value.empty()) {
            usageError(context, "--serial needs a device or COMN");
            return false;
        }
        return true;
    }
    if (name == "--lan" || name == "--wifi") {
        out.kind = name == "--lan" ? ConnectionKind::Lan : ConnectionKind::Wireless;
        QString host;
        if (!parseHost(value, host, out.telnetPort)) {
            usageError(context, name + " takes HOST[:PORT] with a dotted IPv4 HOST, not " + quoted(value));
            return false;
        }
        // A single host replaces whatever an earlier option put in the list.
        out.hosts = {host};
        return true;
    }
    if (name == "--lan-each") {
        out.kind = ConnectionKind::LanEach;
        out.hosts.clear();
        // Splits at commas, and each item goes through parseHost with its own default port 23.
        std::size_t from = 0;
        int firstPort = -1;
        for (;;) {
            const std::size_t comma = value.find(',', from);
            const std::string item
                = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            QString host;
            int port = 23;
            if (!parseHost(item, host, port)) {
                usageError(
                    context, "--lan-each takes HOST[:PORT],... with dotted IPv4 hosts, not " + quoted(item));
                return false;
            }
            // The program has one "Telnet Port" for every display.
            if (firstPort >= 0 && port != firstPort) {
                usageError(context, "--lan-each: every display is reached at the same port");
                return false;
            }
            firstPort = port;
            out.hosts.push_back(host);
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        // The port shared by all the items becomes the one Telnet port of the session.
        out.telnetPort = firstPort;
        return true;
    }
    if (name == "--lan-type") {
        if (value != "usr" && value != "build-in") {
            usageError(context, "--lan-type is usr or build-in, not " + quoted(value));
            return false;
        }
        // Any value other than "usr" or "build-in" was rejected above.
        out.usrModule = value == "usr";
        return true;
    }
    if (name == "--target") {
        return parseTarget(context, value, out.target);
    }
    if (name == "--model") {
        // A --model among the arguments overrides the row main took from before the command.
        if (!parseNumber(value, 0, kModelRows - 1, out.modelRow)) {
            usageError(context, "--model takes a row from 0 to 6, not " + quoted(value));
            return false;
        }
        return true;
    }
    // Only --wall is left among the valued names.
    if (!parseWall(value, out.columns, out.rows)) {
        usageError(context, "--wall takes CxR with 1 to 10 columns and rows, not " + quoted(value));
        return false;
    }
    return true;
}

// Names the given host addresses in place of the host's own.
class ListedHostAddresses final : public HostAddresses
{
public:
    // Used in place of the host's own addresses when options.localAddresses is not empty.
    explicit ListedHostAddresses(QStringList addresses) : m_addresses(std::move(addresses)) { }
    QStringList ipv4Addresses() override { return m_addresses; }

private:
    QStringList m_addresses;
};

// A serial port that opens the device the command line names, whatever "Com Port" says.
class DevicePort final : public SerialPort
{
public:
    DevicePort(Waiter& waiter, QString device) : m_port(waiter), m_device(std::move(device)) { }
    // The name the app passes is ignored; m_device is always opened.
    bool open(const QString&, int inputQueue, int outputQueue) override
    {
        return m_port.open(m_device, inputQueue, outputQueue);
    }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    bool purge() override { return m_port.purge(); }
    bool write(std::span<const std::uint8_t> bytes, std::int64_t limitMs) override
    {
        return m_port.write(bytes, limitMs);
    }
    int read(std::span<std::uint8_t> dest, std::int64_t deadlineMs) override
    {
        return m_port.read(dest, deadlineMs);
    }

private:
    QtSerialPort m_port;
    QString m_device;
};

// Each create gives a fresh DevicePort on the same waiter and device.
class DevicePortFactory final : public SerialPortFactory
{
public:
    DevicePortFactory(Waiter& waiter, QString device) : m_waiter(waiter), m_device(std::move(device)) { }
    std::unique_ptr<SerialPort> create() override { return std::make_unique<DevicePort>(m_waiter, m_device); }

private:
    Waiter& m_waiter;
    QString m_device;
};

// Forwards everything to the real connection; a send that fell short leaves its address behind.
class CheckedLanConnection final : public LanConnection
{
public:
    // shortSends belongs to the factory and must outlive every connection made from it.
    CheckedLanConnection(std::unique_ptr<LanConnection> connection, QStringList& shortSends)
        : m_connection(std::move(connection)), m_shortSends(shortSends)
    {
    }
    void setListener(LanConnectionListener* listener) override { m_connection->setListener(listener); }
    void connectTo(const QString& address, std::uint16_t port) override
    {
        // Kept so that a short send can be reported by the address it was meant for.
        m_address = address;
        m_connection->connectTo(address, port);
    }
    std::int64_t send(std::span<const std::uint8_t> bytes) override
    {
        const std::int64_t sent = m_connection->send(bytes);
        // Any shortfall, including a negative error result, records the address. Repeats pile up
        // and are removed in checkReached.
        if (sent < std::int64_t(bytes.size())) {
            m_shortSends.append(m_address);
        }
        return sent;
    }
    std::int64_t read(std::span<std::uint8_t> dest) override { return m_connection->read(dest); }
    bool waitForReadable(std::int64_t deadlineMs) override
    {
        return m_connection->waitForReadable(deadlineMs);
    }
    void close() override { m_connection->close(); }

private:
    std::unique_ptr<LanConnection> m_connection;
    QStringList& m_shortSends;
    QString m_address;
};

// What one read of a listening window takes at most.
constexpr std::size_t kListenChunk = 65536;

// A named device wins over COMN resolution; with no device the app's "Com Port" setting decides.
std::unique_ptr<SerialPortFactory> serialPortsFor(Waiter& waiter, const OnlineOptions& options)
{
    if (!options.serialDevice.isEmpty()) {
        return std::make_unique<DevicePortFactory>(waiter, options.serialDevice);
    }
    return std::make_unique<QtSerialPortFactory>(waiter);
}

} // namespace

std::optional<std::string> takeOptionValue(const std::vector<std::string>& args, std::size_t& i)
{
    const std::size_t equals = args[i].find('=');
    if (equals != std::string::npos) {
        return args[i].substr(equals + 1);
    }
    if (i + 1 < args.size()) {
        return args[++i];
    }
    return std::nullopt;
}

bool isLinkOrWallSwitch(std::string_view name)
{
    return isOneOf(name, kSwitches);
}

bool isLinkOrWallValued(std::string_view name)
{
    return isOneOf(name, kValuedOptions);
}

// "all" gives 0x80. With a 0x prefix any byte 0-255 is accepted, "0x00" included; plain decimal
// must be a Monitor ID 1 to frame::kMaxMonitorId.
bool parseTarget(const CliContext& context, const std::string& text, std::uint8_t& target)
{
    constexpr std::uint8_t kAllDisplays = 0x80;
    int value = 0;
    if (text == "all") {
        target = kAllDisplays;
        return true;
    }
    const bool raw = text.starts_with("0x") || text.starts_with("0X");
    if (parseNumber(text, raw ? 0 : 1, raw ? 255 : frame::kMaxMonitorId, value)) {
        target = std::uint8_t(value);
        return true;
    }
    usageError(context, "TARGET is all, a Monitor ID 1-100 or a byte 0xNN, not " + quoted(text));
    return false;
}

// Target 0 and anything above the highest Monitor ID, 0x80 from "all" among them, count as going
// to every display.
bool goesToEveryDisplay(std::uint8_t target)
{
    return target == 0 || target > frame::kMaxMonitorId;
}

// A 0x or 0X prefix switches to base 16. "0x" alone fails on the empty digits, and a decimal "-5"
// parses and is left to the range check.
bool parseNumber(const std::string& text, int low, int high, int& value)
{
    int base = 10;
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
    return !digits.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Returns the first match in extra. Switches are stored with an empty value, so a given switch
// yields "" and an absent one nullopt.
std::optional<std::string> OnlineOptions::option(const std::string& name) const
{
    for (const auto& [key, value] : extra) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool parseOnlineOptions(const CliContext& context, const std::vector<std::string>& args,
    const OptionNames& names, OnlineOptions& out)
{
    int links = 0;
    // Starts from the row main parsed before the command.
    out.modelRow = context.modelRow;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-5" or "-0x10" are not options; nothing the commands take is negative either.
        if (!arg.starts_with("--")) {
            // Anything not starting with "--" is positional, in the order given.
            out.positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (isLinkOrWallSwitch(name)) {
            if (equals != std::string::npos) {
                usageError(context, name + " takes no value");
                return false;
            }
            out.bottomLeft = name == "--bottom-left";
            continue;
        }
        if (std::find(names.switches.begin(), names.switches.end(), name) != names.switches.end()) {
            if (equals != std::string::npos) {
                usageError(context, name + " takes no value");
                return false;
            }
            // --json only counts when the command lists it among its own switches.
            out.json = out.json || name == "--json";
            out.extra.emplace_back(name, "");
            continue;
        }
        // The command's own valued names are looked up first, so a name the command claims never
        // reaches applyConnectionOption.
        const bool own = std::find(names.valued.begin(), names.valued.end(), name) != names.valued.end();
        if (!own && !isLinkOrWallValued(name)) {
            usageError(context, "unknown option " + quoted(name));
            return false;
        }
        const std::optional<std::string> value = takeOptionValue(args, i);
        if (!value) {
            usageError(context, name + " needs a value");
            return false;
        }
        if (own) {
            out.extra.emplace_back(name, *value);
        } else if (!applyConnectionOption(context, name, *value, out, links)) {
            return false;
        }
    }
    // Zero links and more than one each fail, with different messages.
    if (links != 1) {
        usageError(context,
            links == 0 ? "no connection: give --serial, --lan, --wifi or --lan-each"
                       : "give one connection only");
        return false;
    }
    // With no --wall, 4 hosts make a 4x1 wall and 12 hosts are refused. With --wall, 2x2 must come
    // with exactly 4 hosts.
    if (out.kind == ConnectionKind::LanEach) {
        const int displays = int(out.hosts.size());
        if (out.columns == 0) {
            if (displays > kMaxWallSide) {
                usageError(context, "--lan-each with more than 10 displays needs --wall CxR");
                return false;
            }
            out.columns = displays;
            out.rows = 1;
        } else if (out.columns * out.rows != displays) {
            usageError(context, "--wall must hold exactly the displays of --lan-each");
            return false;
        }
    }
    // Columns still 0 means no --wall was given, and rows are filled in together with it.
    if (out.columns == 0) {
        out.columns = kDefaultColumns;
        out.rows = kDefaultRows;
    }
    return true;
}

// Printable ASCII is kept as is, other codes up to 0xFF go through printableBytes one byte at a
// time, and anything higher is written as UTF-8.
std::string shownText(const QString& text)
{
    std::string shown;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x20 && code < 0x7F) {
            shown += char(code);
        } else if (code <= 0xFF) {
            const std::uint8_t byte = std::uint8_t(code);
            shown += printableBytes(std::span(&byte, 1));
        } else {
            shown += QString(c).toStdString();
        }
    }
    return shown;
}

// {0x0A, 0xFF} becomes "0A FF": two upper-case digits per byte, separated by single spaces.
std::string hexBytes(const std::uint8_t* bytes, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        if (i > 0) {
            text += ' ';
        }
        text += pair;
    }
    return text;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Every message goes to stderr, and its count is kept in m_shown. Yes/no prompts are answered Yes
// and all others Ok, so nothing waits for input.
PromptAnswer StderrPrompts::showMessage(const MessagePrompt& prompt)
{
    ++m_shown;
    m_err << "ordalis-cli: " << shownText(prompt.text) << '\n';
    return prompt.buttons == PromptButtons::YesNo || prompt.buttons == PromptButtons::YesNoCancel
        ? PromptAnswer::Yes
        : PromptAnswer::Ok;
}

// A failed create stays null; any connection that is made gets wrapped so its short sends are
// recorded.
std::unique_ptr<LanConnection> CheckedLanConnectionFactory::create()
{
    std::unique_ptr<LanConnection> connection = m_connections.create();
    if (!connection) {
        return nullptr;
    }
    return std::make_unique<CheckedLanConnection>(std::move(connection), m_shortSends);
}

// The pauses are cut whenever the variable exists, even if it is empty.
CliWaiter::CliWaiter(Clock& clock)
    : EventLoopWaiter(clock), m_cut(qEnvironmentVariableIsSet("ORDALIS_TEST_CUT_PAUSES"))
{
}

// With the cut on, 1500 ms becomes 20 while 999 ms stays 999.
void CliWaiter::pause(std::int64_t ms)
{
    constexpr std::int64_t kLong = 1000;
    constexpr std::int64_t kCutTo = 20;
    EventLoopWaiter::pause(m_cut && ms >= kLong ? kCutTo : ms);
}

OnlineSession::OnlineSession(const CliContext& context, const OnlineOptions& options)
    : m_context(context),
      m_options(options),
      m_prompts(context.err),
      m_serialPorts(serialPortsFor(m_waiter, options)),
      m_hosts(options.localAddresses.isEmpty()
              ? std::unique_ptr<HostAddresses>(std::make_unique<NetworkHostAddresses>())
              : std::make_unique<ListedHostAddresses>(options.localAddresses)),
      m_app(Services {&m_clock, &m_waiter, &m_prompts, m_serialPorts.get(), &m_lanConnections, m_hosts.get(),
          &m_datagrams})
{
    // As the pages call it: failures come back as LastErrorText, never as a box.
    m_app.ShowErrorBoxes = false;
    // The app is set up as the program would be, with one value for each setting in both halves.
    m_app.settings.ProjectId.setBoth(kStartProjectId);
    m_app.settings.DisplayModel.setBoth(std::uint8_t(options.modelRow));
    m_app.ConnectionKind = std::uint8_t(options.kind);
    m_app.WallColumns = std::uint8_t(options.columns);
    m_app.WallRows = std::uint8_t(options.rows);
    m_app.FirstDisplayAtBottom = options.bottomLeft ? 1 : 0;
    m_app.settings.TelnetPort.setBoth(options.telnetPort);
    m_app.settings.LanType.setBoth(options.usrModule ? 1 : 0);
    if (options.kind == ConnectionKind::Serial) {
        // With a named device the port number is only a placeholder, since DevicePort opens its
        // own device.
        m_app.settings.ComPort.setBoth(std::uint8_t(options.serialDevice.isEmpty() ? options.comPort : 1));
        // COMN resolves as in the program: a link in the data folder first, then the device table.
        if (options.serialDevice.isEmpty() && options.comPort != 0) {
            m_app.DataFolder = BuildDataFolder();
        }
        // A serial session gets no IP table or display list.
        return;
    }
    // hosts is never empty here, because every LAN kind stored at least one host when it parsed.
    m_app.settings.IpAddress.setBoth(options.hosts.front());
    // Hosts beyond the size of IpTable are dropped.
    for (std::size_t i = 0; i < options.hosts.size() && i < m_app.IpTable.size(); ++i) {
        m_app.IpTable[i] = options.hosts[i];
    }
    BuildDisplayList(m_app);
}

// The display list and port handle are released here, before the session's own members are
// destroyed.
OnlineSession::~OnlineSession()
{
    m_app.DisplayList.clear();
    m_app.ComPortHandle.reset();
}

// Serial needs no setup here. LAN runs the watchdog once, schedules the next run, and waits up to
// kConnectWaitMs for the connections.
void OnlineSession::connect()
{
    if (m_options.kind == ConnectionKind::Serial) {
        return;
    }
    m_keeper.LanWatchdog();
    m_keeperDueMs = m_clock.nowMs() + kKeeperPeriodMs;
    waitForConnections(m_app, kConnectWaitMs);
}

// Handles events until the deadline, running the LAN watchdog whenever it falls due, so the
// connections are kept up during long waits.
void OnlineSession::pause(int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    const bool lan = m_options.kind != ConnectionKind::Serial;
    // The timer only wakes the loop; every event wakes it too.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (lan && m_clock.nowMs() >= m_keeperDueMs) {
            m_keeper.LanWatchdog();
            m_keeperDueMs = m_clock.nowMs() + kKeeperPeriodMs;
        }
        const std::int64_t left = deadline.remainingTime();
        if (left <= 0) {
            break;
        }
        // With 500 ms left and the watchdog due in 120 ms, the loop wakes after 120 ms.
        wake.start(int(lan ? std::min<std::int64_t>(left, m_keeperDueMs - m_clock.nowMs()) : left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // One last pass handles what is pending, without waiting.
    QCoreApplication::processEvents();
}

Collected OnlineSession::collect(std::uint8_t monitorId, int listenMs)
{
    Collected collected;
    const std::int64_t deadline = m_clock.nowMs() + listenMs;
    std::vector<std::uint8_t> buffer(kListenChunk);
    // Past the first kMostKept bytes only the count grows.
    const auto keep = [&](std::size_t got) {
        // Once kMostKept bytes are stored, kept is 0 and each further read adds only to dropped.
        const std::size_t kept = std::min(got, Collected::kMostKept - collected.bytes.size());
        collected.bytes.insert(collected.bytes.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(kept));
        collected.dropped += got - kept;
    };
    // The clock ends the window even while bytes keep coming: a read takes what is there at once.
    if (m_options.kind == ConnectionKind::Serial) {
        while (m_clock.nowMs() < deadline) {
            // A missing port handle counts as a closed link.
            const int got = m_app.ComPortHandle ? m_app.ComPortHandle->read(buffer, deadline) : -1;
            if (got < 0) {
                collected.closed = true;
                break;
            }
            if (got == 0) {
                // A read that returns nothing ends the serial window.
                break;
            }
            keep(std::size_t(got));
        }
        return collected;
    }
    // A missing record or connection for the Monitor ID reports the link as closed.
    IPixy* record = LanLink(m_app).record(monitorId);
    if (!record || !record->connection) {
        collected.closed = true;
        return collected;
    }
    LanConnection& connection = record->connection->transport();
    while (m_clock.nowMs() < deadline) {
        const std::int64_t got = connection.read(buffer);
        if (got < 0) {
            collected.closed = true;
            break;
        }
        if (got > 0) {
            keep(std::size_t(got));
        } else {
            // Its result is ignored; the loop checks the clock again.
            connection.waitForReadable(deadline);
        }
    }
    return collected;
}

// Takes the recorded short sends, which empties the list. For a frame to every display over
// --lan-each, it also adds each display whose connection is missing or not writable.
int OnlineSession::checkReached(bool toEveryDisplay)
{
    QStringList addresses = m_lanConnections.takeShortSends();
    if (toEveryDisplay && m_options.kind == ConnectionKind::LanEach) {
        const LanLink lan(m_app);
        // Display numbers run from 1 to columns times rows.
        for (int number = 1; number <= m_app.WallColumns * m_app.WallRows; ++number) {
            const IPixy* record = lan.record(number);
            if (!record) {
                continue;
            }
            if (!record->connection || record->connection->state != CClientSocket::kStateWritable) {
                addresses.append(record->address);
            }
        }
    }
    if (addresses.isEmpty()) {
        return kExitOk;
    }
    addresses.removeDuplicates();
    return failed("the frame did not reach " + shownText(addresses.join(QStringLiteral(", "))));
}

std::string OnlineSession::linkName(std::uint8_t monitorId)
{
    if (m_options.kind == ConnectionKind::Serial) {
        return "the serial port";
    }
    const IPixy* record = LanLink(m_app).record(monitorId);
    return "the connection to " + shownText(record ? record->address : m_app.settings.IpAddress.current);
}

// Prints the app's failure text, without the "ordalis-cli: " prefix the other overload adds. In
// JSON mode it goes to stdout as an error object.
int OnlineSession::failed()
{
    const std::string text = m_app.LastErrorText.isEmpty()
        ? std::string("the link could not carry the frame (no failure text)")
        : shownText(m_app.LastErrorText);
    if (m_options.json) {
        m_context.out << "{\"ok\":false,\"error\":" << jsonString(text) << "}\n";
    } else {
        m_context.err << text << '\n';
    }
    return kExitFailed;
}

int OnlineSession::failed(const std::string& text)
{
    if (m_options.json) {
        m_context.out << "{\"ok\":false,\"error\":" << jsonString(text) << "}\n";
    } else {
        m_context.err << "ordalis-cli: " << text << '\n';
    }
    return kExitFailed;
}

namespace {

// The progress box's bar has no place here.
class NoBar final : public StepProgress
{
public:
    void advanceBar() override { }
};

} // namespace

// Each tick pauses one kStepTickMs, runs the current step and reports the tick number, the step
// that ran and whether it failed. It returns true only when the operation succeeds.
bool runTicks(OnlineSession& session, const TimedOperation& operation,
    const std::function<void(int tick, int step, bool failed)>& onTick)
{
    NoBar bar;
    TimedContext timed {session.app(), bar};
    std::uint8_t step = 0;
    for (int tick = 1;; ++tick) {
        session.pause(kStepTickMs);
        // Taken before runStep, which may move step on through its reference.
        const int ran = step;
        const StepResult result = runStep(operation.steps, step, timed, kStepTickMs);
        onTick(tick, ran, result.phase == StepPhase::Failed);
        if (result.phase != StepPhase::Continue)
            return result.phase == StepPhase::Succeeded;
    }
}

} // namespace ordalis::cli
