/*
 * Checks CommandExchange::ReadAllDisplays, which sends one read frame with target byte 00 and
 * gathers each display's reply into an id array and a packed value array. Each row of kCases
 * scripts what arrives, and when, on the serial line or on each display's network peer. The test
 * then runs one read and compares the reply count, the ids and values in arrival order, the time
 * spent on the fixture clock, and the frames sent. It also checks that the last target id and the
 * earlier error text are left as they were. The ReadAllLink tests cover links that cannot be used
 * at all, where no count is returned.
 */
#include "link/command_exchange.h"
#include "link_fixture.h"

#include <gmock/gmock.h>

#include <optional>

namespace ordalis::test {
namespace {

using testing::ElementsAreArray;

// What display k's connection (or, for the serial line and the single module, display 1)
// answers to the frame it is sent.
struct Answer
{
    // Display number, counted from 1; in the LAN kinds it picks the peer, while on the serial line
    // each Answer is simply queued for the next write.
    int display;
    // Byte pieces with arrival times in ms; one frame may be split over several pieces, and one
    // reply may hold several frames or noise.
    ScriptedReply reply;
    // Only the LAN kinds use this, since it is given to peerOf; OneModuleClosedMidReply shows the
    // read ending at the close with the partial second frame dropped.
    std::optional<std::int64_t> closeAfterMs = std::nullopt; // the module then closes the connection
};

// The scripted side of a row: which link, which three-letter code, how much room the caller gives,
// and what each display sends back.
struct ReadAllGiven
{
    ConnectionKind kind;
    CommandCode code;
    // Both the cap on replies taken and the size of the id array; ProjectIdStopsAtTheFirst shows
    // PJD stopping after one reply even with room for 100.
    int maxCount;
    // Value bytes per reply, found between the three code letters and the end byte 08; the
    // wireless RXY row uses 25.
    int valueLength;
    std::vector<Answer> answers = {}; // none: nothing answers
    // Numbers index the address list from 1 and only matter for LanEach; a refused display is sent
    // nothing and is not listed.
    std::vector<int> unusable = {}; // displays whose connect was refused
};

struct ReadAllExpected
{
    // Replies accepted; skipped frames and the display's own echoed request are not counted.
    int count;
    std::vector<int> ids; // the first count ids
    const char* values; // the first count x n value bytes
    // Fake-clock time of the whole call; after each accepted reply the read waits a full timeout
    // for the next one unless the cap or the code ends it first.
    std::int64_t elapsedMs;
    // For serial this is the line's writes; for LAN kinds the frames each peer received, grouped
    // by display number from 1.
    std::vector<std::string> sent; // "display: bytes"
};

// One parameter row; the name also labels the test instance and is what PrintTo prints.
struct ReadAllCase
{
    const char* name;
    ReadAllGiven given;
    ReadAllExpected expected;
};

// Lets GoogleTest print a failing row by its name instead of dumping its bytes.
void PrintTo(const ReadAllCase& c, std::ostream* os)
{
    *os << c.name;
}

// Frame layout used throughout: start 07, target id, kind byte, the three letters of the code,
// value bytes, end 08. This request has target 00 and kind 01 with no value; replies carry kind
// 00, so a frame with kind 01, 02 or 03 is skipped.
const char* const kBriAll = "07 00 01 42 52 49 08";
// Replies of displays 1, 2 and 3 carry their own id in the second byte and one value byte each,
// which the rows expect back as 3C, 3D and 3E.
const char* const kBri1 = "07 01 00 42 52 49 3C 08";
const char* const kBri2 = "07 02 00 42 52 49 3D 08";
const char* const kBri3 = "07 03 00 42 52 49 3E 08";

// LastTargetId is 5 from an earlier exchange and stays so: every reply is awaited for
// 1500 + 150 ms on the serial link and 2000 + 150 ms over LAN, counted from the read before.
// clang-format off
const ReadAllCase kCases[] = {
    {.name = "ThreeDisplays",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, kBri2), at(30, kBri3)}}}},
        .expected = {.count = 3, .ids = {1, 2, 3}, .values = "3C 3D 3E", .elapsedMs = 30 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "OwnFrameSeenFirst",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(1, kBriAll), at(10, kBri1), at(20, kBri2), at(30, kBri3)}}}},
        .expected = {.count = 3, .ids = {1, 2, 3}, .values = "3C 3D 3E", .elapsedMs = 30 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "IdsFromTheReplies",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, "07 07 00 42 52 49 01 08"), at(20, "07 03 00 42 52 49 02 08")}}}},
        .expected = {.count = 2, .ids = {7, 3}, .values = "01 02", .elapsedMs = 20 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "ProjectIdStopsAtTheFirst",
        .given = {.kind = ConnectionKind::Serial, .code = "PJD", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, "07 01 00 50 4A 44 18 08"), at(20, "07 02 00 50 4A 44 18 08")}}}},
        .expected = {.count = 1, .ids = {1}, .values = "18", .elapsedMs = 10,
            .sent = {"1: 07 00 01 50 4A 44 08"}}},
    {.name = "StopsAtMaxCount",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 2, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, kBri2), at(30, kBri3)}}}},
        .expected = {.count = 2, .ids = {1, 2}, .values = "3C 3D", .elapsedMs = 20,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "MultiByteValues",
        .given = {.kind = ConnectionKind::Serial, .code = "ERR", .maxCount = 100, .valueLength = 4,
            .answers = {{1, {at(10, "07 01 00 45 52 52 00 00 00 01 08"),
                at(20, "07 02 00 45 52 52 00 00 00 02 08")}}}},
        .expected = {.count = 2, .ids = {1, 2}, .values = "00 00 00 01 00 00 00 02", .elapsedMs = 20 + 1650,
            .sent = {"1: 07 00 01 45 52 52 08"}}},
    // A frame that does not answer (letters, end byte, kind) is skipped; the next one may.
    {.name = "OtherLettersAreNoReply",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, "07 01 00 42 58 58 3C 08")}}}},
        .expected = {.count = 0, .ids = {}, .values = "", .elapsedMs = 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "WrongLettersSkipped",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, "07 02 00 58 52 49 3D 08"), at(30, kBri3)}}}},
        .expected = {.count = 2, .ids = {1, 3}, .values = "3C 3E", .elapsedMs = 30 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "MissingEndSkipped",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, "07 02 00 42 52 49 3D 09"), at(30, kBri3)}}}},
        .expected = {.count = 2, .ids = {1, 3}, .values = "3C 3E", .elapsedMs = 30 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "OtherKindSkipped",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, "07 02 03 42 52 49 3D 08")}}}},
        .expected = {.count = 1, .ids = {1}, .values = "3C", .elapsedMs = 10 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "OwnFrameThenNoReply",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(1, kBriAll), at(10, "07 01 01 42 52 49 3C 08")}}}},
        .expected = {.count = 0, .ids = {}, .values = "", .elapsedMs = 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "NoiseSkipped",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, "FF FF FF"), at(20, kBri1), at(25, "55 AA 07"), at(30, kBri2)}}}},
        .expected = {.count = 2, .ids = {1, 2}, .values = "3C 3D", .elapsedMs = 30 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "SilentChain",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1},
        .expected = {.count = 0, .ids = {}, .values = "", .elapsedMs = 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "ReplyInPieces",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, "07 01"), at(500, "00 42 52 49 3C 08")}}}},
        .expected = {.count = 1, .ids = {1}, .values = "3C", .elapsedMs = 500 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "CutShort",
        .given = {.kind = ConnectionKind::Serial, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(10, kBri1), at(20, "07 02 00 42")}}}},
        .expected = {.count = 1, .ids = {1}, .values = "3C", .elapsedMs = 10 + 1650,
            .sent = {std::string("1: ") + kBriAll}}},

    {.name = "OneModule",
        .given = {.kind = ConnectionKind::Lan, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(110, kBri1), at(120, kBri2), at(130, kBri3)}}}},
        .expected = {.count = 3, .ids = {1, 2, 3}, .values = "3C 3D 3E", .elapsedMs = 130 + 2150,
            .sent = {std::string("1: ") + kBriAll}}},
    {.name = "ChromaticityOverWireless",
        .given = {.kind = ConnectionKind::Wireless, .code = "RXY", .maxCount = 1, .valueLength = 25,
            .answers = {{1, {at(110,
                "07 01 00 52 58 59 03 20 0C 37 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A "
                "00 08")}}}},
        .expected = {.count = 1, .ids = {1},
            .values = "03 20 0C 37 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00",
            .elapsedMs = 110, .sent = {"1: 07 00 01 52 58 59 08"}}},
    {.name = "OneModuleClosedMidReply",
        .given = {.kind = ConnectionKind::Lan, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{.display = 1, .reply = {at(110, kBri1), at(120, "07 02 00")}, .closeAfterMs = 300}}},
        .expected = {.count = 1, .ids = {1}, .values = "3C", .elapsedMs = 300,
            .sent = {std::string("1: ") + kBriAll}}},

    // One connection per display: every display is sent the frame (100 ms each), then each
    // connection is awaited in turn; only the displays whose reply answers are listed, by number.
    {.name = "EachSilentDisplayNotListed",
        .given = {.kind = ConnectionKind::LanEach, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(50, kBri1)}}, {3, {at(50, kBri3)}}}},
        .expected = {.count = 2, .ids = {1, 3}, .values = "3C 3E", .elapsedMs = 300 + 2150,
            .sent = {std::string("1: ") + kBriAll, std::string("2: ") + kBriAll,
                std::string("3: ") + kBriAll}}},
    {.name = "EachWrongReplyNotListed",
        .given = {.kind = ConnectionKind::LanEach, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(50, "FF 07 01 00 42 52 49 3C 08")}}, {2, {at(50, kBri2)}},
                {3, {at(50, "07 03 00 58 58 58 3E 00")}}}},
        .expected = {.count = 2, .ids = {1, 2}, .values = "3C 3D", .elapsedMs = 300 + 2150,
            .sent = {std::string("1: ") + kBriAll, std::string("2: ") + kBriAll,
                std::string("3: ") + kBriAll}}},
    {.name = "EachUnusableNotListed",
        .given = {.kind = ConnectionKind::LanEach, .code = "BRI", .maxCount = 100, .valueLength = 1,
            .answers = {{1, {at(50, kBri1)}}, {3, {at(50, kBri3)}}}, .unusable = {2}},
        .expected = {.count = 2, .ids = {1, 3}, .values = "3C 3E", .elapsedMs = 200,
            .sent = {std::string("1: ") + kBriAll, std::string("3: ") + kBriAll}}},
    // The arrays hold two: every display is asked, the first two answers are listed.
    {.name = "EachCappedByTheArrays",
        .given = {.kind = ConnectionKind::LanEach, .code = "BRI", .maxCount = 2, .valueLength = 1,
            .answers = {{1, {at(50, kBri1)}}, {2, {at(50, kBri2)}}, {3, {at(50, kBri3)}}}},
        .expected = {.count = 2, .ids = {1, 2}, .values = "3C 3D", .elapsedMs = 300,
            .sent = {std::string("1: ") + kBriAll, std::string("2: ") + kBriAll,
                std::string("3: ") + kBriAll}}},
};
// clang-format on

class ReadAll : public LinkFixture, public testing::TestWithParam<ReadAllCase>
{
};

// Builds the link for the row, queues the answers, runs one read, and checks every expected field.
// ThreeDisplays as a worked case: the last reply lands at 30 ms, then 1500 + 30 x 5 = 1650 ms pass
// with nothing complete, so elapsed is 1680. In CutShort, a partial frame at 20 does not restart
// that wait, giving 10 + 1650. StopsAtMaxCount returns at 20 because the second reply fills
// maxCount 2 and no wait follows.
TEST_P(ReadAll, CollectsReplies)
{
    const ReadAllGiven& given = GetParam().given;
    const ReadAllExpected& expected = GetParam().expected;
    // Serial uses the fixture's one line; every other kind talks to network peers on port 23 set
    // up through useLan.
    const bool serial = given.kind == ConnectionKind::Serial;
    if (!serial) {
        // Lan and Wireless have a single module address, so all displays answer over one
        // connection and the LAN wait of 2000 + 150 ms applies.
        std::vector<QString> addresses {QStringLiteral("127.0.0.11")};
        if (given.kind == ConnectionKind::LanEach)
            addresses
                = {QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12"), QStringLiteral("127.0.0.13")};
        // Display k maps to addresses[k - 1]; the refusal makes that display's connect fail.
        for (int display : given.unusable)
            network.peer(addresses[std::size_t(display) - 1], 23).refuses = true;
        useLan(given.kind, addresses);
    }
    for (const Answer& a : given.answers) {
        // ReadAllDisplays writes once on the serial line, so only the first queued Answer is ever
        // delivered there.
        if (serial)
            line.replyToNextWrite(a.reply);
        else
            peerOf(a.display).replyToNextSend(a.reply);
        if (a.closeAfterMs)
            peerOf(a.display).closeAfterNextSend(*a.closeAfterMs);
    }
    // The per-id part of every wait comes from this id (30 x 5 = 150 ms); the check at the end
    // shows the read leaves it at 5 although its frame targets 00.
    app.LastTargetId = 5;
    CommandExchange exchange(app);
    // Prefilled with 0xEE so any byte the call writes differs from the filler; only the first
    // count entries are compared.
    std::vector<std::uint8_t> ids(std::size_t(given.maxCount), 0xEE);
    std::vector<std::uint8_t> values(std::size_t(given.maxCount * given.valueLength), 0xEE);
    // Elapsed time is read from the fixture clock, which the waits advance.
    const std::int64_t start = clock.nowMs();

    const std::optional<std::uint8_t> replies
        = exchange.ReadAllDisplays(given.code, ids, values, given.maxCount, given.valueLength);

    // Any usable link gives a count, zero included, as SilentChain shows; nullopt is kept for
    // unusable links, tested below.
    ASSERT_TRUE(replies.has_value());
    const int count = *replies;
    ASSERT_EQ(count, expected.count);
    EXPECT_THAT(std::vector<int>(ids.begin(), ids.begin() + count), ElementsAreArray(expected.ids));
    // Values are packed back to back, valueLength bytes per reply in the same order as ids;
    // MultiByteValues gives 00 00 00 01 then 00 00 00 02.
    EXPECT_EQ(toHex(Bytes(values.begin(), values.begin() + count * given.valueLength)), expected.values);
    EXPECT_EQ(clock.nowMs() - start, expected.elapsedMs);
    std::vector<std::string> sent;
    if (serial) {
        for (const ReceivedFrame& f : line.writes())
            sent.push_back("1: " + toHex(f.bytes));
    } else {
        // Gathering per display number lets LanEach rows show one send to each usable display and
        // none to a refused one.
        for (std::size_t i = 0; i < app.DisplayList.size(); ++i) {
            for (const ReceivedFrame& f : peerOf(int(i) + 1).received())
                sent.push_back(std::to_string(i + 1) + ": " + toHex(f.bytes));
        }
    }
    EXPECT_THAT(sent, ElementsAreArray(expected.sent));
    // Targeting all displays must not change the remembered single target.
    EXPECT_EQ(app.LastTargetId, 5);
    // Silence, skipped frames and partial frames leave the fixture's earlier error text in place.
    EXPECT_EQ(app.LastErrorText.toStdString(), LinkFixture::kEarlierError);
}

// rowName turns each row's name field into the instance name.
INSTANTIATE_TEST_SUITE_P(Rows, ReadAll, testing::ValuesIn(kCases), rowName<ReadAllCase>);

class ReadAllLink : public LinkFixture, public testing::Test
{
protected:
    // Reads BRI with room for four one-byte replies; these tests only look at the result and the
    // error text.
    std::optional<std::uint8_t> readAll()
    {
        std::array<std::uint8_t, 4> ids {};
        std::array<std::uint8_t, 4> values {};
        return CommandExchange(app).ReadAllDisplays("BRI", ids, values, 4, 1);
    }
};

// Runs three unusable states one after another on the same fixture: a port that will not open, a
// failing write, and a refused single module.
TEST_F(ReadAllLink, UnusableLinkGivesNoCount)
{
    // If the port cannot open, the call returns no count and sets the not-ready text.
    line.setOpenFails(true);
    EXPECT_EQ(readAll(), std::nullopt);
    EXPECT_EQ(app.LastErrorText, QStringLiteral("RS232 device is not ready !!"));

    line.setOpenFails(false);
    // A failed write also returns no count and leaves the port marked closed.
    line.failNextWrite();
    EXPECT_EQ(readAll(), std::nullopt);
    EXPECT_FALSE(app.ComPortOpen);

    // With the single module refusing, the error text names the address it tried.
    network.peer(QStringLiteral("127.0.0.11"), 23).refuses = true;
    useLan(ConnectionKind::Lan, {QStringLiteral("127.0.0.11")});
    EXPECT_EQ(readAll(), std::nullopt);
    EXPECT_EQ(app.LastErrorText, QStringLiteral("127.0.0.11 connection fail!"));
}

// When every per-display connection is refused, no count is returned, and unlike the single-module
// case the error text is not replaced.
TEST_F(ReadAllLink, NoDisplayUsableGivesNoCountWithoutText)
{
    network.peer(QStringLiteral("127.0.0.11"), 23).refuses = true;
    network.peer(QStringLiteral("127.0.0.12"), 23).refuses = true;
    useLan(ConnectionKind::LanEach, {QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12")});
    EXPECT_EQ(readAll(), std::nullopt);
    EXPECT_EQ(app.LastErrorText.toStdString(), LinkFixture::kEarlierError);
}

} // namespace
} // namespace ordalis::test
