/*
 * Gives a test the PC's side of a link to the simulator. serial(), tcp() and tcpSmallWindow() each
 * build a Peer that owns one nonblocking descriptor, or, on failure, one whose valid() is false
 * and whose error() holds the failing errno. Every read path waits in poll() against a deadline
 * fixed when the call starts. read() is the building block that readThrough() and drain() call
 * again and again. The descriptor moves between Peers and is closed once, by close() or by the
 * destructor.
 */
#include "tests/e2e/sim/sim_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace ordalis::sim::test {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    // A deadline already passed is clamped to 0, because a negative poll() timeout would wait
    // forever; with 0, poll() returns at once and the caller stops.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

} // namespace

Peer Peer::serial(const std::string& path)
{
    Peer peer;
    peer.m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio {};
    // tcgetattr() fails on a path that is not a terminal, and that case is handled like a failed
    // open.
    if (peer.m_fd < 0 || tcgetattr(peer.m_fd, &tio) != 0) {
        peer.m_error = errno;
        peer.close();
        return peer;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(peer.m_fd, TCSANOW, &tio);
    tcflush(peer.m_fd, TCIOFLUSH);
    return peer;
}

Peer Peer::tcp(const std::string& address, int port)
{
    return connectTcp(address, port, false);
}

Peer Peer::tcpSmallWindow(const std::string& address, int port)
{
    return connectTcp(address, port, true);
}

Peer Peer::connectTcp(const std::string& address, int port, bool smallWindow)
{
    Peer peer;
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(std::uint16_t(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    peer.m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (smallWindow && peer.m_fd >= 0) {
        // Before connect: the window is settled in the handshake.
        const int receiveBuffer = 2048;
        setsockopt(peer.m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    if (peer.m_fd < 0 || ::connect(peer.m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        peer.m_error = errno;
        peer.close();
        return peer;
    }
    // Nonblocking is set only after connect(), so connect() itself waits for the handshake; from
    // here on, reads never block past poll().
    fcntl(peer.m_fd, F_SETFL, fcntl(peer.m_fd, F_GETFL) | O_NONBLOCK);
    return peer;
}

Peer::~Peer()
{
    close();
}

Peer::Peer(Peer&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error)
{
    // The moved-from Peer forgets the descriptor, so its destructor does not close it.
    other.m_fd = -1;
}

Peer& Peer::operator=(Peer&& other) noexcept
{
    // Self-assignment is skipped, because close() would otherwise shut the descriptor that is
    // about to be kept.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

void Peer::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    // Resetting to -1 makes a second close(), or the destructor after close(), do nothing.
    m_fd = -1;
}

bool Peer::send(const Bytes& bytes)
{
    // True only when one write() took every byte; a partial write on the nonblocking descriptor,
    // or EAGAIN, gives false.
    return m_fd >= 0 && ::write(m_fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

Bytes Peer::read(std::size_t count, int timeoutMs)
{
    Bytes out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0 && out.size() < count) {
        pollfd p {m_fd, POLLIN, 0};
        // A timeout or a poll error ends the loop with whatever has come so far, so callers
        // compare the size they get back.
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) {
            break;
        }
        std::uint8_t buffer[256];
        // Asks for no more than is still missing, so bytes beyond 'count' stay queued for the next
        // call.
        const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - out.size()));
        // 0 (end of stream) or any error, EAGAIN included, also ends the read with the bytes
        // gathered so far.
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

Bytes Peer::readThrough(const Bytes& wanted, int timeoutMs, std::size_t limit)
{
    Bytes out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0 && out.size() < limit) {
        // Read no further than the end of 'wanted' could lie.
        std::size_t step = wanted.size();
        // Finds the longest tail of 'out' that is also a head of 'wanted'. For wanted = A B C and
        // out ending in A B, have = 2 matches and step = 1. With no overlap, step stays the whole
        // size of wanted.
        for (std::size_t have = std::min(out.size(), wanted.size()); have > 0; --have) {
            if (std::equal(wanted.begin(), wanted.begin() + long(have), out.end() - long(have))) {
                step = wanted.size() - have;
                break;
            }
        }
        // Reading only 'step' bytes never overshoots a match, so anything that follows 'wanted'
        // stays unread for the next call.
        const Bytes more = read(std::min(step, limit - out.size()), remainingMs(deadline));
        if (more.empty()) {
            break;
        }
        out.insert(out.end(), more.begin(), more.end());
        if (out.size() >= wanted.size()
            && std::equal(wanted.begin(), wanted.end(), out.end() - long(wanted.size()))) {
            break;
        }
    }
    return out;
}

Bytes Peer::drain(int ms)
{
    Bytes out;
    for (;;) {
        // Each round may wait the full 'ms', so the loop ends only after a round in which nothing
        // at all arrived.
        const Bytes more = read(65536, ms);
        if (more.empty()) {
            return out;
        }
        out.insert(out.end(), more.begin(), more.end());
    }
}

bool Peer::closedByPeer(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0) {
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) {
            return false;
        }
        std::uint8_t buffer[256];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // 0 is end of stream, and any error but EAGAIN (a reset, for example) also counts as
        // closed. Data that arrives instead is read and thrown away, and the wait goes on.
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
            return true;
        }
    }
    return false;
}

} // namespace ordalis::sim::test
