/*
 * Wraps the application's serial port: opening it in an exchange or raw mode, writing frames, and
 * reading against a deadline. The handle, open flag, port name, time-out base and last target ID
 * all belong to CTavrinApp, so every short-lived SerialLink sees the same port. A failed write or
 * read closes the port, and the next prepare reopens it.
 */
#include "link/serial_link.h"

#include "app/ctavrin_app.h"
#include "link/port_names.h"
#include "link/traffic_log.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>

namespace ordalis {

namespace {

// Input and output queue sizes handed to the port when it is opened.
constexpr int kInputQueue = 128;
constexpr int kOutputQueue = 256;

} // namespace

std::unique_ptr<SerialPort> SerialLink::OpenComPort(int mode)
{
    // The base and the port name are set before the mode is checked, so an unknown mode still
    // leaves them changed.
    m_app.ReadTimeoutBase = kTimeoutBaseMs;
    m_app.portName = comPortPath(m_app.settings.ComPort.current, m_app.DataFolder);
    if (mode == kModeRaw)
        m_app.ReadTimeoutBase = 0;
    else if (mode != kModeExchange)
        return nullptr;
    // No port factory or an empty port name gives no port.
    if (!m_app.services.serialPorts || m_app.portName.isEmpty())
        return nullptr;
    std::unique_ptr<SerialPort> port = m_app.services.serialPorts->create();
    if (!port || !port->open(m_app.portName, kInputQueue, kOutputQueue))
        return nullptr;
    return port;
}

bool SerialLink::isOpen() const
{
    return m_app.ComPortOpen && m_app.ComPortHandle && m_app.ComPortHandle->isOpen();
}

void SerialLink::close()
{
    // On a port already closed and released this changes nothing.
    if (m_app.ComPortOpen || m_app.ComPortHandle) {
        if (m_app.ComPortHandle)
            m_app.ComPortHandle->close();
        m_app.ComPortHandle.reset();
        m_app.ComPortOpen = false;
    }
}

bool SerialLink::purge()
{
    return isOpen() && m_app.ComPortHandle->purge();
}

bool SerialLink::write(std::span<const std::uint8_t> bytes)
{
    qCDebug(lcLink).noquote() << m_app.services.clock->nowMs() << "ms: sent on the serial line"
                              << hexText(bytes);
    if (isOpen() && m_app.ComPortHandle->write(bytes, kWriteLimitMs))
        return true;
    qCDebug(lcLink).noquote() << m_app.services.clock->nowMs() << "ms: the write failed; port closed";
    close();
    return false;
}

std::int64_t SerialLink::replyDeadline()
{
    // The clamp is stored back in the application. With base 1500 and LastTargetId 150: clamped to
    // 100, deadline = now + 1500 + 30 x 100 = now + 4500 ms.
    m_app.LastTargetId = std::min(m_app.LastTargetId, kMaxTargetId);
    return m_app.services.clock->nowMs() + std::int64_t(m_app.ReadTimeoutBase)
        + kPerMonitorIdMs * m_app.LastTargetId;
}

std::size_t SerialLink::receive(std::span<std::uint8_t> destination, std::int64_t deadline)
{
    if (destination.empty() || !isOpen())
        return 0;
    Clock& clock = *m_app.services.clock;
    // A negative count is taken as a port failure, 0 as the deadline passing.
    const int got = m_app.ComPortHandle->read(destination, deadline);
    if (got < 0) {
        qCDebug(lcLink).noquote() << clock.nowMs() << "ms: the port failed; closed";
        close();
        return 0;
    }
    if (got == 0) {
        qCDebug(lcLink).noquote() << clock.nowMs() << "ms: deadline" << deadline << "ms passed";
        return 0;
    }
    qCDebug(lcLink).noquote() << clock.nowMs() << "ms: received"
                              << hexText(destination.first(std::size_t(got)));
    return std::size_t(got);
}

bool SerialLink::ReadSerialExact(std::span<std::uint8_t> destination)
{
    // One deadline covers every piece of the reply.
    const std::int64_t deadline = replyDeadline();
    const std::size_t wanted = destination.size();
    if (wanted > kMaxRead || !isOpen())
        return false;

    // Pieces gather in a local buffer so the destination is written only on success.
    std::array<std::uint8_t, kMaxRead> buffer {};
    std::size_t count = 0;
    while (count < wanted) {
        // Never more than still wanted: the rest of a reply stays for the next read.
        const std::size_t got = receive(std::span(buffer).subspan(count, wanted - count), deadline);
        if (got == 0)
            return false;
        count += got;
    }
    std::copy_n(buffer.begin(), wanted, destination.begin());
    return true;
}

} // namespace ordalis
