/*
 * Builds a display chain from a SimConfig, opens the configured endpoints (a pseudo-terminal, one
 * TCP module in front of the chain, one TCP module per display, a UDP discovery socket) and serves
 * all of them from one thread that waits in ppoll. Bytes read from a line become frames, the chain
 * model turns each frame into answers, and dispatch queues those answers on the line's output with
 * latency, noise and splitting applied. service later writes whatever has come due and adds flood
 * chunks. Faults are shared with other threads under m_mutex: setFaults raises a counter and waits
 * until the loop has taken it, so refusal and flood changes are in force when it returns. stop
 * joins the thread before it ends floods and closes the endpoints and the log.
 */
#include "sim/sim_engine.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ordalis::sim {

namespace {

using Clock = LineOutput::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// 115200 baud, 8N1: ten bit times per byte.
constexpr std::chrono::nanoseconds kSerialByteTime {1'000'000'000LL * 10 / 115200};
// A datagram must equal this text exactly, byte for byte; anything else is logged as ignored.
constexpr std::string_view kDiscoveryRequest = "HF-A11ASSISTHREAD";
constexpr std::uint8_t kNoise[] = {0xFF, 0x55, 0xAA};
// A flood is this pattern in chunks, one a millisecond, or one per chunk's time on a paced line.
constexpr std::uint8_t kFloodPattern[] = {0x55, 0xAA};
// On a paced serial line a byte takes 86805 ns, so a 64-byte chunk takes about 5.56 ms and service
// spaces chunks by that instead of kFloodInterval.
constexpr std::size_t kFloodChunk = 64;
constexpr milliseconds kFloodInterval {1};
// A module buffers little: a PC that does not read stalls a flood within kilobytes, not after the
// megabytes a loopback connection's buffer grows to.
constexpr int kFloodSendBuffer = 16 * 1024;
// Used only when the per-display modules ask for port 0; a fixed port gets a single attempt.
constexpr int kLanEachAttempts = 20;

// Positions are 1-based in chain order. Arranged wall values are set before setup.values, so a
// test's own values override them.
std::vector<SimDisplay> buildDisplays(const SimConfig& config)
{
    std::vector<SimDisplay> displays;
    int position = 0;
    for (const DisplaySetup& setup : config.displays) {
        SimDisplay d(++position);
        d.setMonitorId(setup.monitorId);
        d.setPowered(setup.powered);
        d.setSilent(setup.silent);
        d.setWrongCode(setup.wrongCode);
        d.setNoEnd(setup.noEnd);
        d.setExtraLatencyMs(setup.extraLatencyMs);
        if (config.arranged) {
            const WallArrangement& wall = *config.arranged;
            // Columns go in the high nibble and rows in the low nibble: 3 columns and 2 rows give
            // 0x32.
            d.setValue("MAT", {std::uint8_t(wall.columns << 4 | wall.rows)});
            d.setValue("VWS", {1});
            d.setValue("VWF", {1});
            ChainModel::arrangeDivision(d, wall.fromBottom);
        }
        for (const auto& [code, value] : setup.values) {
            d.setValue(code, value);
        }
        // When a test gives MIS itself, its bytes are kept as given; otherwise MIS is made to
        // carry the given MIN.
        if (setup.values.contains("MIN") && !setup.values.contains("MIS")) {
            d.followMainInput();
        }
        displays.push_back(std::move(d));
    }
    return displays;
}

// Built on first use: the two-byte pattern repeated until 64 bytes. Because 64 is a multiple of 2
// the chunk is exactly 64 bytes.
const Bytes& floodChunk()
{
    static const Bytes chunk = [] {
        Bytes bytes;
        while (bytes.size() < kFloodChunk) {
            bytes.insert(bytes.end(), std::begin(kFloodPattern), std::end(kFloodPattern));
        }
        return bytes;
    }();
    return chunk;
}

// Only the low byte is printed, so 300 becomes "2C".
std::string hex2(int v)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

} // namespace

// Each Watch sits at the same index as its pollfd in collect's vectors. module is set only for
// Listen and Client.
struct SimEngine::Watch
{
    enum Kind { Wake, Serial, PortUse, Listen, Client, Udp } kind;
    TcpModule* module = nullptr;
};

SimEngine::SimEngine(SimConfig config)
    : m_config(std::move(config)), m_chain(buildDisplays(m_config)), m_faults(m_config.faults)
{
    m_chain.setArrangeOnAddressedDiv(m_config.arrangeOnAddressedDiv);
}

SimEngine::~SimEngine()
{
    stop();
}

std::string SimEngine::errorText() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

// Returns true without reopening anything when the thread already runs. Checks run in order: chain
// size, at least one endpoint, then opening the log file. If opening an endpoint fails,
// closeEndpoints undoes whatever did open, and openEndpoints has already stored the error text.
bool SimEngine::start()
{
    if (running()) {
        return true;
    }
    std::string error;
    const int count = int(m_config.displays.size());
    if (count < 1 || count > kMaxDisplays) {
        error = "a chain has 1 to 100 displays, not " + std::to_string(count);
    } else if (!m_config.serial && !m_config.lan && !m_config.lanEach && !m_config.udpAddress) {
        error = "nothing to serve: no serial, LAN or UDP endpoint";
    } else if (!m_config.logPath.empty()) {
        m_log.openFile(m_config.logPath, error);
    }
    if (!error.empty()) {
        std::lock_guard lock(m_errorMutex);
        m_error = error;
        return false;
    }
    if (!openEndpoints()) {
        closeEndpoints();
        m_log.closeFile();
        return false;
    }
    m_log.setKeepRecords(m_config.keepTraffic);
    m_log.setOrigin(Clock::now());
    // Cleared here so that a start after stop runs the loop again.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// Setting m_stop and then waking makes a ppoll that has no timeout return. The flood-end records
// are written only after join, once the loop thread no longer touches the lines.
void SimEngine::stop()
{
    if (m_thread.joinable()) {
        m_stop = true;
        wake();
        m_thread.join();
        // Releases any setFaults caller still waiting; its predicate also accepts m_stop.
        m_faultsChanged.notify_all();
        endFloods(Clock::now());
    }
    closeEndpoints();
    m_log.closeFile();
}

bool SimEngine::openEndpoints()
{
    std::string error;
    auto fail = [&] {
        std::lock_guard lock(m_errorMutex);
        m_error = error;
        return false;
    };
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        error = "cannot make an event descriptor";
        return fail();
    }
    if (m_config.serial) {
        if (!openRawPty(m_pty, error)) {
            return fail();
        }
        // With pacing off the per-byte time is zero, and output goes out as fast as the line takes
        // it.
        const auto perByte = m_config.timing.pacing ? kSerialByteTime : std::chrono::nanoseconds {};
        m_serial = std::make_unique<SimLine>("serial", m_pty.master, false, m_chain.allPositions(), perByte);
        // May be negative; collect watches it only when it is 0 or above.
        m_portUseFd = watchPortUse(m_pty.path);
        if (!m_config.linkPath.empty()) {
            if (!makeLink(m_config.linkPath, m_pty.path, error)) {
                return fail();
            }
            // Lets closeEndpoints remove only a link that this engine made.
            m_linkMade = true;
        }
    }
    if (m_config.lan) {
        m_lan = std::make_unique<TcpModule>("lan", m_config.lan->address, m_chain.allPositions());
        if (!m_lan->open(m_config.lan->port, m_faults.refuse, error)) {
            return fail();
        }
    }
    // openLanEach stores its own error text, so fail() is not called here.
    if (m_config.lanEach && !openLanEach()) {
        return false;
    }
    if (m_config.udpAddress) {
        m_udpFd = openUdpSocket(*m_config.udpAddress, m_config.udpPort, error);
        if (m_udpFd < 0) {
            return fail();
        }
        m_udpPort = localPort(m_udpFd);
        // One answer per LAN module: its address, a made-up MAC address and a name.
        auto answer = [](const std::string& address, int index, const std::string& name) {
            const std::string shown = address == "0.0.0.0" ? "127.0.0.1" : address;
            return shown + ",0200000000" + hex2(index) + "," + name;
        };
        if (m_lan) {
            m_discoveryAnswers.push_back(answer(m_lan->address(), 0, "WALLSIM-LAN"));
        }
        for (const auto& module : m_lanEach) {
            // Each per-display module reaches exactly one position, so front() is that position.
            const int position = module->reach().front();
            m_discoveryAnswers.push_back(
                answer(module->address(), position, "WALLSIM-LAN-" + std::to_string(position)));
        }
    }
    return true;
}

// Puts every module on one port. With base port 0, the first module binds a free port (say 40123)
// and the rest open on 40123. If any of them fails, all are dropped and the attempt starts over
// with a fresh first port, at most 20 times. A missing address fails at once, without a retry.
bool SimEngine::openLanEach()
{
    std::string error;
    const Endpoint& base = *m_config.lanEach;
    // Every module on the same port: with port 0 the first one picks it and the others follow,
    // trying again when another program holds it on one of the addresses.
    for (int attempt = 0; attempt < kLanEachAttempts; ++attempt) {
        m_lanEach.clear();
        int port = base.port;
        bool ok = true;
        for (int position = 1; ok && position <= m_chain.size(); ++position) {
            // Position 1 uses the base address itself; each later position is offset by one more.
            const auto address = offsetAddress(base.address, position - 1);
            if (!address) {
                error = "no address for display " + std::to_string(position) + " after " + base.address;
                std::lock_guard lock(m_errorMutex);
                m_error = error;
                return false;
            }
            auto module = std::make_unique<TcpModule>(
                "lan-each-" + std::to_string(position), *address, std::vector<int> {position});
            ok = module->open(port, m_faults.refuse, error);
            if (ok) {
                // Once the first module has bound with port 0, the following modules reuse the
                // port it was given.
                port = module->port();
                m_lanEach.push_back(std::move(module));
            }
        }
        if (ok) {
            return true;
        }
        // A fixed port that failed would fail again, so there is no retry.
        if (base.port != 0) {
            break;
        }
    }
    m_lanEach.clear();
    std::lock_guard lock(m_errorMutex);
    m_error = error;
    return false;
}

void SimEngine::closeEndpoints()
{
    m_serial.reset();
    closeFd(m_portUseFd);
    closeFd(m_pty.slave);
    closeFd(m_pty.master);
    if (m_linkMade) {
        std::error_code ec;
        // The link is removed only while it still points at this pseudo-terminal. A read error
        // yields an empty path, which never matches.
        if (std::filesystem::read_symlink(m_config.linkPath, ec) == m_pty.path) {
            std::filesystem::remove(m_config.linkPath, ec);
        }
        m_linkMade = false;
    }
    m_lan.reset();
    m_lanEach.clear();
    closeFd(m_udpFd);
    m_udpPort = -1;
    m_discoveryAnswers.clear();
    closeFd(m_wakeFd);
}

std::vector<std::string> SimEngine::readyLines() const
{
    std::vector<std::string> lines;
    if (m_serial) {
        lines.push_back("serial " + m_pty.path);
        if (m_linkMade) {
            lines.push_back("link " + m_config.linkPath);
        }
    }
    if (m_lan) {
        lines.push_back("lan " + m_lan->address() + ":" + std::to_string(m_lan->port()));
    }
    for (const auto& module : m_lanEach) {
        lines.push_back("lan-each " + std::to_string(module->reach().front()) + " " + module->address() + ":"
            + std::to_string(module->port()));
    }
    if (m_udpFd >= 0) {
        lines.push_back("udp " + *m_config.udpAddress + ":" + std::to_string(m_udpPort));
    }
    return lines;
}

SimFaults SimEngine::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

// The stored faults take effect for dispatch at once. The wait only covers what run applies
// itself, refusal and flood end, and it gives up after 2 seconds or on stop. When the thread is
// not running there is nothing to wait for.
void SimEngine::setFaults(const SimFaults& faults)
{
    std::uint64_t given = 0;
    {
        std::lock_guard lock(m_mutex);
        m_faults = faults;
        given = ++m_faultsGiven;
    }
    if (!running()) {
        return;
    }
    wake();
    std::unique_lock lock(m_mutex);
    m_faultsChanged.wait_for(lock, std::chrono::seconds(2), [&] { return m_faultsTaken >= given || m_stop; });
}

// Each write adds 1 to the eventfd counter and makes it readable. The Wake case reads the counter
// back to zero.
void SimEngine::wake()
{
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void SimEngine::logEvent(const std::string& endpoint, const std::string& text)
{
    m_log.add(Clock::now(), endpoint, "event", {}, text);
}

// POLLOUT is requested only while a line has unwritten bytes, so a writable socket does not wake
// ppoll over and over. A module's listening descriptor is left out while it refuses connections.
void SimEngine::collect(std::vector<pollfd>& fds, std::vector<Watch>& watches)
{
    auto add = [&](int fd, short events, Watch watch) {
        fds.push_back({fd, events, 0});
        watches.push_back(watch);
    };
    add(m_wakeFd, POLLIN, {Watch::Wake});
    if (m_serial) {
        add(m_serial->fd(), short(POLLIN | (m_serial->hasUnwritten() ? POLLOUT : 0)), {Watch::Serial});
        if (m_portUseFd >= 0) {
            add(m_portUseFd, POLLIN, {Watch::PortUse});
        }
    }
    for (TcpModule* module : tcpModules()) {
        if (!module->refusing()) {
            add(module->listenFd(), POLLIN, {Watch::Listen, module});
        }
        if (SimLine* client = module->client()) {
            add(client->fd(), short(POLLIN | (client->hasUnwritten() ? POLLOUT : 0)),
                {Watch::Client, module});
        }
    }
    if (m_udpFd >= 0) {
        add(m_udpFd, POLLIN, {Watch::Udp});
    }
}

// Each pass takes a snapshot of the faults under the lock and applies them outside it. It then
// publishes the taken counter, which releases setFaults. The ppoll timeout is the earliest output
// or flood time. Lines with unwritten bytes are skipped because POLLOUT wakes the loop for them.
// With nothing due, ppoll waits until a descriptor or the wake event fires.
void SimEngine::run()
{
    std::vector<pollfd> fds;
    std::vector<Watch> watches;
    while (!m_stop) {
        std::uint64_t given = 0;
        bool nowRefusing = false;
        bool flood = false;
        {
            std::lock_guard lock(m_mutex);
            given = m_faultsGiven;
            nowRefusing = m_faults.refuse;
            flood = m_faults.flood;
        }
        applyRefuse(nowRefusing);
        if (!flood) {
            endFloods(Clock::now());
        }
        {
            std::lock_guard lock(m_mutex);
            m_faultsTaken = given;
        }
        m_faultsChanged.notify_all();
        fds.clear();
        watches.clear();
        collect(fds, watches);

        std::optional<Clock::time_point> due;
        const auto before = Clock::now();
        auto consider = [&](SimLine* line) {
            if (line && !line->hasUnwritten()) {
                for (const auto next : {line->output().nextDue(), floodDue(*line, before, flood)}) {
                    if (next && (!due || *next < *due)) {
                        due = next;
                    }
                }
            }
        };
        consider(m_serial.get());
        if (m_lan) {
            consider(m_lan->client());
        }
        for (const auto& module : m_lanEach) {
            consider(module->client());
        }
        timespec timeout {};
        timespec* wait = nullptr;
        if (due) {
            // Clamped at zero, so a time already past polls without blocking. For 1.5 ms left this
            // gives tv_sec 0 and tv_nsec 1500000.
            const auto left = std::max(std::chrono::nanoseconds {}, *due - Clock::now());
            timeout.tv_sec = time_t(left.count() / 1'000'000'000);
            timeout.tv_nsec = long(left.count() % 1'000'000'000);
            wait = &timeout;
        }
        // An interrupted wait just goes on to the next pass; any other ppoll error ends the loop.
        if (ppoll(fds.data(), fds.size(), wait, nullptr) < 0 && errno != EINTR) {
            break;
        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0) {
                handle(watches[i], fds[i].revents, now);
            }
        }
        const auto after = Clock::now();
        if (m_serial) {
            service(*m_serial, after, flood);
        }
        auto serviceModule = [&](TcpModule& module) {
            // A TCP client whose write failed, or whose drop-after-frames limit has drained, is
            // dropped here. The serial line's result is ignored, so that line is never dropped.
            if (SimLine* client = module.client(); client && !service(*client, after, flood)) {
                dropClient(module, after);
            }
        };
        if (m_lan) {
            serviceModule(*m_lan);
        }
        for (const auto& module : m_lanEach) {
            serviceModule(*module);
        }
    }
}

void SimEngine::handle(const Watch& watch, short revents, Clock::time_point now)
{
    switch (watch.kind) {
    case Watch::Wake: {
        std::uint64_t count = 0;
        // Reading resets the counter, so the next ppoll can block again.
        [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        return;
    }
    case Watch::Serial:
        if (revents & POLLIN) {
            readLine(*m_serial, now);
        }
        return;
    case Watch::PortUse: {
        const PortUse use = readPortUse(m_portUseFd);
        for (int i = 0; i < use.opened; ++i) {
            logEvent("serial", "port opened");
        }
        if (use.closed > 0) {
            // The pseudo-terminal is released once at least one close was seen; the close records
            // follow.
            releaseExclusive(m_pty.slave);
        }
        for (int i = 0; i < use.closed; ++i) {
            logEvent("serial", "port closed");
        }
        return;
    }
    case Watch::Listen: {
        std::unique_ptr<SimLine> replaced;
        // Accepts until no connection is pending. A new connection may replace the current client,
        // so the replaced line's flood is logged as ended before the line is destroyed.
        while (const auto peer = watch.module->accept({}, replaced)) {
            endFlood(replaced.get(), now);
            replaced.reset();
            logEvent(watch.module->label(), "connected from " + *peer);
        }
        return;
    }
    case Watch::Client: {
        SimLine* client = watch.module->client();
        // Hang-up and error also go through readLine, whose false result reports the closed
        // connection.
        if (client && (revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!readLine(*client, now)) {
                logEvent(watch.module->label(), "closed by the PC");
                dropClient(*watch.module, now);
            }
        }
        return;
    }
    case Watch::Udp:
        answerDiscovery(now);
        return;
    }
}

// The echo is queued due now, before the frames are dispatched, so it leaves ahead of their
// answers, which are due only after their latency. Bytes the assembler could not place in a frame
// are logged as one record. The result is false once the other end has closed.
bool SimEngine::readLine(SimLine& line, Clock::time_point now)
{
    Bytes in;
    const bool open = line.readAvailable(in);
    std::vector<SimFrame> frames;
    Bytes skipped;
    if (!in.empty() && !line.closing() && faults().echo) {
        // The PC's own transceiver hears every byte it puts on the line, frames or not.
        line.output().push({in, now, {}, LineOutput::Note {"echo", in}});
    }
    line.assembler().feed(in, frames, skipped);
    if (!skipped.empty()) {
        m_log.add(now, line.name(), "pc", skipped, "ignored: not a frame");
    }
    for (const SimFrame& frame : frames) {
        dispatch(line, frame, now);
    }
    return open;
}

// Latency is base + step × position + slow + the display's own extra. With 2, 1, position 3, 0 and
// 5 ms, that is 2 + 3 + 0 + 5 = 10 ms. m_answers counts answers across all lines. With
// garbageEvery 2, noise goes before answers 0, 2, 4, …; an every of 0 counts as 1, which puts
// noise before every answer.
void SimEngine::dispatch(SimLine& line, const SimFrame& frame, Clock::time_point now)
{
    if (line.closing()) {
        m_log.add(now, line.name(), "pc", frame.bytes, describeBytes(frame.bytes) + " (ignored: closing)");
        return;
    }
    m_log.add(now, line.name(), "pc", frame.bytes, describeBytes(frame.bytes));
    {
        std::lock_guard lock(m_mutex);
        const SimFaults& faults = m_faults;
        for (const Answer& answer : m_chain.hear(frame, line.reach())) {
            const SimDisplay& d = m_chain.display(answer.position);
            const auto latency = milliseconds(m_config.timing.latencyMs
                + m_config.timing.latencyStepMs * answer.position + faults.slowMs + d.extraLatencyMs());
            const auto notBefore = now + latency;
            if (faults.garbage && m_answers % std::max(1, faults.garbageEvery) == 0) {
                const Bytes noise(std::begin(kNoise), std::end(kNoise));
                line.output().push({noise, notBefore, {}, LineOutput::Note {"noise", noise}});
            }
            ++m_answers;
            const std::string direction = "d" + std::to_string(answer.position);
            const std::size_t piece
                = faults.splitBytes > 0 ? std::size_t(faults.splitBytes) : answer.bytes.size();
            // Splitting 9 bytes by 4 gives pieces of 4, 4 and 1. Only the first piece carries the
            // due time and the log note with the whole answer; each later piece gets the split
            // pause as its gap.
            for (std::size_t offset = 0; offset < answer.bytes.size(); offset += piece) {
                const std::size_t end = std::min(answer.bytes.size(), offset + piece);
                LineOutput::Piece out;
                out.bytes.assign(answer.bytes.begin() + long(offset), answer.bytes.begin() + long(end));
                if (offset == 0) {
                    out.notBefore = notBefore;
                    out.note = LineOutput::Note {direction, answer.bytes};
                } else {
                    out.gapBefore = milliseconds(faults.splitPauseMs);
                }
                line.output().push(std::move(out));
            }
        }
        line.countFrame();
        // The serial line, whose descriptor is the pseudo-terminal master, never closes after a
        // frame count. A TCP line stops taking frames and closes once its queued output is
        // written.
        if (faults.dropAfterFrames > 0 && line.fd() != m_pty.master
            && line.frames() >= faults.dropAfterFrames) {
            line.closeWhenDrained();
        }
    }
    m_log.countFrameFromPc();
}

// Takes the output that has come due and logs each answer at the time it started. A due flood
// chunk goes after those bytes. The first chunk of a flood logs its start and shrinks the send
// buffer. Returns false when the write fails, or when a closing line has drained.
bool SimEngine::service(SimLine& line, Clock::time_point now, bool flood)
{
    Bytes out;
    std::vector<LineOutput::Started> started;
    line.output().take(now, out, started);
    for (const auto& s : started) {
        m_log.add(s.at, line.name(), s.note.direction, s.note.bytes,
            s.note.direction == "noise" ? std::string("noise") : describeBytes(s.note.bytes));
    }
    if (const auto due = floodDue(line, now, flood); due && *due <= now) {
        const Bytes& chunk = floodChunk();
        if (line.floodBytes() == 0) {
            m_log.add(now, line.name(), "noise", chunk, "flood begins");
            line.limitSendBuffer(kFloodSendBuffer);
        }
        const auto interval = std::max<std::chrono::nanoseconds>(
            kFloodInterval, line.output().perByte() * long(chunk.size()));
        line.floodSent(chunk.size(), now + interval);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    if (!line.write(out)) {
        logEvent(line.name(), "closed: the other end has gone");
        return false;
    }
    if (line.closing() && line.drained()) {
        logEvent(line.name(), "dropped after " + std::to_string(line.frames()) + " frames");
        return false;
    }
    return true;
}

// The chunk time is the later of now and the line's next flood time. The first chunk needs the
// output to be fully idle, so it follows the answers to the first frame. Later chunks need the
// output to be free at that time, so they never land inside an answer.
std::optional<Clock::time_point> SimEngine::floodDue(
    const SimLine& line, Clock::time_point now, bool flood) const
{
    // While bytes wait for room the descriptor is watched instead: no chunk, no wake-up.
    if (!flood || line.frames() == 0 || line.closing() || line.hasUnwritten()) {
        return std::nullopt;
    }
    // The first chunk follows the answers to the first frame; later ones go between answers,
    // never into one.
    const auto at = std::max(now, line.floodNext());
    const bool free = line.floodBytes() == 0 ? line.output().idle() : line.output().freeAt(at);
    return free ? std::optional(at) : std::nullopt;
}

// Writes a record only when the flood sent any bytes; a null line is allowed.
void SimEngine::endFlood(SimLine* line, Clock::time_point now)
{
    if (line && line->floodBytes() > 0) {
        m_log.add(now, line->name(), "noise", {},
            "flood ends after " + std::to_string(line->floodBytes()) + " bytes");
        line->floodEnded();
    }
}

void SimEngine::endFloods(Clock::time_point now)
{
    endFlood(m_serial.get(), now);
    for (TcpModule* module : tcpModules()) {
        endFlood(module->client(), now);
    }
}

void SimEngine::dropClient(TcpModule& module, Clock::time_point now)
{
    endFlood(module.client(), now);
    module.closeClient();
}

// Reads datagrams until recvfrom reports none or fails. Each valid request gets one answer per LAN
// module, and none when there are no modules. When udpAnswer is set, those same bytes go out once
// per module in place of each usual answer.
void SimEngine::answerDiscovery(Clock::time_point now)
{
    for (;;) {
        char buffer[512];
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        const ssize_t n
            = ::recvfrom(m_udpFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length);
        if (n < 0) {
            return;
        }
        const std::string request(buffer, std::size_t(n));
        const Bytes requestBytes(request.begin(), request.end());
        if (request != kDiscoveryRequest) {
            m_log.add(now, "udp", "pc", requestBytes, "ignored: not a discovery request");
            continue;
        }
        char from[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, from, sizeof from);
        m_log.add(now, "udp", "pc", requestBytes,
            "discovery request from " + std::string(from) + ":" + std::to_string(ntohs(peer.sin_port)));
        const Bytes given = faults().udpAnswer;
        for (const std::string& usual : m_discoveryAnswers) {
            const Bytes answer = given.empty() ? Bytes(usual.begin(), usual.end()) : given;
            ::sendto(m_udpFd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), length);
            m_log.add(Clock::now(), "udp", "module", answer, given.empty() ? usual : "answer as given");
        }
    }
}

// The module in front of the chain comes first, then the per-display modules in position order.
std::vector<TcpModule*> SimEngine::tcpModules() const
{
    std::vector<TcpModule*> modules;
    if (m_lan) {
        modules.push_back(m_lan.get());
    }
    for (const auto& module : m_lanEach) {
        modules.push_back(module.get());
    }
    return modules;
}

// Only modules whose refusal state differs are touched. Each one's flood is ended first, and a
// failure to switch is logged as an event rather than stopping the loop.
void SimEngine::applyRefuse(bool refuse)
{
    for (TcpModule* module : tcpModules()) {
        std::string error;
        if (module->refusing() == refuse) {
            continue;
        }
        endFlood(module->client(), Clock::now());
        if (!module->setRefuse(refuse, error)) {
            logEvent(module->label(), error);
        } else {
            logEvent(module->label(), refuse ? "refusing connections" : "accepting connections");
        }
    }
}

} // namespace ordalis::sim
