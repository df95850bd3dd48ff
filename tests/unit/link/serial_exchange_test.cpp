/*
 * Tests the serial paths of CommandExchange, where WriteValue and ReadValue send one frame and
 * wait for the matching reply up to a deadline on the fixture clock. Each call reports success,
 * the read value, the error text and any message box. The SerialExchange rows script what arrives
 * after each write and pass both halves of the row to exchangeAndCheck. The other suites cover a
 * port that will not open and the port's life across exchanges: one open, purges before writes,
 * and closing and reopening after a failed write or a broken line. SendRaw and the timeout base it
 * leaves for later reads are covered too, as is WriteValueRetry.
 */
#include "link/command_exchange.h"
#include "link/serial_link.h"
#include "link_fixture.h"

#include <gmock/gmock.h>

namespace ordalis::test {
namespace {

using testing::ElementsAreArray;

// One exchange on the serial link. The frame leaves at the start of the call; arrival times
// are from then, and so is the time spent.
struct SerialGiven
{
    // Whether the row runs a write or a read; writes pause 10 ms after sending, reads do not.
    Op op;
    // Display id in the frame, with 0 and some higher values standing for all displays; the per-id
    // part of the deadline is 30 ms times this id when it names one display.
    std::uint8_t target;
    CommandCode code;
    // Value byte placed in a written frame; unused by reads.
    std::uint8_t value = 0;
    std::vector<ScriptedReply> replies = {}; // one per frame written; none: the line stays silent
    // Decides whether a failure also shows a box, as the WithBoxes rows expect a Stop box with the
    // not-ack text.
    bool showBoxes = false;
};

struct SerialExpected
{
    // Hex of each written frame, compared in order with what the line received.
    std::vector<std::string> sent;
    bool ok;
    int readValue = -1; // -1: nothing stored
    // Expected LastErrorText after the call; a success leaves the fixture's earlier text
    // untouched.
    const char* error;
    std::vector<Box> boxes = {};
    // A failed wait ends exactly at the deadline: 10 + 1500 + 30 x 5 = 1660 for a write to display
    // 5, 10 + 1500 = 1510 for a write to all, and 1500 + 150 = 1650 for a read of display 5.
    std::int64_t elapsedMs;
};

struct SerialCase
{
    // Row name, used as the instance name and by PrintTo.
    const char* name;
    SerialGiven given;
    SerialExpected expected;
};

// Both halves of a row side by side, as exchangeAndCheck reads them.
struct SerialRun : SerialGiven, SerialExpected
{
};

// Lets GoogleTest print a failing row by its name.
void PrintTo(const SerialCase& c, std::ostream* os)
{
    *os << c.name;
}

// Text set whenever no acceptable reply arrives before the deadline.
const char* const kNotAck = "RS232 Not Ack !!";
// Text the fixture sets beforehand; rows that succeed expect it unchanged.
const char* const kEarlier = LinkFixture::kEarlierError;

// clang-format off
const SerialCase kSerialCases[] = {
    // Writes to one display: deadline 10 ms pause + 1500 ms + 30 ms x 5.
    {.name = "AckArrives",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .replies = {{at(20, kAck5)}}},
        .expected = {.sent = {kBrl5}, .ok = true, .error = kEarlier, .elapsedMs = 20}},
    {.name = "AckInPiecesBeforeDeadline",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 05 00"), at(1600, "42 52 4C 32 08")}}},
        .expected = {.sent = {kBrl5}, .ok = true, .error = kEarlier, .elapsedMs = 1600}},
    {.name = "LastPieceAfterDeadline",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 05 00"), at(1700, "42 52 4C 32 08")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "SilentDisplay",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "SilentDisplayWithBoxes",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .showBoxes = true},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .boxes = {{kNotAck, PromptIcon::Stop}},
            .elapsedMs = 1660}},
    {.name = "EchoThenAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(2, kBrl5), at(40, kAck5)}}},
        .expected = {.sent = {kBrl5}, .ok = true, .error = kEarlier, .elapsedMs = 40}},
    {.name = "EchoThenNoiseIsNoAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(2, kBrl5), at(40, "FF FF FF FF FF FF FF FF")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    // One deadline for the whole wait, whatever arrives before it.
    {.name = "EchoThenSilence",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .replies = {{at(2, kBrl5)}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "EchoLateThenSilence",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .replies = {{at(300, kBrl5)}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "WrongStartByte",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "06 05 00 42 52 4C 32 08")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "AckFromAnotherDisplay",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 64 00 42 52 4C 32 08")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "AckOfAnotherCode",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 05 00 00 00 00 00 00")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "AnotherDisplayThenTheAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 04 00 42 52 4C 32 08"), at(60, kAck5)}}},
        .expected = {.sent = {kBrl5}, .ok = true, .error = kEarlier, .elapsedMs = 60}},
    {.name = "WrongKind",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 05 03 42 52 4C 32 08")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    {.name = "NoiseBeforeAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(5, "FF"), at(20, kAck5)}}},
        .expected = {.sent = {kBrl5}, .ok = true, .error = kEarlier, .elapsedMs = 20}},
    {.name = "RenumberedDisplayAcksUnderItsNewId",
        .given = {.op = Op::Write, .target = 5, .code = "CID", .value = 7,
            .replies = {{at(20, "07 07 00 43 49 44 07 08")}}},
        .expected = {.sent = {"07 05 02 43 49 44 07 08"}, .ok = true, .error = kEarlier, .elapsedMs = 20}},
    {.name = "ShortAckThenSilence",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .replies = {{at(20, "07 05 00 42")}}},
        .expected = {.sent = {kBrl5}, .ok = false, .error = kNotAck, .elapsedMs = 1660}},
    // Writes to all displays: deadline 10 + 1500 ms; the first display's acknowledgement counts.
    {.name = "AllDisplaysSelectedThree",
        .given = {.op = Op::Write, .target = 0x83, .code = "BRL", .value = 50,
            .replies = {{at(30, "07 01 00 42 52 4C 32 08")}}},
        .expected = {.sent = {"07 00 02 42 52 4C 32 08"}, .ok = true, .error = kEarlier, .elapsedMs = 30}},
    {.name = "AllDisplaysEchoThenAck",
        .given = {.op = Op::Write, .target = 0, .code = "BRL", .value = 50,
            .replies = {{at(2, "07 00 02 42 52 4C 32 08"), at(30, "07 03 00 42 52 4C 32 08")}}},
        .expected = {.sent = {"07 00 02 42 52 4C 32 08"}, .ok = true, .error = kEarlier, .elapsedMs = 30}},
    {.name = "AllDisplaysNoiseIsNoAck",
        .given = {.op = Op::Write, .target = 0x83, .code = "BRL", .value = 50,
            .replies = {{at(30, "00 11 22 33 44 55 66 77")}}},
        .expected = {.sent = {"07 00 02 42 52 4C 32 08"}, .ok = false, .error = kNotAck, .elapsedMs = 1510}},
    {.name = "AllDisplaysSilent",
        .given = {.op = Op::Write, .target = 0, .code = "BRL", .value = 50},
        .expected = {.sent = {"07 00 02 42 52 4C 32 08"}, .ok = false, .error = kNotAck, .elapsedMs = 1510}},
    {.name = "AllDisplaysAboveHundred",
        .given = {.op = Op::Write, .target = 101, .code = "POW", .value = 1,
            .replies = {{at(30, "07 01 00 50 4F 57 01 08")}}},
        .expected = {.sent = {"07 00 02 50 4F 57 01 08"}, .ok = true, .error = kEarlier, .elapsedMs = 30}},
    {.name = "AutoDivisionUnacknowledged",
        .given = {.op = Op::Write, .target = 0x80, .code = "DIV", .value = 0x11},
        .expected = {.sent = {"07 00 02 44 49 56 11 08"}, .ok = true, .error = kEarlier, .elapsedMs = 1510}},
    {.name = "OtherDivisionUnacknowledged",
        .given = {.op = Op::Write, .target = 0x80, .code = "DIV", .value = 0x12},
        .expected = {.sent = {"07 00 02 44 49 56 12 08"}, .ok = false, .error = kNotAck, .elapsedMs = 1510}},
    // Reads: no pause after the write; deadline 1500 ms + 30 ms x id.
    {.name = "ReadReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .replies = {{at(30, kBriReply5)}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 30}},
    {.name = "ReadEchoThenReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(1, kBri5), at(30, kBriReply5)}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 30}},
    {.name = "ReadReplyInPieces",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(10, "07"), at(20, "05 00 42"), at(900, "52 49 3C 08")}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 900}},
    {.name = "ReadCodedZzzWithoutEnd",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(30, "07 05 00 5A 5A 5A 3C")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadNoiseBeforeReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(10, "FF 55"), at(30, kBriReply5)}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 30}},
    {.name = "ReadLateReplyOfThePreviousReadThenTheReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(5, "07 05 00 43 4F 4E 32 08"), at(30, kBriReply5)}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 30}},
    {.name = "ReadLateReplyOnly",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .replies = {{at(5, "07 05 00 43 4F 4E 32 08")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadReplyWithoutEndThenAWholeOne",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(10, "07 05 00 42 52 49 3C"), at(30, "07 05 00 42 52 49 3D 08")}}},
        .expected = {.sent = {kBri5}, .ok = true, .readValue = 61, .error = kEarlier, .elapsedMs = 30}},
    {.name = "ReadAllSelectedGoesToOne",
        .given = {.op = Op::Read, .target = 0x83, .code = "BRI",
            .replies = {{at(30, "07 01 00 42 52 49 3C 08")}}},
        .expected = {.sent = {"07 01 01 42 52 49 08"}, .ok = true, .readValue = 60, .error = kEarlier,
            .elapsedMs = 30}},
    {.name = "ReadTargetZeroGoesToOne",
        .given = {.op = Op::Read, .target = 0, .code = "BRI",
            .replies = {{at(30, "07 01 00 42 52 49 3C 08")}}},
        .expected = {.sent = {"07 01 01 42 52 49 08"}, .ok = true, .readValue = 60, .error = kEarlier,
            .elapsedMs = 30}},
    {.name = "ReadOtherDisplayAnswers",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(30, "07 06 00 42 52 49 3C 08")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadWrongKind",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(30, "07 05 03 42 52 49 3C 08")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadEchoThenNoReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .replies = {{at(1, kBri5), at(30, "07 05 02 42 52 49 3C 08")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadSilent",
        .given = {.op = Op::Read, .target = 5, .code = "BRI"},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
    {.name = "ReadSilentWithBoxes",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .showBoxes = true},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .boxes = {{kNotAck, PromptIcon::Stop}},
            .elapsedMs = 1650}},
    {.name = "ReadHeaderThenSilence",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .replies = {{at(30, "07 05 00")}}},
        .expected = {.sent = {kBri5}, .ok = false, .error = kNotAck, .elapsedMs = 1650}},
};
// clang-format on

class SerialExchange : public LinkFixture, public testing::TestWithParam<SerialCase>
{
};

// Queues one scripted reply per write, then the shared checker runs the exchange and compares the
// outcome with the row.
TEST_P(SerialExchange, SendsWaitsAndJudges)
{
    const SerialCase& c = GetParam();
    for (const ScriptedReply& reply : c.given.replies)
        line.replyToNextWrite(reply);
    exchangeAndCheck(SerialRun {c.given, c.expected});
    // The renumbering row shows the write going out with kind 02 to id 5 while its ack is accepted
    // from the new id 7.
    EXPECT_THAT(toHex(line.writes()), ElementsAreArray(c.expected.sent));
    // A missed acknowledgement does not close the port; only a failed write or a broken line does,
    // as the SerialPortLife tests show.
    EXPECT_TRUE(app.ComPortOpen);
}

// One test instance per row, named after it.
INSTANTIATE_TEST_SUITE_P(Rows, SerialExchange, testing::ValuesIn(kSerialCases), rowName<SerialCase>);

// The port cannot be opened: nothing is sent, and the failure shows a box or costs 100 ms.
struct NotReadyCase
{
    // Row name, used as the instance name.
    const char* name;
    Op op;
    // With boxes on, the failure shows a Stop box; with boxes off, it waits instead.
    bool showBoxes;
    std::vector<Box> boxes;
    // Quiet failures cost 100 ms, while a failure that shows a box returns with no time spent.
    std::int64_t elapsedMs;
};

// Prints a failing row by its name.
void PrintTo(const NotReadyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Text expected in both the error field and any box.
const char* const kNotReady = "RS232 device is not ready !!";

// clang-format off
const NotReadyCase kNotReadyCases[] = {
    {.name = "WriteQuiet", .op = Op::Write, .showBoxes = false, .boxes = {}, .elapsedMs = 100},
    {.name = "WriteWithBox", .op = Op::Write, .showBoxes = true, .boxes = {{kNotReady, PromptIcon::Stop}},
        .elapsedMs = 0},
    {.name = "ReadQuiet", .op = Op::Read, .showBoxes = false, .boxes = {}, .elapsedMs = 100},
    {.name = "ReadWithBox", .op = Op::Read, .showBoxes = true, .boxes = {{kNotReady, PromptIcon::Stop}},
        .elapsedMs = 0},
};
// clang-format on

class SerialNotReady : public LinkFixture, public testing::TestWithParam<NotReadyCase>
{
};

// The open fails, so neither write nor read sends a byte, and the port stays marked closed.
TEST_P(SerialNotReady, FailsBeforeSending)
{
    const NotReadyCase& c = GetParam();
    line.setOpenFails(true);
    app.ShowErrorBoxes = c.showBoxes;
    CommandExchange exchange(app);
    const std::int64_t start = clock.nowMs();
    std::uint8_t value = 0;
    const bool ok
        = c.op == Op::Write ? exchange.WriteValue(5, "BRL", 50) : exchange.ReadValue(5, "BRL", value);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(line.writes().empty());
    EXPECT_FALSE(app.ComPortOpen);
    EXPECT_EQ(app.LastErrorText, QStringLiteral("RS232 device is not ready !!"));
    // boxTexts reduces each box to its text and icon, so order and content are compared.
    EXPECT_THAT(boxTexts(prompts.messages()), ElementsAreArray(boxTexts(c.boxes)));
    EXPECT_EQ(clock.nowMs() - start, c.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(Rows, SerialNotReady, testing::ValuesIn(kNotReadyCases), rowName<NotReadyCase>);

class SerialPortLife : public LinkFixture, public testing::Test
{
};

// Both writes to display 5 are acked at 20 ms, so every exchange succeeds on one open port.
TEST_F(SerialPortLife, StaysOpenAndPurgesBeforeEveryWrite)
{
    line.replyToNextWrite({at(20, kAck5)});
    line.replyToNextWrite({at(20, kAck5)});
    CommandExchange exchange(app);
    line.arriveAt(clock.nowMs(), hex("07 05 00 42 52 4C 32 08")); // stale bytes: purged, not taken as the ack
    ASSERT_TRUE(exchange.WriteValue(5, "BRL", 50));
    ASSERT_TRUE(exchange.WriteValue(5, "BRL", 50));
    // The second exchange reuses the port opened by the first.
    EXPECT_EQ(line.opens(), 1);
    EXPECT_EQ(line.purges(), 4); // on the link check and again before each write
    EXPECT_EQ(line.lastOpenPath(), QStringLiteral("/dev/ttyS0"));
    // A normal open leaves a 1500 ms base for waits, which is the 1500 inside the 1660 ms write
    // deadline.
    EXPECT_EQ(app.ReadTimeoutBase, 1500u);
}

TEST_F(SerialPortLife, FailedWriteClosesSilentlyAndTheNextExchangeReopens)
{
    // A failed write costs 1000 ms and closes the port, without a box or new error text even
    // though boxes are on.
    CommandExchange exchange(app);
    line.failNextWrite();
    app.ShowErrorBoxes = true;
    const std::int64_t start = clock.nowMs();
    EXPECT_FALSE(exchange.WriteValue(5, "BRL", 50));
    EXPECT_EQ(clock.nowMs() - start, 1000);
    EXPECT_FALSE(app.ComPortOpen);
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(app.LastErrorText.toStdString(), kEarlier);
    EXPECT_TRUE(prompts.messages().empty());

    // The following read opens the port again, so the open count reaches two and the reply is read
    // as 60.
    line.replyToNextWrite({at(30, kBriReply5)});
    std::uint8_t value = 0;
    EXPECT_TRUE(exchange.ReadValue(5, "BRI", value));
    EXPECT_EQ(value, 60);
    EXPECT_EQ(line.opens(), 2);
}

TEST_F(SerialPortLife, PortThatFailedUnderneathIsReopened)
{
    CommandExchange exchange(app);
    line.replyToNextWrite({at(20, kAck5)});
    ASSERT_TRUE(exchange.WriteValue(5, "BRL", 50));
    // The device goes away while the port is idle; a read finds it and the port closes.
    line.hangUpAt(clock.nowMs() + 5);
    // The empty reply leaves the second write unanswered, so only the hang-up can end its wait.
    line.replyToNextWrite({});
    EXPECT_FALSE(exchange.WriteValue(5, "BRL", 50));
    // The 10 is just the pause after the write; the wait itself stops on the broken line instead
    // of running to 1660.
    EXPECT_EQ(clock.nowMs() - line.writes().back().atMs, 10) << "a broken line ends the wait at once";
    EXPECT_FALSE(app.ComPortOpen);
    // The port is closed, and the failure still reports the not-ack text.
    EXPECT_EQ(app.LastErrorText.toStdString(), kNotAck);
}

// SendRaw writes the bytes as given and takes 50 ms. It purges twice, on the link check and before
// the write, and leaves the timeout base at 0.
TEST_F(SerialPortLife, RawSendOpensInModeTwoAndThatBaseGovernsLaterReads)
{
    CommandExchange exchange(app);
    const Bytes raw = hex("07 03 01 50 4F 57 08");
    const std::int64_t start = clock.nowMs();
    EXPECT_TRUE(exchange.SendRaw(raw));
    EXPECT_EQ(clock.nowMs() - start, 50);
    EXPECT_EQ(app.ReadTimeoutBase, 0u);
    ASSERT_EQ(line.writes().size(), 1u);
    EXPECT_EQ(line.writes()[0].bytes, raw);
    EXPECT_EQ(line.purges(), 2);

    // Still open in mode 2: a read waits only 30 ms x id.
    line.replyToNextWrite({});
    std::uint8_t value = 0;
    const std::int64_t readStart = clock.nowMs();
    // With base 0, a read of display 2 gives up after 0 + 30 x 2 = 60 ms.
    EXPECT_FALSE(exchange.ReadValue(2, "BRI", value));
    EXPECT_EQ(clock.nowMs() - readStart, 60);
}

TEST_F(SerialPortLife, RawSendOfAFailedWriteReportsFalse)
{
    // A failed raw write returns false and closes the port, like a failed WriteValue.
    CommandExchange exchange(app);
    line.failNextWrite();
    EXPECT_FALSE(exchange.SendRaw(hex("07")));
    EXPECT_FALSE(app.ComPortOpen);
}

// Retrying: every attempt is a full WriteValue followed by 100 ms; boxes stay off throughout.
TEST_F(SerialPortLife, RetryAgainstASilentDisplay)
{
    // Boxes are on before the call; the retry must not show one and must leave the flag on
    // afterwards.
    app.ShowErrorBoxes = true;
    CommandExchange exchange(app);
    const std::int64_t start = clock.nowMs();
    EXPECT_FALSE(exchange.WriteValueRetry(5, "BRL", 50, 3));
    EXPECT_EQ(line.writes().size(), 3u);
    // Each attempt takes a 1660 ms write that goes unanswered plus 100 ms, so three attempts take
    // 5280 ms.
    EXPECT_EQ(clock.nowMs() - start, 3 * (1660 + 100));
    // The reply waits are not in this list, only the 10 ms pause after each write and the 100 ms
    // after each attempt.
    EXPECT_THAT(clock.sleeps(), ElementsAreArray({10, 100, 10, 100, 10, 100}));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(app.ShowErrorBoxes);
    EXPECT_EQ(app.LastErrorText.toStdString(), kNotAck);
}

TEST_F(SerialPortLife, RetryStopsAtTheFirstSuccessAndAlwaysTriesOnce)
{
    app.ShowErrorBoxes = true;
    // The first write goes unanswered and the second is acked, so the retry stops after two writes
    // despite a count of 5.
    line.replyToNextWrite({});
    line.replyToNextWrite({at(20, kAck5)});
    CommandExchange exchange(app);
    EXPECT_TRUE(exchange.WriteValueRetry(5, "BRL", 50, 5));
    EXPECT_EQ(line.writes().size(), 2u);
    EXPECT_TRUE(app.ShowErrorBoxes);

    line.replyToNextWrite({});
    // A count of 0 still makes one attempt, adding a third write.
    EXPECT_FALSE(exchange.WriteValueRetry(5, "BRL", 50, 0));
    EXPECT_EQ(line.writes().size(), 3u);
}

} // namespace
} // namespace ordalis::test
