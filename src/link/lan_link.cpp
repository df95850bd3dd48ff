/*
 * Keeps a LAN connection for each display record in the application's DisplayList and moves bytes
 * over them. Each operation finds its record through record(); with a single connection (Lan or
 * Wireless), every number means the first record. A missing record or connection makes an
 * operation do nothing, or return false, 0 or empty. SendToDisplay drains pending input before it
 * sends. receive and ReceiveFromDisplay wait until a deadline from replyDeadline, which grows with
 * LastTargetId. Also lists local IPv4 addresses and checks the text of IP and MAC addresses.
 */
#include "link/lan_link.h"

#include "app/ctavrin_app.h"
#include "link/traffic_log.h"
#include "platform/clock.h"
#include "platform/host_addresses.h"
#include "platform/ipv4_text.h"
#include "platform/lan_connection.h"
#include "platform/prompts.h"
#include "platform/waiter.h"

#include <algorithm>

namespace ordalis {

namespace {

constexpr std::size_t kDrainChunk = 64;
constexpr int kMaxAddressLength = 32;
constexpr int kMacLength = 12;

bool isSingleConnection(std::uint8_t kind)
{
    return kind == std::uint8_t(ConnectionKind::Lan) || kind == std::uint8_t(ConnectionKind::Wireless);
}

} // namespace

IPixy* LanLink::record(int number) const
{
    // With a single connection, any number, even 0 or a negative one, maps to record 1.
    if (isSingleConnection(m_app.ConnectionKind))
        number = 1;
    if (number < 1 || number > kMaxRecordNumber || std::size_t(number) > m_app.DisplayList.size())
        return nullptr;
    // The pointer points into DisplayList and is valid only until that list changes.
    return &m_app.DisplayList[std::size_t(number) - 1];
}

std::uint16_t LanLink::port() const
{
    // LanType 1 always uses kWifiModulePort, whatever TelnetPort holds.
    if (m_app.settings.LanType.current == 1)
        return kWifiModulePort;
    // A stored port that no connection can use is not wrapped round into another one:
    // port 0 makes every connect fail.
    const std::int32_t telnet = m_app.settings.TelnetPort.current;
    return telnet >= 1 && telnet <= 65535 ? static_cast<std::uint16_t>(telnet) : 0;
}

void LanLink::connectRecord(IPixy& target, bool single)
{
    // The old connection goes first, so a failed creation leaves the record with none.
    target.connection.reset();
    std::unique_ptr<LanConnection> transport
        = m_app.services.lanConnections ? m_app.services.lanConnections->create() : nullptr;
    if (!transport) {
        if (m_app.services.prompts)
            m_app.services.prompts->message(QStringLiteral("Could not create new socket"));
        return;
    }
    auto socket = std::make_unique<CClientSocket>(
        std::move(transport), m_app.services.prompts, m_app.services.waiter);
    CClientSocket* raw = socket.get();
    // The record owns the socket before connectTo is called; raw stays usable because the object
    // does not move.
    target.connection = std::move(socket);
    raw->transport().connectTo(target.address, port());
    // connectedFlag is set only when a single record is connected by number.
    if (single)
        raw->connectedFlag = 1;
    // Connecting all records pauses once per record: 4 records give 4 pauses of
    // kPauseAfterConnectMs.
    m_app.services.waiter->pause(kPauseAfterConnectMs);
}

void LanLink::ConnectDisplaySocket(int number)
{
    if (number != 0) {
        if (IPixy* target = record(number))
            connectRecord(*target, true);
        return;
    }
    // The box of a failed creation runs a nested event loop: the list is looked up afresh.
    for (std::size_t i = 0; i < m_app.DisplayList.size(); ++i)
        connectRecord(m_app.DisplayList[i], false);
}

void LanLink::CloseDisplaySocket(int number)
{
    if (number != 0) {
        if (IPixy* target = record(number))
            target->connection.reset();
        return;
    }
    for (IPixy& each : m_app.DisplayList)
        each.connection.reset();
}

void LanLink::DrainDisplaySocket(int number)
{
    IPixy* target = record(number);
    if (!target || !target->connection)
        return;
    CClientSocket& socket = *target->connection;
    // Both indexes are reset, then 64-byte chunks are read and thrown away until a read returns
    // fewer than 64 bytes. Worked: 150 pending bytes are read as 64, 64 and 22, and the loop
    // stops.
    socket.writeIndex = 0;
    socket.readIndex = 0;
    std::array<std::uint8_t, kDrainChunk> chunk {};
    while (socket.transport().read(chunk) == std::int64_t(kDrainChunk)) { }
}

bool LanLink::SendToDisplay(int number, std::span<const std::uint8_t> bytes)
{
    IPixy* target = record(number);
    // Only a connection in the writable state is used.
    if (!target || !target->connection || target->connection->state != CClientSocket::kStateWritable)
        return false;
    // Draining first keeps bytes left over from an earlier exchange from being taken as this
    // frame's reply.
    DrainDisplaySocket(number);
    qCDebug(lcLink).noquote() << m_app.services.clock->nowMs() << "ms: sent to" << target->address
                              << hexText(bytes);
    target->connection->transport().send(bytes);
    m_app.services.waiter->pause(kPauseAfterSendMs);
    return true;
}

std::int64_t LanLink::replyDeadline()
{
    // LastTargetId is clamped to kMaxRecordNumber and stored back; the deadline is now +
    // kReplyTimeoutBaseMs + kPerMonitorIdMs * id, so id 0 waits the base time only.
    m_app.LastTargetId = std::min<std::uint8_t>(m_app.LastTargetId, kMaxRecordNumber);
    return m_app.services.clock->nowMs() + kReplyTimeoutBaseMs + kPerMonitorIdMs * m_app.LastTargetId;
}

std::size_t LanLink::receive(int number, std::span<std::uint8_t> destination, std::int64_t deadline)
{
    IPixy* target = record(number);
    if (destination.empty() || !target || !target->connection
        || target->connection->state != CClientSocket::kStateWritable)
        return 0;
    Clock& clock = *m_app.services.clock;
    LanConnection& transport = target->connection->transport();
    for (;;) {
        // A negative count means the connection closed. Any positive count returns at once, even
        // when it is less than the destination holds. Zero checks the deadline and then waits.
        const std::int64_t got = transport.read(destination);
        if (got < 0) {
            qCDebug(lcLink).noquote() << clock.nowMs() << "ms: connection to" << target->address << "closed";
            return 0;
        }
        if (got > 0) {
            qCDebug(lcLink).noquote() << clock.nowMs() << "ms: received from" << target->address
                                      << hexText(destination.first(std::size_t(got)));
            return std::size_t(got);
        }
        if (clock.nowMs() >= deadline) {
            qCDebug(lcLink).noquote() << clock.nowMs() << "ms: deadline" << deadline << "ms passed";
            return 0;
        }
        // Sleeps in the kernel until bytes come, the connection closes or the deadline passes.
        transport.waitForReadable(deadline);
    }
}

bool LanLink::ReceiveFromDisplay(int number, std::span<std::uint8_t> destination)
{
    // One deadline, taken before any read, covers every part of the reply.
    const std::int64_t deadline = replyDeadline();
    const std::size_t wanted = destination.size();
    // A request larger than the buffer is refused without reading.
    if (wanted > kMaxReceive)
        return false;
    std::array<std::uint8_t, kMaxReceive> buffer {};
    std::size_t count = 0;
    while (count < wanted) {
        // Never more than still wanted: the rest of a reply stays for the next receive.
        const std::size_t got = receive(number, std::span(buffer).subspan(count, wanted - count), deadline);
        // On a failure the parts already received are dropped; destination is written only when
        // every wanted byte has arrived.
        if (got == 0)
            return false;
        count += got;
    }
    std::copy_n(buffer.begin(), wanted, destination.begin());
    return true;
}

bool LanLink::hasUnreadBytes(int number) const
{
    const IPixy* target = record(number);
    return target && target->connection && target->connection->hasUnreadBytes();
}

std::vector<std::uint8_t> LanLink::takeBytes(int number, int count)
{
    IPixy* target = record(number);
    if (!target || !target->connection)
        return {};
    return target->connection->takeBytes(count);
}

std::uint8_t LanLink::GetLocalAddresses(std::array<QString, kMaxLocalAddresses>& addresses) const
{
    if (!m_app.services.hostAddresses)
        return 0;
    const QStringList found = m_app.services.hostAddresses->ipv4Addresses();
    // At most kMaxLocalAddresses are copied; entries past count keep what they held.
    const std::size_t count = std::min<std::size_t>(std::size_t(found.size()), kMaxLocalAddresses);
    for (std::size_t i = 0; i < count; ++i)
        addresses[i] = found[qsizetype(i)];
    return static_cast<std::uint8_t>(count);
}

bool LanLink::IsValidIpAddress(const QString& text)
{
    // The text must be under 32 characters and parse as a dotted-decimal IPv4 address.
    return text.size() < kMaxAddressLength && dottedDecimalIpv4(text).has_value();
}

bool LanLink::IsValidMacAddress(const QString& text)
{
    // Exactly 12 hexadecimal digits with no separators: "00A0B1C2D3E4" passes, and the same digits
    // with colons fail on length.
    if (text.size() != kMacLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

} // namespace ordalis
