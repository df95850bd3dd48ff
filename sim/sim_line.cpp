/*
 * Moves bytes between one descriptor and the simulator. Reads drain everything that is available
 * at once. Writes queue into m_unwritten and are flushed as far as the descriptor takes them; the
 * rest waits for a later flush().
 */
#include "sim/sim_line.h"

#include "sim/posix_io.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace ordalis::sim {

SimLine::SimLine(
    std::string name, int fd, bool socket, std::vector<int> reach, std::chrono::nanoseconds perByte)
    : m_name(std::move(name)), m_fd(fd), m_socket(socket), m_reach(std::move(reach)), m_output(perByte)
{
}

SimLine::~SimLine()
{
    // The pseudo-terminal's master belongs to its owner; sockets belong to the line.
    if (m_socket) {
        closeFd(m_fd);
    }
}

bool SimLine::readAvailable(Bytes& in)
{
    std::uint8_t buffer[512];
    for (;;) {
        // The loop keeps reading until a read comes back empty or fails, so a single readiness
        // event collects all waiting bytes.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            in.insert(in.end(), buffer, buffer + n);
            continue;
        }
        if (n == 0) {
            // End of file means the peer closed a socket. The pseudo-terminal reports it as still
            // usable.
            return !m_socket;
        }
        if (errno == EINTR) {
            continue;
        }
        // A pseudo-terminal with no one on the other side reads EIO; the simulator keeps it open.
        return errno == EAGAIN || errno == EWOULDBLOCK || (!m_socket && errno == EIO);
    }
}

bool SimLine::write(const Bytes& bytes)
{
    m_unwritten.insert(m_unwritten.end(), bytes.begin(), bytes.end());
    return flush();
}

void SimLine::limitSendBuffer(int bytes)
{
    if (m_socket) {
        setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
}

bool SimLine::flush()
{
    while (!m_unwritten.empty()) {
        // MSG_NOSIGNAL makes a send to a vanished peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t n = m_socket ? ::send(m_fd, m_unwritten.data(), m_unwritten.size(), MSG_NOSIGNAL)
                                   : ::write(m_fd, m_unwritten.data(), m_unwritten.size());
        if (n > 0) {
            // On a partial write, only the sent prefix is dropped; the remainder is retried in the
            // same loop.
            m_unwritten.erase(m_unwritten.begin(), m_unwritten.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return or a hard error reports the peer as gone. EAGAIN leaves the rest queued
        // and still reports success.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

} // namespace ordalis::sim
