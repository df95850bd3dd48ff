/*
 * Adapts three ways of reaching the displays to one ExchangeBackend interface: the serial port to
 * the chain, one LAN connection to the first display's module, and one LAN connection per display.
 * Each call builds a short-lived SerialLink or LanLink over the application, so all connection
 * state lives in CTavrinApp (the COM port handle and flag, the DisplayList records). prepare says
 * whether an exchange may start; send, replyDeadline and receive move the frames; the failure
 * methods pick the text the user sees when a reply is missing or wrong. The per-display backend
 * also marks a record for rebuilding when its display misses an acknowledgement.
 */
#include "link/link_backends.h"

#include "app/ctavrin_app.h"
#include "link/lan_link.h"
#include "link/serial_link.h"
#include "platform/waiter.h"

namespace ordalis {

namespace {

// The only command the per-display backend writes once with its target byte as it is, instead of
// once to each display.
constexpr CommandCode kCid("CID");
// Both LAN prepares refuse a Monitor ID above this; 0 means every display.
constexpr std::uint8_t kMaxMonitorId = 100;

const QString kDeviceNotReady = QStringLiteral("RS232 device is not ready !!");
const QString kConnectionFail = QStringLiteral("%1 connection fail!");
const QString kSerialNotAck = QStringLiteral("RS232 Not Ack !!");
const QString kLanNotAck = QStringLiteral("%1 Not Ack !");
const QString kNetworkNotAck = QStringLiteral("Network Not Ack !!");

// False on a null record, a record without a connection, or a connection in any state but
// writable.
bool isWritable(const IPixy* record)
{
    return record && record->connection && record->connection->state == CClientSocket::kStateWritable;
}

// The first display's address: what the single connection reaches, and what the per-display
// kind shows for a display that has no record.
QString firstAddress(const CTavrinApp& app)
{
    // With no records at all, the configured IP address setting is used.
    return app.DisplayList.empty() ? app.settings.IpAddress.current : app.DisplayList.front().address;
}

// The address of the record the number names, falling back to the first display's address when it
// names none.
QString recordAddress(CTavrinApp& app, int display)
{
    const IPixy* record = LanLink(app).record(display);
    return record ? record->address : firstAddress(app);
}

} // namespace

// The monitor ID is not used. An open port is reused; otherwise any leftover handle is closed and
// the port is opened in openMode, and on failure the open flag is cleared and a Stop prompt text
// is returned. Either way the input is purged, so bytes left from an earlier exchange cannot be
// read as this reply.
Readiness SerialBackend::prepare(std::uint8_t, int openMode)
{
    SerialLink serial(m_app);
    if (!serial.isOpen()) {
        serial.close();
        std::unique_ptr<SerialPort> port = serial.OpenComPort(openMode);
        if (!port) {
            m_app.ComPortOpen = false;
            return {false, kDeviceNotReady, PromptIcon::Stop};
        }
        m_app.ComPortHandle = std::move(port);
        m_app.ComPortOpen = true;
    }
    serial.purge();
    return {true, {}};
}

bool SerialBackend::send(int, std::span<const std::uint8_t> frame, FrameUse use)
{
    SerialLink serial(m_app);
    // Only a read frame goes out without purging what is already queued.
    if (use != FrameUse::Read)
        serial.purge();
    // A failed write has closed the port; the next exchange opens it again.
    const bool written = serial.write(frame);
    // A write frame pauses 10 ms only when it was written; a raw frame pauses 50 ms whatever the
    // outcome; a read frame does not pause.
    if (use == FrameUse::Write && written)
        m_app.services.waiter->pause(kPauseAfterWriteMs);
    else if (use == FrameUse::Raw)
        m_app.services.waiter->pause(kPauseAfterRawMs);
    return written;
}

std::int64_t SerialBackend::replyDeadline()
{
    return SerialLink(m_app).replyDeadline();
}

std::size_t SerialBackend::receive(int, std::span<std::uint8_t> bytes, std::int64_t deadline)
{
    return SerialLink(m_app).receive(bytes, deadline);
}

QString SerialBackend::missingAcknowledgement(int) const
{
    return kSerialNotAck;
}

QString SerialBackend::wrongAcknowledgement(int) const
{
    return kSerialNotAck;
}

QString SerialBackend::readFailure() const
{
    return kSerialNotAck;
}

// The default Readiness comes back for a Monitor ID above 100, an empty DisplayList, or a first
// record with no connection; a connection that is not writable gives a failure text with the first
// record's address.
Readiness SingleLanBackend::prepare(std::uint8_t monitorId, int)
{
    if (monitorId > kMaxMonitorId || m_app.DisplayList.empty())
        return {};
    const IPixy& first = m_app.DisplayList.front();
    if (!first.connection)
        return {};
    if (isWritable(&first))
        return {true, {}};
    return {false, kConnectionFail.arg(first.address), PromptIcon::None};
}

bool SingleLanBackend::send(int, std::span<const std::uint8_t> frame, FrameUse use)
{
    // Always record 1, whatever display is asked for.
    const bool sent = LanLink(m_app).SendToDisplay(1, frame);
    // A raw frame is not looked after: what did not leave shows up as no answer.
    return sent || use == FrameUse::Raw;
}

std::int64_t SingleLanBackend::replyDeadline()
{
    return LanLink(m_app).replyDeadline();
}

std::size_t SingleLanBackend::receive(int, std::span<std::uint8_t> bytes, std::int64_t deadline)
{
    return LanLink(m_app).receive(1, bytes, deadline);
}

// A read that fails gets the network text; a write or raw frame gets the missing-acknowledgement
// text naming the first address.
QString SingleLanBackend::sendFailure(int display, FrameUse use) const
{
    return use == FrameUse::Read ? kNetworkNotAck : missingAcknowledgement(display);
}

QString SingleLanBackend::missingAcknowledgement(int) const
{
    return kLanNotAck.arg(firstAddress(m_app));
}

QString SingleLanBackend::wrongAcknowledgement(int) const
{
    // The module passed something on, but not the answer: the chain behind it is at fault.
    return kSerialNotAck;
}

QString SingleLanBackend::readFailure() const
{
    return kNetworkNotAck;
}

// A given Monitor ID is ready only when its own record is writable. For 0, records 1 to
// WallColumns x WallRows are tried in order and the first writable one makes the exchange ready: a
// 3 x 2 wall tries records 1 to 6.
Readiness EachLanBackend::prepare(std::uint8_t monitorId, int)
{
    if (monitorId > kMaxMonitorId)
        return {};
    LanLink lan(m_app);
    if (monitorId != 0)
        return {isWritable(lan.record(monitorId)), {}};
    const int displays = m_app.WallColumns * m_app.WallRows;
    for (int number = 1; number <= displays; ++number) {
        if (isWritable(lan.record(number)))
            return {true, {}};
    }
    return {};
}

bool EachLanBackend::send(int display, std::span<const std::uint8_t> frame, FrameUse use)
{
    const bool sent = LanLink(m_app).SendToDisplay(display, frame);
    return sent || use == FrameUse::Raw;
}

std::int64_t EachLanBackend::replyDeadline()
{
    return LanLink(m_app).replyDeadline();
}

std::size_t EachLanBackend::receive(int display, std::span<std::uint8_t> bytes, std::int64_t deadline)
{
    return LanLink(m_app).receive(display, bytes, deadline);
}

WriteToAll EachLanBackend::writeToAll(CommandCode code) const
{
    return code == kCid ? WriteToAll::Addressed : WriteToAll::EachDisplay;
}

QString EachLanBackend::sendFailure(int display, FrameUse use) const
{
    return use == FrameUse::Read ? kNetworkNotAck : missingAcknowledgement(display);
}

// Names the display's own address, so the user can tell which connection stayed silent.
QString EachLanBackend::missingAcknowledgement(int display) const
{
    return kLanNotAck.arg(recordAddress(m_app, display));
}

// Unlike the single-connection kind, a wrong answer is blamed on the display's own connection,
// with the same text as a missing one.
QString EachLanBackend::wrongAcknowledgement(int display) const
{
    return missingAcknowledgement(display);
}

QString EachLanBackend::readFailure() const
{
    return kNetworkNotAck;
}

// A number that names no record is ignored.
void EachLanBackend::acknowledgementMissed(int display)
{
    if (IPixy* record = LanLink(m_app).record(display))
        record->status = IPixy::kRebuildConnection;
}

} // namespace ordalis
