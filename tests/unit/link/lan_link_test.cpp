/*
 * Tests LanLink on its own: which record a number names for each connection kind, which port it
 * connects to, and connecting, closing, sending and receiving per record. Socket states and flags
 * change only when network.deliverEvents() runs, so several tests call it between steps to move a
 * connection from new to writable, failed or closed. Receive rules are checked in detail: a
 * deadline that grows with LastTargetId, exact-size reads that leave the remainder, and a 256-byte
 * ring whose read and write indices wrap. Static checks of IP and MAC address text and the capped
 * local address list close the file.
 */
#include "link/lan_link.h"
#include "link_fixture.h"

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Fixture pairing the link fixture's network, clock and prompts with one LanLink.
class LanLinkTest : public LinkFixture, public testing::Test
{
protected:
    // Three records, which under LanEach are displays 1 to 3.
    void threeDisplays(ConnectionKind kind = ConnectionKind::LanEach)
    {
        useLan(
            kind, {QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12"), QStringLiteral("127.0.0.13")});
    }
    // Works on app's DisplayList, settings and LastTargetId, which the tests change directly.
    LanLink lan {app};
};

// Under Lan and Wireless any number names the one record; under LanEach only 1 up to the list size
// and no more than 100 does.
TEST_F(LanLinkTest, RecordSelection)
{
    struct Case
    {
        // Stored into app.ConnectionKind for each case.
        ConnectionKind kind;
        // Count of default records the list is resized to.
        int records;
        // Number passed to record().
        int number;
        int expected; // record index + 1, 0 for none
    };
    const Case cases[] = {
        {ConnectionKind::Lan, 1, 1, 1},
        {ConnectionKind::Lan, 1, 7, 1},
        {ConnectionKind::Lan, 1, 0, 1},
        {ConnectionKind::Wireless, 1, 101, 1},
        {ConnectionKind::Wireless, 1, -3, 1},
        {ConnectionKind::Lan, 0, 1, 0},
        {ConnectionKind::LanEach, 3, 0, 0},
        {ConnectionKind::LanEach, 3, 1, 1},
        {ConnectionKind::LanEach, 3, 3, 3},
        {ConnectionKind::LanEach, 3, 4, 0},
        {ConnectionKind::LanEach, 3, 101, 0},
        {ConnectionKind::LanEach, 120, 100, 100},
        {ConnectionKind::LanEach, 120, 101, 0},
    };
    // Each case rebuilds the list, so no state carries over.
    for (const Case& c : cases) {
        // Puts the case in any failure message.
        SCOPED_TRACE(testing::Message()
            << "kind " << int(c.kind) << " records " << c.records << " number " << c.number);
        app.ConnectionKind = std::uint8_t(c.kind);
        app.DisplayList.clear();
        // Default records are enough, since only the choice of record is checked.
        app.DisplayList.resize(std::size_t(c.records));
        const IPixy* record = lan.record(c.number);
        // Pointer distance gives the index; 120 records with number 101 give 0, so the 100 cap
        // applies even when the list is longer.
        EXPECT_EQ(record ? int(record - app.DisplayList.data()) + 1 : 0, c.expected);
    }
}

// Port from LanType and TelnetPort; a port outside 1 to 65535 comes out as 0.
TEST_F(LanLinkTest, PortFollowsTheModuleType)
{
    struct Case
    {
        // 1 fixes 8899 whatever TelnetPort holds; 0 and 2 take TelnetPort.
        std::uint8_t lanType;
        // Signed, so negative and oversized values can be tested.
        std::int32_t telnetPort;
        // Port expected from port().
        std::uint16_t expected;
    };
    // E.g. {0, 70000, 0}: above 65535 gives 0, while 65535 itself passes.
    const Case cases[] = {{0, 23, 23}, {0, 2323, 2323}, {1, 23, 8899}, {1, 4000, 8899}, {2, 4000, 4000},
        {0, 0, 0}, {0, 70000, 0}, {0, -1, 0}, {0, 65535, 65535}};
    // The same link reads the new settings in each case.
    for (const Case& c : cases) {
        app.settings.LanType.setBoth(c.lanType);
        app.settings.TelnetPort.setBoth(c.telnetPort);
        EXPECT_EQ(lan.port(), c.expected) << int(c.lanType) << " " << c.telnetPort;
    }
}

// Connecting one record sets its flag at once; connecting all waits for events and replaces the
// earlier connection.
TEST_F(LanLinkTest, ConnectingOneRecordOrAll)
{
    // Per-display kind, so record numbers select records.
    app.ConnectionKind = std::uint8_t(ConnectionKind::LanEach);
    // Type 1 makes the port 8899, which is why the peers below listen there.
    app.settings.LanType.setBoth(1);
    for (const char* address : {"127.0.0.11", "127.0.0.12"}) {
        IPixy record;
        // Records carry only an address; their connections start null.
        record.address = QString::fromLatin1(address);
        app.DisplayList.push_back(std::move(record));
    }
    // Peers exist before connecting, so the attempts are accepted.
    network.peer(QStringLiteral("127.0.0.11"), 8899);
    network.peer(QStringLiteral("127.0.0.12"), 8899);

    // One record: its connected flag is set at once.
    lan.ConnectDisplaySocket(2);
    // Only record 2 is connected.
    ASSERT_NE(app.DisplayList[1].connection, nullptr);
    // Record 1 is untouched.
    EXPECT_EQ(app.DisplayList[0].connection, nullptr);
    // Set at once, before any event.
    EXPECT_EQ(app.DisplayList[1].connection->connectedFlag, 1);
    // Still new until events are delivered.
    EXPECT_EQ(app.DisplayList[1].connection->state, CClientSocket::kStateNew);
    // One 100 ms pause per connection made.
    EXPECT_THAT(clock.sleeps(), ElementsAre(100));

    // Every record: the flags wait for the outcome; the one above is replaced.
    lan.ConnectDisplaySocket(0);
    // Connecting all clears the flags until the outcome arrives.
    EXPECT_EQ(app.DisplayList[0].connection->connectedFlag, 0);
    // The earlier connection of record 2 is cleared as well.
    EXPECT_EQ(app.DisplayList[1].connection->connectedFlag, 0);
    // Two more pauses, one per record.
    EXPECT_THAT(clock.sleeps(), ElementsAre(100, 100, 100));
    // One attempt from the first call, then one per record.
    ASSERT_EQ(network.attempts().size(), 3u);
    // The first attempt was record 2's.
    EXPECT_EQ(network.attempts()[0].address, QStringLiteral("127.0.0.12"));
    // Port 8899 again for the connect-all attempts.
    EXPECT_EQ(network.attempts()[2].port, 8899);
    // Two, not three: the earlier connection was replaced.
    EXPECT_EQ(network.liveConnections(), 2);

    // Reports both connects as done.
    network.deliverEvents();
    for (const IPixy& record : app.DisplayList) {
        // Set once the connect event arrives.
        EXPECT_EQ(record.connection->connectedFlag, 1);
        // Writable after the connect is reported.
        EXPECT_EQ(record.connection->state, CClientSocket::kStateWritable);
    }

    // Closes record 1 only and clears its pointer.
    lan.CloseDisplaySocket(1);
    // The closed record no longer holds a connection.
    EXPECT_EQ(app.DisplayList[0].connection, nullptr);
    // The peer sees its side closed.
    EXPECT_EQ(network.peer(QStringLiteral("127.0.0.11"), 8899).openConnections(), 0);
    // Record 2 is still open.
    EXPECT_EQ(network.peer(QStringLiteral("127.0.0.12"), 8899).openConnections(), 1);
    // 0 closes every record.
    lan.CloseDisplaySocket(0);
    // Nothing is left open.
    EXPECT_EQ(network.liveConnections(), 0);
}

// A failed socket creation shows a box and skips that record, and the rest still connect.
TEST_F(LanLinkTest, ConnectionThatCannotBeCreated)
{
    // Per-display kind with two default records.
    app.ConnectionKind = std::uint8_t(ConnectionKind::LanEach);
    // Records with no address, enough to test creation.
    app.DisplayList.resize(2);
    // Only the first creation fails.
    network.failNextCreate();
    // Connects every record.
    lan.ConnectDisplaySocket(0);
    // Record 1 got no connection.
    EXPECT_EQ(app.DisplayList[0].connection, nullptr);
    // Record 2 still connected.
    EXPECT_NE(app.DisplayList[1].connection, nullptr);
    // One box for the single failure.
    EXPECT_THAT(boxTexts(prompts.messages()), ElementsAre("Could not create new socket|0"));
    // Only the record that got a connection pauses.
    EXPECT_THAT(clock.sleeps(), ElementsAre(100)) << "no pause for the connection that was not made";
}

// Socket states follow delivered events, and a failed or closed connection refuses send and
// receive.
TEST_F(LanLinkTest, ConnectStatesFollowTheEvents)
{
    // Refusal is set before connecting.
    network.peer(QStringLiteral("127.0.0.12"), 23).refuses = true;
    // Connects all three; display 2 meets the refusal.
    threeDisplays();
    // Display 1 is writable.
    EXPECT_EQ(app.DisplayList[0].connection->state, CClientSocket::kStateWritable);
    // The refusal shows as a failed state.
    EXPECT_EQ(app.DisplayList[1].connection->state, CClientSocket::kStateFailed);
    // The flag is still set, so only the state shows the failure.
    EXPECT_EQ(app.DisplayList[1].connection->connectedFlag, 1);

    // A failed connection is never used for sending.
    EXPECT_FALSE(lan.SendToDisplay(2, hex("07 02 01 50 4F 57 08")));
    // The destination of the receive that should be refused.
    std::array<std::uint8_t, 8> reply {};
    // Receive is refused on the failed connection too.
    EXPECT_FALSE(lan.ReceiveFromDisplay(2, reply));

    // Display 3's peer closes.
    peerOf(3).closeNow();
    // The close event clears the flag and resets the state.
    network.deliverEvents();
    // Cleared by the close.
    EXPECT_EQ(app.DisplayList[2].connection->connectedFlag, 0);
    // Back to new after the close.
    EXPECT_EQ(app.DisplayList[2].connection->state, CClientSocket::kStateNew);
    // A closed connection refuses sends.
    EXPECT_FALSE(lan.SendToDisplay(3, hex("07 03 01 50 4F 57 08")));
    // None of the refused calls records a pause.
    EXPECT_TRUE(clock.sleeps().empty());
}

// Numbers that name no record are rejected before any bytes go out.
TEST_F(LanLinkTest, SendRejectsNumbersThatNameNoRecord)
{
    // Three per-display records.
    threeDisplays();
    // Zero, beyond the list, above 100 and negative all fail.
    for (int number : {0, 4, 101, -1})
        EXPECT_FALSE(lan.SendToDisplay(number, hex("07 00 02 50 4F 57 01 08"))) << number;
    // No peer received anything.
    for (int display = 1; display <= 3; ++display)
        EXPECT_TRUE(peerOf(display).received().empty());

    // With one connection every number names it.
    app.DisplayList.clear();
    // One single record after the list was cleared.
    useLan(ConnectionKind::Lan, {QStringLiteral("127.0.0.10")});
    // Number 7 still reaches the single record.
    EXPECT_TRUE(lan.SendToDisplay(7, hex("07 07 01 50 4F 57 08")));
    // So does 0.
    EXPECT_TRUE(lan.SendToDisplay(0, hex("07 00 01 50 4F 57 08")));
    // Both frames arrived at the single peer.
    EXPECT_EQ(peerOf(1).received().size(), 2u);
}

// The wait is 2000 + 30 x min(LastTargetId, 100) ms, and larger ids are rewritten to 100: 25 gives
// 2750, 120 gives 5000.
TEST_F(LanLinkTest, ReceiveDeadlineFollowsTheLastTarget)
{
    struct Case
    {
        // Value stored before the receive.
        int lastTargetId;
        // Time the silent receive should take.
        std::int64_t waitedMs;
        // LastTargetId expected after the receive.
        int storedAfter;
    };
    // Each case is a silent receive on display 1.
    for (const Case& c : {Case {0, 2000, 0}, Case {25, 2750, 25}, Case {100, 5000, 100},
             Case {120, 5000, 100}, Case {255, 5000, 100}}) {
        // A fresh wall for each case.
        threeDisplays();
        app.LastTargetId = std::uint8_t(c.lastTargetId);
        // Destination of the silent receive.
        std::array<std::uint8_t, 8> reply {};
        // Timing starts here.
        const std::int64_t start = clock.nowMs();
        // Nothing arrives, so it fails at the deadline.
        EXPECT_FALSE(lan.ReceiveFromDisplay(1, reply));
        // Checks the wait length.
        EXPECT_EQ(clock.nowMs() - start, c.waitedMs) << c.lastTargetId;
        // Checks the stored, possibly clamped id.
        EXPECT_EQ(app.LastTargetId, c.storedAfter);
        // Cleared so the next case's threeDisplays starts from an empty list.
        app.DisplayList.clear();
    }
}

// A receive takes exactly the array's size and leaves any later bytes for the next call.
TEST_F(LanLinkTest, ReceiveTakesExactlyWhatIsAskedAndLeavesTheRest)
{
    // Three per-display records.
    threeDisplays();
    // Ten bytes: a full reply plus two extra bytes.
    peerOf(1).pushNow(hex("07 01 00 42 52 49 3C 08 07 02"));
    // Three-byte destination.
    std::array<std::uint8_t, 3> header {};
    // Takes the first three bytes.
    ASSERT_TRUE(lan.ReceiveFromDisplay(1, header));
    // The header of the reply.
    EXPECT_EQ(toHex(Bytes(header.begin(), header.end())), "07 01 00");
    // Five-byte destination.
    std::array<std::uint8_t, 5> rest {};
    // Takes the next five.
    ASSERT_TRUE(lan.ReceiveFromDisplay(1, rest));
    // The rest of the reply; "07 02" is still waiting.
    EXPECT_EQ(toHex(Bytes(rest.begin(), rest.end())), "42 52 49 3C 08");

    // More than 32 bytes is never asked of the connection; the destination is left alone.
    std::array<std::uint8_t, 33> tooMany {};
    // Marker bytes that show whether anything was written.
    tooMany.fill(0xEE);
    // 40 bytes waiting, enough to fill 33.
    peerOf(1).pushNow(Bytes(40, 0x55));
    // Fails, because the request is over 32 bytes.
    EXPECT_FALSE(lan.ReceiveFromDisplay(1, tooMany));
    // Nothing was written.
    EXPECT_EQ(tooMany[0], 0xEE);

    // Bytes that arrived unasked are drained before a send.
    EXPECT_TRUE(lan.SendToDisplay(1, hex("07 01 01 42 52 49 08")));
    // One-byte destination.
    std::array<std::uint8_t, 1> one {};
    // Timing starts here.
    const std::int64_t start = clock.nowMs();
    // Fails, because nothing is left to read.
    EXPECT_FALSE(lan.ReceiveFromDisplay(1, one));
    // 2000 ms matches the deadline the table above gives for LastTargetId 0.
    EXPECT_EQ(clock.nowMs() - start, 2000);
}

// A close during a receive ends it early without copying a partial reply.
TEST_F(LanLinkTest, ReceiveEndsWhenTheConnectionCloses)
{
    // Three per-display records.
    threeDisplays();
    // Two bytes 10 ms after the frame, short of the 8 asked.
    peerOf(2).replyToNextSend({{10, hex("07 02")}});
    // Closes 700 ms after the frame.
    peerOf(2).closeAfterNextSend(700);
    // The send succeeds; the reply and close follow.
    ASSERT_TRUE(lan.SendToDisplay(2, hex("07 02 01 42 52 49 08")));
    // Eight-byte destination.
    std::array<std::uint8_t, 8> reply {};
    // Marker bytes that show a partial copy.
    reply.fill(0xEE);
    // Timing starts here.
    const std::int64_t start = clock.nowMs();
    // Fails with only two bytes received.
    EXPECT_FALSE(lan.ReceiveFromDisplay(2, reply));
    // 600, not 700, since the receive starts after the send's 100 ms pause.
    EXPECT_EQ(clock.nowMs() - start, 600);
    // The two bytes that arrived were not copied.
    EXPECT_EQ(reply[0], 0xEE);
}

// The console's view: what the receive events put in the ring.
TEST_F(LanLinkTest, ReceiveRing)
{
    // Lan kind, so every number names the single record.
    threeDisplays(ConnectionKind::Lan);
    // The socket whose ring is inspected.
    CClientSocket& socket = *app.DisplayList[0].connection;
    // Nothing to read yet.
    EXPECT_FALSE(lan.hasUnreadBytes(1));
    // No data event has arrived.
    EXPECT_EQ(socket.dataArrivedFlag, 0);

    // Bytes wait at the peer until events are delivered.
    peerOf(1).pushNow(hex("07 01 00 42 52 49 3C 08"));
    // The receive event copies them into the ring.
    network.deliverEvents();
    // Set by the receive event.
    EXPECT_EQ(socket.dataArrivedFlag, 1);
    // Next write at 8.
    EXPECT_EQ(socket.writeIndex, 8);
    // The event filled the ring.
    ASSERT_TRUE(lan.hasUnreadBytes(1));
    // Reads from the start of the ring.
    EXPECT_EQ(toHex(lan.takeBytes(1, 3)), "07 01 00");
    // Reads the rest.
    EXPECT_EQ(toHex(lan.takeBytes(5, 5)), "42 52 49 3C 08") << "number 5 names the single record";
    // Read index has caught up with the write index.
    EXPECT_FALSE(lan.hasUnreadBytes(1));

    // Round the end of the ring: the receive fills it to 256, then starts again at 0.
    peerOf(1).pushNow(Bytes(248, 0x11));
    // The write index wraps.
    network.deliverEvents();
    // Wrapped to 0.
    EXPECT_EQ(socket.writeIndex, 0);
    // Three more bytes land at the start.
    peerOf(1).pushNow(hex("A1 A2 A3"));
    // Written at slots 0 to 2.
    network.deliverEvents();
    // Write index after three bytes.
    EXPECT_EQ(socket.writeIndex, 3);
    // The start of the ring was overwritten.
    EXPECT_EQ(toHex(Bytes(socket.receiveRing.begin(), socket.receiveRing.begin() + 3)), "A1 A2 A3");
    // The last slot keeps the byte written before the wrap.
    EXPECT_EQ(socket.receiveRing[255], 0x11);

    // Reading wraps modulo 256 as well.
    socket.readIndex = 254;
    // Reads slots 254, 255, 0, 1 and 2.
    EXPECT_EQ(toHex(lan.takeBytes(1, 5)), "11 11 A1 A2 A3");
    // Read index after the wrap.
    EXPECT_EQ(socket.readIndex, 3);

    // Draining empties the ring.
    peerOf(1).pushNow(hex("01 02"));
    // Two more bytes arrive.
    network.deliverEvents();
    // Resets both indices, whatever is unread.
    lan.DrainDisplaySocket(1);
    // Write index reset.
    EXPECT_EQ(socket.writeIndex, 0);
    // Read index reset.
    EXPECT_EQ(socket.readIndex, 0);
}

// Out-of-band data from a peer shows a box once events are delivered.
TEST_F(LanLinkTest, OutOfBandDataShowsABox)
{
    // Single record.
    threeDisplays(ConnectionKind::Lan);
    // Queued until events are delivered.
    peerOf(1).sendOutOfBand();
    // The event shows the box.
    network.deliverEvents();
    // The single box the out-of-band event shows.
    EXPECT_THAT(boxTexts(prompts.messages()), ElementsAre("OOB received|0"));
}

// Four dot-separated decimal parts from 0 to 255, leading zeros allowed, at most 31 characters;
// hex, spaces, signs and empty parts fail.
TEST(LanAddressChecks, IpAddress)
{
    // Each case pairs text with the expected result.
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.100", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"010.001.000.099", true}, // decimal: 10.1.0.99
        {"127.0.0.010", true},
        {"0x7F.0.0.1", false},
        {"127.1", false},
        {" 127.0.0.1", false},
        {"0000000000000000000000001.2.3.4", true}, // 31 characters
        {"00000000000000000000000001.2.3.4", false}, // 32 characters
        {"192.168.1", false},
        {"192.168.1.256", false},
        {"1..2.3", false},
        {"1.2.3.4.5", false},
        {"a.b.c.d", false},
        {"", false},
        {".1.2.3", false},
        {"1.2.3.", false},
        {"1.2.3.4 ", false},
        {"1.2.3.99999999999999999999", false},
        {"1.2.3.-4", false},
    };
    // Static: no link object is needed.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(LanLink::IsValidIpAddress(QString::fromLatin1(text)), valid) << text;
}

// Exactly twelve hex digits in either case; separators fail.
TEST(LanAddressChecks, MacAddress)
{
    // Each case pairs text with the expected result.
    const std::pair<const char*, bool> cases[] = {
        {"0123456789ab", true},
        {"ABCDEFabcdef", true},
        {"0123456789a", false},
        {"0123456789abc", false},
        {"0123456789ag", false},
        {"01:23:45:67:8", false},
        {"", false},
    };
    // Static: no link object is needed.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(LanLink::IsValidMacAddress(QString::fromLatin1(text)), valid) << text;
}

// GetLocalAddresses returns the count and fills the array in host order, stopping at ten.
TEST_F(LanLinkTest, LocalAddressesAtMostTen)
{
    // Array sized by the class constant.
    std::array<QString, LanLink::kMaxLocalAddresses> addresses;
    // No host addresses gives 0.
    EXPECT_EQ(lan.GetLocalAddresses(addresses), 0);

    // Twelve addresses, two more than fit.
    for (int i = 1; i <= 12; ++i)
        hosts.addresses.append(QStringLiteral("192.0.2.%1").arg(i));
    // Only ten are taken.
    EXPECT_EQ(lan.GetLocalAddresses(addresses), 10);
    // Filled in host order.
    EXPECT_EQ(addresses[0], QStringLiteral("192.0.2.1"));
    // Ends at the tenth; the last two are dropped.
    EXPECT_EQ(addresses[9], QStringLiteral("192.0.2.10"));
}

} // namespace
} // namespace ordalis::test
