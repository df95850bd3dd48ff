/*
 * Finds the wireless display modules on the local networks by UDP broadcast. run takes the local
 * addresses and derives one broadcast target per /24 network through broadcastTargets. For each
 * target in turn it sends the request from a socket bound to the local port, then pauses. It then
 * drains replies until the shared deadline, passing each datagram to parseReply and reporting the
 * accepted ones through the callback.
 */
#include "rules/display_search.h"

#include "app/ctavrin_app.h"
#include "app/printable_qt.h"
#include "link/lan_link.h"
#include "platform/clock.h"
#include "platform/datagram_socket.h"
#include "platform/prompts.h"
#include "platform/waiter.h"

namespace ordalis {

std::optional<IPSearch> UdpDisplaySearch::parseReply(QByteArrayView datagram)
{
    if (datagram.size() < kShortestReply)
        return std::nullopt;
    // The reply is text up to the end of the datagram or its first zero byte.
    const qsizetype zero = datagram.indexOf('\0');
    const QByteArrayView text = zero < 0 ? datagram : datagram.first(zero);
    // The name is everything after the second comma, commas included, so a reply shaped like
    // address,MAC,My,Wall names the display "My,Wall".
    const qsizetype first = text.indexOf(',');
    if (first < 0)
        return std::nullopt;
    // The address is connected to: it must be one, not merely look harmless.
    const QString address = QString::fromLatin1(text.first(first));
    if (!LanLink::IsValidIpAddress(address))
        return std::nullopt;
    const qsizetype second = text.indexOf(',', first + 1);
    if (second < 0
        || !LanLink::IsValidMacAddress(QString::fromLatin1(text.sliced(first + 1, second - first - 1))))
        return std::nullopt;
    // The name is only shown: whatever the module sent, it shows as printable text.
    return IPSearch {printableText(text.sliced(second + 1)), address};
}

QStringList UdpDisplaySearch::broadcastTargets(const QStringList& localAddresses)
{
    QStringList targets;
    for (const QString& address : localAddresses) {
        const QStringList parts = address.split(QLatin1Char('.'));
        if (parts.size() != 4)
            continue;
        // Assumes a /24 network: a.b.c.7 and a.b.c.9 both give a.b.c.255, which is added once. A
        // text without exactly four dot-separated parts is skipped, and the parts are not checked
        // as numbers.
        const QString target = QStringList(parts.mid(0, 3)).join(QLatin1Char('.')) + QStringLiteral(".255");
        if (!targets.contains(target))
            targets.append(target);
    }
    return targets;
}

UdpDisplaySearch::UdpDisplaySearch(CTavrinApp& app, std::uint16_t localPort, std::uint16_t remotePort)
    : m_app(app), m_localPort(localPort), m_remotePort(remotePort)
{
}

int UdpDisplaySearch::run(const std::function<void(const IPSearch&)>& found)
{
    Clock& clock = *m_app.services.clock;
    Prompts& prompts = *m_app.services.prompts;
    // One deadline serves every target, so later networks get only the time the earlier ones left.
    const std::int64_t deadline = clock.nowMs() + kDeadlineMs;

    std::array<QString, LanLink::kMaxLocalAddresses> local;
    const int count = LanLink(m_app).GetLocalAddresses(local);
    const QStringList targets = broadcastTargets(QStringList(local.begin(), local.begin() + count));

    // The request is sent without its terminating zero byte.
    const QByteArrayView request(kRequest, sizeof kRequest - 1);
    int accepted = 0;
    DatagramSocketFactory* sockets = m_app.services.datagrams;
    for (const QString& target : targets) {
        std::unique_ptr<DatagramSocket> socket = sockets ? sockets->create() : nullptr;
        if (!socket || !socket->bind(m_localPort)) {
            // Nothing can be sent or heard on this network without a socket.
            prompts.message(QStringLiteral("Create() failed"));
            continue;
        }
        // A short send is reported, but replies are still awaited on this socket.
        if (socket->sendTo(request, target, m_remotePort) != request.size())
            prompts.message(QStringLiteral("SendTo() sent a different number of bytes than expected"));
        m_app.services.waiter->pause(kPauseAfterSendMs);

        // Each target's socket is drained at least once after its pause, even when the deadline
        // has already passed. waitForDatagram is given the same deadline, and a false from it ends
        // this target's wait.
        for (;;) {
            while (socket->hasDatagram()) {
                const QByteArray datagram = socket->receive(kReceiveBuffer);
                if (const std::optional<IPSearch> reply = parseReply(datagram)) {
                    ++accepted;
                    found(*reply);
                }
            }
            if (clock.nowMs() >= deadline || !socket->waitForDatagram(deadline))
                break;
        }
    }
    return accepted;
}

} // namespace ordalis
