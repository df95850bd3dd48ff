/*
 * Implements DatagramSocket over a QUdpSocket bound to any IPv4 address; the factory makes a new
 * socket on each create(), each sharing the factory's Waiter. Sends accept only dotted decimal
 * addresses, and waits run through the Waiter until a datagram is pending or the socket stops
 * being bound.
 */
#include "platform/qt_datagram_socket.h"

#include "platform/ipv4_text.h"
#include "platform/waiter.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace ordalis {

namespace {

class QtDatagramSocket final : public DatagramSocket
{
public:
    explicit QtDatagramSocket(Waiter& waiter) : m_waiter(waiter) { }

    bool bind(std::uint16_t port) override
    {
        // Shared: a module assistant or a simulator on this machine may hold the same port.
        return m_socket.bind(
            QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    }

    std::int64_t sendTo(QByteArrayView bytes, const QString& address, std::uint16_t port) override
    {
        const std::optional<std::uint32_t> ipv4 = dottedDecimalIpv4(address);
        // Text that is not dotted decimal IPv4 is refused with -1 and never looked up.
        if (!ipv4)
            return -1;
        return m_socket.writeDatagram(bytes.data(), bytes.size(), QHostAddress(*ipv4), port);
    }

    bool waitForDatagram(std::int64_t deadlineMs) override
    {
        // The wait also ends when the socket leaves BoundState; the check after it makes true mean
        // an actual pending datagram, and a timeout or unbound socket gives false.
        return m_waiter.waitUntil(deadlineMs, [this] {
            return m_socket.hasPendingDatagrams() || m_socket.state() != QAbstractSocket::BoundState;
        }) && m_socket.hasPendingDatagrams();
    }

    bool hasDatagram() override { return m_socket.hasPendingDatagrams(); }

    QByteArray receive(int maxSize) override
    {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(maxSize);
        return datagram.data();
    }

private:
    Waiter& m_waiter;
    QUdpSocket m_socket;
};

} // namespace

std::unique_ptr<DatagramSocket> QtDatagramSocketFactory::create()
{
    return std::make_unique<QtDatagramSocket>(m_waiter);
}

} // namespace ordalis
