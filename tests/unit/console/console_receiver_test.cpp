// The console's receive timer on the fake link: bytes taken from the serial port or the first
// display's receive ring, tick by tick, into the shown text and the ReceiveLog.
#include "rules/console_rules.h"
#include "tests/unit/link/link_fixture.h"

namespace ordalis::test {
namespace {

class ConsoleReceiverTest : public testing::Test, public LinkFixture
{
protected:
    std::string shown() const { return receiver.decoder().shown(); }
    std::string log() const { return app.console.ReceiveLog.toStdString(); }

    ConsoleReceiver receiver {app};
};

// A frame that arrives in pieces is decoded once its last piece is in, whichever tick takes it.
TEST_F(ConsoleReceiverTest, SerialFramesSplitOverTicks)
{
    app.ConnectionKind = std::uint8_t(ConnectionKind::Serial);
    EXPECT_FALSE(receiver.tick()) << "the port is closed";

    line.replyToNextWrite({at(5, "07 00 01 50 4F 57"), at(30, "08 07 01 00 50"), at(300, "4F 57 01 08")});
    const std::int64_t start = clock.nowMs();
    ASSERT_TRUE(CommandExchange(app).SendRaw(hex("07 00 01 50 4F 57 08")));
    EXPECT_EQ(app.ReadTimeoutBase, 0u) << "opened for raw sends";

    EXPECT_TRUE(receiver.tick());
    EXPECT_EQ(shown(), "07 00 01 50 4F 57 08\n07 01 00 50");
    EXPECT_EQ(log(), "07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n");
    EXPECT_EQ(receiver.decoder().fillCount(), 4u);

    clock.advanceTo(start + 250);
    EXPECT_FALSE(receiver.tick());
    clock.advanceTo(start + 500);
    EXPECT_TRUE(receiver.tick());
    EXPECT_EQ(shown(), "07 00 01 50 4F 57 08\n07 01 00 50 4F 57 01 08");
    EXPECT_EQ(log(),
        "07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n\n07 01 00 50 4F 57 01 08 ==> [Return "
        "(ID=1)] POW=1\n");

    // The next send starts both afresh.
    receiver.clear();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(log(), "");
}

// A tick waits for a byte as long as the last Monitor ID addressed gives a reply, and no
// longer; bytes that keep coming end a tick after a bounded number, to go on at the next.
TEST_F(ConsoleReceiverTest, SerialTickWaitsByTheLastTarget)
{
    app.ConnectionKind = std::uint8_t(ConnectionKind::Serial);
    line.replyToNextWrite({at(200, "07 03 00 42 52 4C 32 08")});
    const std::int64_t sent = clock.nowMs();
    ASSERT_TRUE(CommandExchange(app).SendRaw(hex("07 03 01 42 52 4C 08")));
    app.LastTargetId = 2; // 60 ms for each byte
    EXPECT_FALSE(receiver.tick());
    EXPECT_EQ(clock.nowMs() - sent, 50 + 60) << "the pause after the send, then one wait";
    app.LastTargetId = 5;
    EXPECT_TRUE(receiver.tick());
    EXPECT_EQ(log(), "07 03 00 42 52 4C 32 08 ==> [Return (ID=3)] BRL=50\n");
    EXPECT_EQ(clock.nowMs() - sent, 200 + 150) << "the reply, then 150 ms for a byte more";

    app.LastTargetId = 0;
    line.arriveAt(clock.nowMs() + 1, Bytes(ConsoleReceiver::kMostBytesPerTick + 10, 0x55));
    clock.advanceBy(1);
    EXPECT_TRUE(receiver.tick());
    EXPECT_EQ(line.buffered(), 10u);
    EXPECT_TRUE(receiver.tick());
    EXPECT_EQ(line.buffered(), 0u);
}

// Over LAN the bytes come from the first display's ring, where the connection's receive events
// put them; in the per-display kind too.
TEST_F(ConsoleReceiverTest, LanRingOfTheFirstDisplay)
{
    const struct
    {
        ConnectionKind kind;
        std::vector<QString> addresses;
    } walls[]
        = {{ConnectionKind::Lan, {"127.0.0.10"}}, {ConnectionKind::LanEach, {"127.0.0.10", "127.0.0.11"}}};
    for (const auto& wall : walls) {
        SCOPED_TRACE(int(wall.kind));
        app.DisplayList.clear();
        app.console.ReceiveLog.clear();
        ConsoleReceiver fresh(app);
        useLan(wall.kind, wall.addresses);
        peerOf(1).replyToNextSend({at(20, "07 02 00 42 52 4C"), at(60, "33 08")});
        ASSERT_TRUE(CommandExchange(app).SendRaw(hex("07 01 01 42 52 4C 08")));
        network.deliverEvents();
        EXPECT_TRUE(fresh.tick());
        EXPECT_EQ(
            app.console.ReceiveLog.toStdString(), "07 02 00 42 52 4C 33 08 ==> [Return (ID=2)] BRL=51\n");
        EXPECT_FALSE(fresh.tick());

        if (wall.addresses.size() > 1)
            peerOf(2).pushNow(hex("07 02 00 42 52 4C 34 08"));
        peerOf(1).pushNow(hex("07 01 00 42 52 4C 35 08"));
        network.deliverEvents();
        EXPECT_TRUE(fresh.tick());
        EXPECT_EQ(fresh.decoder().shown(), "07 02 00 42 52 4C 33 08\n07 01 00 42 52 4C 35 08");
    }
}

} // namespace
} // namespace ordalis::test
