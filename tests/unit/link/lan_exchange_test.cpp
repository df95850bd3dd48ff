/*
 * Table-driven tests of CommandExchange over LAN-style links, judged by what each module received,
 * the result, the stored read value, the error text, the boxes, the elapsed simulated time and
 * each record's status byte. Each LanCase row pairs a LanGiven setup with a LanExpected outcome.
 * LanExchangeBase::run builds the wall, scripts each peer's reply and optional close, then passes
 * both halves as one LanRun to exchangeAndCheck before comparing frames and status bytes.
 * Single-connection rows run once as Lan and once as Wireless; per-display rows run as LanEach on
 * three addresses. Fixed tests then cover stale bytes, a close while idle and retry timing, and a
 * last table checks SendRaw.
 */
#include "link/command_exchange.h"
#include "link_fixture.h"

#include <gmock/gmock.h>

#include <optional>

namespace ordalis::test {
namespace {

using testing::ElementsAreArray;

// What one module does with the next frame it is sent: its reply pieces, and whether it
// then closes the connection (afterMs from the frame).
struct PeerScript
{
    int display; // 1-based record number
    // Pieces as built by at(ms, hex); the times count from the start of the call, so at(150,
    // kAck5) in AckArrives ends the wait at 150 ms.
    ScriptedReply reply;
    // Empty keeps the connection open; a value ends the wait at that time, as ClosedAfterAPiece
    // stops at 400 ms, not 2250.
    std::optional<std::int64_t> closeAfterMs = std::nullopt;
};

// A frame a module received: display number and bytes.
struct Sent
{
    // 1-based display whose peer should have received the frame.
    int display;
    // Hex text spelled exactly as toHex prints it, because frames are compared as strings.
    const char* bytes;
};

const char* const kSingle = "127.0.0.10"; // the "IP Address" setting: the single record
const char* const kEach[] = {"127.0.0.11", "127.0.0.12", "127.0.0.13"};
// Rows expecting this text expect the exchange to write no message of its own.
const char* const kEarlier = LinkFixture::kEarlierError;

// One exchange over LAN. The frame leaves at the start of the call; the send is followed by
// 100 ms, so the reply deadline is 100 + 2000 + 30 x id after the start.
struct LanGiven
{
    // Op::Write or Op::Read; reads store their answer, checked against readValue.
    Op op;
    // Display id byte for the exchange; values such as 0, 0x80 to 0x83 or ids above the list
    // change where frames go. Under the single connection, a write to 0x83 goes out with id 00,
    // and a read to 0x83 goes out with id 01.
    std::uint8_t target;
    // Three-letter command, as its bytes show in the frame: "BRL" is 42 52 4C.
    CommandCode code;
    // Only writes carry it; 50 shows as 32 in the frame.
    std::uint8_t value = 0;
    std::vector<PeerScript> peers = {}; // none: every module stays silent
    std::vector<int> unusable = {}; // displays whose connect was refused (state 2)
    // Rows expect boxes only when this is set; with it, ConnectionFailWithBox ends at 0 ms instead
    // of pausing 100 ms.
    bool showBoxes = false;
};

struct LanExpected
{
    // Frames in display order, then in arrival order for each display.
    std::vector<Sent> sent;
    // Expected return value of the exchange call.
    bool ok;
    int readValue = -1; // -1: nothing stored
    // Expected LastErrorText after the call.
    const char* error;
    // Text and icon of each box, in order; stays empty unless showBoxes is set.
    std::vector<Box> boxes = {};
    // Simulated time from the start of the call: 2250 for id 5 is 100 + 2000 + 30 x 5, and 2160
    // for id 2 on LanEach is 100 + 2060.
    std::int64_t elapsedMs;
    std::vector<int> statusAfter = {}; // status byte per record; empty: all still 0
};

struct LanCase
{
    // Test name suffix; it must be unique within each table.
    const char* name;
    LanGiven given;
    LanExpected expected;
};

// Both halves of a row side by side, as exchangeAndCheck reads them.
struct LanRun : LanGiven, LanExpected
{
};

// Lets gtest print a parameter as its row name instead of a raw byte dump of the struct.
void PrintTo(const LanCase& c, std::ostream* os)
{
    *os << c.name;
}

// Write failure text after a silent module, a bad start byte or an id above 100.
const char* const kSingleNotAck = "127.0.0.10 Not Ack !";
// Write failure text once an echo or another frame from the chain was seen, even with wrong kind
// bytes.
const char* const kSerialNotAck = "RS232 Not Ack !!";
// Failure text for every failed read that reached the connection, whether it was silent or another
// display answered.
const char* const kNetworkNotAck = "Network Not Ack !!";

// Rows for the single connection; each runs as kind 1 (LAN) and as kind 3 (wireless).
// clang-format off
const LanCase kSingleCases[] = {
    {.name = "AckArrives",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .peers = {{1, {at(150, kAck5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 150}},
    {.name = "AckDuringThePauseAfterTheSend",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .peers = {{1, {at(20, kAck5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 100}},
    // The chain answered, but not this write: the text blames the chain, not the module.
    {.name = "AckFromAnotherDisplayWithOtherLetters",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 64 00 58 58 58 00 00")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSerialNotAck, .elapsedMs = 2250}},
    {.name = "AckFromAnotherDisplayThenTheRightOne",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 04 00 42 52 4C 32 08"), at(400, kAck5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 400}},
    {.name = "AckInPieces",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 05"), at(900, "00 42 52 4C 32"), at(2249, "08")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 2249}},
    {.name = "LastPieceAfterDeadline",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 05 00 42 52 4C 32"), at(2300, "08")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck, .elapsedMs = 2250}},
    {.name = "SilentModule",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck, .elapsedMs = 2250}},
    {.name = "SilentModuleWithBoxes",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .showBoxes = true},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck,
            .boxes = {{kSingleNotAck, PromptIcon::Stop}}, .elapsedMs = 2250}},
    {.name = "AllDisplaysNotAwaited",
        .given = {.op = Op::Write, .target = 0x83, .code = "BRL", .value = 50},
        .expected = {.sent = {{1, "07 00 02 42 52 4C 32 08"}}, .ok = true, .error = kEarlier,
            .elapsedMs = 100}},
    {.name = "EchoThenAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(110, kBrl5), at(160, kAck5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 160}},
    {.name = "EchoThenNoiseIsNoAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(110, kBrl5), at(160, "00 00 00 00 00 00 00 00")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSerialNotAck, .elapsedMs = 2250}},
    // One deadline for the whole wait, from the end of the pause after the send.
    {.name = "EchoThenSilence",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .peers = {{1, {at(110, kBrl5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSerialNotAck, .elapsedMs = 2250}},
    {.name = "WrongKindSaysRs232",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 05 03 42 52 4C 32 08")}}}, .showBoxes = true},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSerialNotAck,
            .boxes = {{kSerialNotAck, PromptIcon::Stop}}, .elapsedMs = 2250}},
    {.name = "WrongStart",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "06 05 00 42 52 4C 32 08")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck, .elapsedMs = 2250}},
    {.name = "MonitorIdAbove100",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(150, "07 65 00 42 52 4C 32 08")}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck, .elapsedMs = 2250}},
    {.name = "NoiseBeforeAck",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{1, {at(120, "FF"), at(150, kAck5)}}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = true, .error = kEarlier, .elapsedMs = 150}},
    {.name = "ClosedAfterAPiece",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{.display = 1, .reply = {at(150, "07 05 00")}, .closeAfterMs = 400}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSingleNotAck, .elapsedMs = 400}},
    {.name = "ClosedAfterTheEcho",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50,
            .peers = {{.display = 1, .reply = {at(110, kBrl5)}, .closeAfterMs = 400}}},
        .expected = {.sent = {{1, kBrl5}}, .ok = false, .error = kSerialNotAck, .elapsedMs = 400}},
    // The single connection is not usable: nothing is sent; the text names the module, with
    // a box without icon or a pause of 100 ms instead.
    {.name = "ConnectionFailQuiet",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .unusable = {1}},
        .expected = {.sent = {}, .ok = false, .error = "127.0.0.10 connection fail!", .elapsedMs = 100}},
    {.name = "ConnectionFailWithBox",
        .given = {.op = Op::Write, .target = 5, .code = "BRL", .value = 50, .unusable = {1},
            .showBoxes = true},
        .expected = {.sent = {}, .ok = false, .error = "127.0.0.10 connection fail!",
            .boxes = {{"127.0.0.10 connection fail!", PromptIcon::None}}, .elapsedMs = 0}},
    {.name = "ReadConnectionFail",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .unusable = {1}},
        .expected = {.sent = {}, .ok = false, .error = "127.0.0.10 connection fail!", .elapsedMs = 100}},

    {.name = "ReadReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .peers = {{1, {at(150, kBriReply5)}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 150}},
    {.name = "ReadReplyInPieces",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(150, "07 05"), at(160, "00 42 52"), at(170, "49 3C 08")}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 170}},
    {.name = "ReadEchoThenReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(105, kBri5), at(150, kBriReply5)}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 150}},
    {.name = "ReadAllSelectedGoesToOne",
        .given = {.op = Op::Read, .target = 0x83, .code = "BRI",
            .peers = {{1, {at(150, "07 01 00 42 52 49 3C 08")}}}},
        .expected = {.sent = {{1, "07 01 01 42 52 49 08"}}, .ok = true, .readValue = 60, .error = kEarlier,
            .elapsedMs = 150}},
    {.name = "ReadOtherDisplayAnswers",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(150, "07 06 00 42 52 49 3C 08")}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = false, .error = kNetworkNotAck, .elapsedMs = 2250}},
    {.name = "ReadWriteFrameSeen",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(150, "07 05 02 42 52 49 3C 08")}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = false, .error = kNetworkNotAck, .elapsedMs = 2250}},
    {.name = "ReadEchoThenOtherDisplay",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(105, kBri5), at(150, "07 04 00 42 52 49 3C 08")}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = false, .error = kNetworkNotAck, .elapsedMs = 2250}},
    {.name = "ReadNoiseAndALateReplyBeforeTheReply",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{1, {at(105, "55 AA 07 05 00 52 54 54 26 08"), at(150, kBriReply5)}}}},
        .expected = {.sent = {{1, kBri5}}, .ok = true, .readValue = 60, .error = kEarlier, .elapsedMs = 150}},
    {.name = "ReadSilent",
        .given = {.op = Op::Read, .target = 5, .code = "BRI", .showBoxes = true},
        .expected = {.sent = {{1, kBri5}}, .ok = false, .error = kNetworkNotAck,
            .boxes = {{kNetworkNotAck, PromptIcon::Stop}}, .elapsedMs = 2250}},
    {.name = "ReadShortThenClosed",
        .given = {.op = Op::Read, .target = 5, .code = "BRI",
            .peers = {{.display = 1, .reply = {at(150, "07 05 00 42")}, .closeAfterMs = 300}}},
        .expected = {.sent = {{1, kBri5}}, .ok = false, .error = kNetworkNotAck, .elapsedMs = 300}},
};
// clang-format on

// Rows for one connection per display, on a wall of three displays (3 x 1).
// clang-format off
const LanCase kEachCases[] = {
    {.name = "AckFromTheNamedDisplay",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50,
            .peers = {{2, {at(150, "07 02 00 42 52 4C 32 08")}}}},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = true, .error = kEarlier,
            .elapsedMs = 150}},
    // A frame that does not answer marks nothing: the connection works.
    {.name = "AckFromAnotherIdAndKind",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50,
            .peers = {{2, {at(150, "07 09 05 42 52 4C 00 08")}}}},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = false, .error = "127.0.0.12 Not Ack !",
            .elapsedMs = 100 + 2060}},
    {.name = "LateReplyThenTheAck",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50,
            .peers = {{2, {at(120, "07 02 00 42 52 49 3C 08"), at(150, "07 02 00 42 52 4C 32 08")}}}},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = true, .error = kEarlier,
            .elapsedMs = 150}},
    {.name = "AckOfAnotherCode",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50,
            .peers = {{2, {at(150, "07 02 00 42 52 49 32 08")}}}, .showBoxes = true},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = false, .error = "127.0.0.12 Not Ack !",
            .boxes = {{"127.0.0.12 Not Ack !", PromptIcon::Stop}}, .elapsedMs = 100 + 2060}},
    {.name = "AckWithoutEnd",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50,
            .peers = {{2, {at(150, "07 02 00 42 52 4C 32 09")}}}},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = false, .error = "127.0.0.12 Not Ack !",
            .elapsedMs = 100 + 2060}},
    // A missing acknowledgement marks the record: the keeper rebuilds its connection.
    {.name = "SilentDisplayIsMarked",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50},
        .expected = {.sent = {{2, "07 02 02 42 52 4C 32 08"}}, .ok = false, .error = "127.0.0.12 Not Ack !",
            .elapsedMs = 100 + 2060, .statusAfter = {0, 255, 0}}},
    {.name = "ClosedDisplayIsMarked",
        .given = {.op = Op::Write, .target = 3, .code = "BRL", .value = 50,
            .peers = {{.display = 3, .reply = {}, .closeAfterMs = 50}}},
        .expected = {.sent = {{3, "07 03 02 42 52 4C 32 08"}}, .ok = false, .error = "127.0.0.13 Not Ack !",
            .elapsedMs = 100, .statusAfter = {0, 0, 255}}},
    {.name = "ToAllSentToEachNotAwaited",
        .given = {.op = Op::Write, .target = 0x81, .code = "BRL", .value = 50},
        .expected = {.sent = {{1, "07 00 02 42 52 4C 32 08"}, {2, "07 00 02 42 52 4C 32 08"},
                {3, "07 00 02 42 52 4C 32 08"}},
            .ok = true, .error = kEarlier, .elapsedMs = 300}},
    {.name = "ToAllSkipsUnusable",
        .given = {.op = Op::Write, .target = 0, .code = "POW", .value = 1, .unusable = {2}},
        .expected = {.sent = {{1, "07 00 02 50 4F 57 01 08"}, {3, "07 00 02 50 4F 57 01 08"}}, .ok = true,
            .error = kEarlier, .elapsedMs = 200}},
    {.name = "ToAllNoneUsable",
        .given = {.op = Op::Write, .target = 0, .code = "POW", .value = 1, .unusable = {1, 2, 3},
            .showBoxes = true},
        .expected = {.sent = {}, .ok = false, .error = kEarlier, .elapsedMs = 0}},
    {.name = "CidToOneDisplay",
        .given = {.op = Op::Write, .target = 2, .code = "CID", .value = 7,
            .peers = {{2, {at(150, "07 02 00 43 49 44 07 08")}}}},
        .expected = {.sent = {{2, "07 02 02 43 49 44 07 08"}}, .ok = true, .error = kEarlier,
            .elapsedMs = 150}},
    // A CID to all displays names no display: nothing is sent and the text shows the first
    // record's address.
    {.name = "CidToAllNamesNoDisplay",
        .given = {.op = Op::Write, .target = 0x80, .code = "CID", .value = 1, .showBoxes = true},
        .expected = {.sent = {}, .ok = false, .error = "127.0.0.11 Not Ack !",
            .boxes = {{"127.0.0.11 Not Ack !", PromptIcon::Stop}}, .elapsedMs = 0}},
    {.name = "CidAboveHundredNamesNoDisplay",
        .given = {.op = Op::Write, .target = 0x82, .code = "CID", .value = 1},
        .expected = {.sent = {}, .ok = false, .error = "127.0.0.11 Not Ack !", .elapsedMs = 0}},
    // A display beyond the list, or one whose connection is not usable: no frame, no text.
    {.name = "BeyondTheList",
        .given = {.op = Op::Write, .target = 4, .code = "BRL", .value = 50, .showBoxes = true},
        .expected = {.sent = {}, .ok = false, .error = kEarlier, .elapsedMs = 0}},
    {.name = "NamedDisplayUnusable",
        .given = {.op = Op::Write, .target = 2, .code = "BRL", .value = 50, .unusable = {2},
            .showBoxes = true},
        .expected = {.sent = {}, .ok = false, .error = kEarlier, .elapsedMs = 0}},
    {.name = "ReadFromTheNamedDisplay",
        .given = {.op = Op::Read, .target = 3, .code = "BRI",
            .peers = {{3, {at(150, "07 03 00 42 52 49 3C 08")}}}},
        .expected = {.sent = {{3, "07 03 01 42 52 49 08"}}, .ok = true, .readValue = 60, .error = kEarlier,
            .elapsedMs = 150}},
    {.name = "ReadAllSelectedGoesToOne",
        .given = {.op = Op::Read, .target = 0x83, .code = "BRI",
            .peers = {{1, {at(150, "07 01 00 42 52 49 3C 08")}}}},
        .expected = {.sent = {{1, "07 01 01 42 52 49 08"}}, .ok = true, .readValue = 60, .error = kEarlier,
            .elapsedMs = 150}},
    // A missing reply to a read leaves the record alone.
    {.name = "ReadSilent",
        .given = {.op = Op::Read, .target = 2, .code = "BRI"},
        .expected = {.sent = {{2, "07 02 01 42 52 49 08"}}, .ok = false, .error = kNetworkNotAck,
            .elapsedMs = 100 + 2060}},
    {.name = "ReadBeyondTheList",
        .given = {.op = Op::Read, .target = 9, .code = "BRI"},
        .expected = {.sent = {}, .ok = false, .error = kEarlier, .elapsedMs = 0}},
};
// clang-format on

class LanExchangeBase : public LinkFixture
{
protected:
    // The wall of this kind: the single record, or three displays (3 x 1); the displays named
    // in unusable refuse their connection.
    void useWall(ConnectionKind kind, const std::vector<int>& unusable)
    {
        // Record order fixes the numbering: address i becomes display i + 1.
        std::vector<QString> addresses;
        // LanEach gets one record per display; Lan and Wireless get the single address.
        if (kind == ConnectionKind::LanEach)
            addresses.assign(std::begin(kEach), std::end(kEach));
        else
            addresses.push_back(QString::fromLatin1(kSingle));
        // Refusals are set before useLan connects, so the connect attempts meet them; display
        // numbers are 1-based.
        for (int display : unusable)
            network.peer(addresses[std::size_t(display) - 1], 23).refuses = true;
        // Connects every record, which leaves each connection working or refused before the row
        // runs.
        useLan(kind, addresses);
    }

    // Runs one row under one connection kind; the single-record rows use this with both Lan and
    // Wireless.
    void run(const LanCase& c, ConnectionKind kind)
    {
        // The wall must exist first, because peerOf resolves a display through its record.
        useWall(kind, c.given.unusable);
        for (const PeerScript& p : c.given.peers) {
            // Scripts apply to the next frame a peer receives, so they must be set before the
            // exchange sends.
            peerOf(p.display).replyToNextSend(p.reply);
            // Added only for rows that close; other peers stay open until the deadline.
            if (p.closeAfterMs)
                peerOf(p.display).closeAfterNextSend(*p.closeAfterMs);
        }
        // Base-class aggregate init merges setup and expectation into the one object
        // exchangeAndCheck reads.
        exchangeAndCheck(LanRun {c.given, c.expected});
        // Checks the frames in full, so an extra frame to another display fails the row as surely
        // as a missing one.
        EXPECT_THAT(sentFrames(), ElementsAreArray(framesOf(c.expected.sent)));
        // Reference into the row itself; the row outlives this call.
        const std::vector<int>& statusAfter = c.expected.statusAfter;
        std::vector<int> status;
        // Status bytes in record order, where LanEach rows expect 255 for a write that got no ack.
        for (const IPixy& record : app.DisplayList)
            status.push_back(record.status);
        // Empty means every record keeps 0; the count comes from the live list, so it is 1 under
        // Lan and 3 under LanEach.
        EXPECT_THAT(status,
            ElementsAreArray(
                statusAfter.empty() ? std::vector<int>(app.DisplayList.size(), 0) : statusAfter));
    }

    // Turns expected rows into the "display: hex" strings that sentFrames produces, e.g. "2: 07 02
    // 02 42 52 4C 32 08".
    static std::vector<std::string> framesOf(const std::vector<Sent>& sent)
    {
        // Built fresh from the row; an empty list expects no frame at all.
        std::vector<std::string> frames;
        // Display numbers are printed as given, so they must be 1-based to match.
        for (const Sent& s : sent)
            frames.push_back(std::to_string(s.display) + ": " + s.bytes);
        // Returned by value for ElementsAreArray.
        return frames;
    }

    // Every frame each module received, in display order.
    std::vector<std::string> sentFrames()
    {
        // Collected from the peers' own logs, not from the link under test.
        std::vector<std::string> frames;
        // Walks every record, including those whose connection was refused, so a frame sent there
        // would show up.
        for (std::size_t i = 0; i < app.DisplayList.size(); ++i) {
            // Grouped by display, so the order of sends across displays is not checked.
            for (const ReceivedFrame& f : peerOf(int(i) + 1).received())
                frames.push_back(std::to_string(i + 1) + ": " + toHex(f.bytes));
        }
        // Only the contents and the order within each peer are checked.
        return frames;
    }
};

// Its parameter pairs a row with a connection kind.
class SingleLanExchange : public LanExchangeBase,
                          public testing::TestWithParam<std::tuple<LanCase, ConnectionKind>>
{
};

// Each instance runs one row under one kind.
TEST_P(SingleLanExchange, SendsWaitsAndJudges)
{
    // Unpacks the row and the kind from the parameter tuple.
    run(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

// Combine yields every single row twice, once per kind.
INSTANTIATE_TEST_SUITE_P(Rows, SingleLanExchange,
    testing::Combine(
        testing::ValuesIn(kSingleCases), testing::Values(ConnectionKind::Lan, ConnectionKind::Wireless)),
    [](const auto& row) {
        // The suffix keeps names unique across the two kinds, e.g. "AckArrives_Lan" and
        // "AckArrives_Wireless".
        return std::string(std::get<0>(row.param).name)
            + (std::get<1>(row.param) == ConnectionKind::Lan ? "_Lan" : "_Wireless");
    });

// Per-display rows run only as LanEach.
class EachLanExchange : public LanExchangeBase, public testing::TestWithParam<LanCase>
{
};

// Each instance runs one per-display row.
TEST_P(EachLanExchange, SendsWaitsAndJudges)
{
    // Always LanEach, with the three addresses of kEach.
    run(GetParam(), ConnectionKind::LanEach);
}

// Names instances by row, through the fixture's rowName.
INSTANTIATE_TEST_SUITE_P(Rows, EachLanExchange, testing::ValuesIn(kEachCases), rowName<LanCase>);

// Fixture for one-off tests that set up the link themselves, without a table.
class LanExchangeLife : public LinkFixture, public testing::Test
{
};

// Bytes that arrived unasked before the frame are drained, never taken as its acknowledgement.
TEST_F(LanExchangeLife, StaleBytesAreDrainedBeforeTheSend)
{
    // One record, connected before any bytes are pushed.
    useLan(ConnectionKind::Lan, {QString::fromLatin1(kSingle)});
    // These are the very bytes a right answer would carry, pushed before the frame leaves.
    peerOf(1).pushNow(hex(kAck5));
    // Silent after the frame, so only the stale bytes could answer it.
    peerOf(1).replyToNextSend({});
    // Built after the wall so it sees the connected record.
    CommandExchange exchange(app);
    // Fails, because the stale ack was drained before the send.
    EXPECT_FALSE(exchange.WriteValue(5, "BRL", 50));
    // The text names the module, as a silent write does.
    EXPECT_EQ(app.LastErrorText, QStringLiteral("127.0.0.10 Not Ack !"));
}

// A connection that broke while idle is found at the next exchange, which ends at once.
TEST_F(LanExchangeLife, ConnectionClosedWhileIdle)
{
    // One record, connected and writable.
    useLan(ConnectionKind::Lan, {QString::fromLatin1(kSingle)});
    // The peer closes before any exchange, but the link hears of it only when events are
    // delivered.
    peerOf(1).closeNow();
    // Built while the link still sees the connection as open.
    CommandExchange exchange(app);
    // Elapsed time is measured from here.
    const std::int64_t start = clock.nowMs();
    // The variable the read stores into.
    std::uint8_t value = 0;
    // The frame still goes out; the closed connection then ends the wait at once.
    EXPECT_FALSE(exchange.ReadValue(5, "BRI", value));
    // Proves the 2000 ms wait never ran.
    EXPECT_EQ(clock.nowMs() - start, 100) << "only the pause after the send";
    // Same text as a silent read.
    EXPECT_EQ(app.LastErrorText, QStringLiteral("Network Not Ack !!"));

    // Once the event loop has reported the close, the link is not even tried.
    network.deliverEvents();
    // With the close reported, the record's connection no longer counts as usable and no frame is
    // sent.
    EXPECT_FALSE(exchange.ReadValue(5, "BRI", value));
    // Now the text names the address as a connection failure.
    EXPECT_EQ(app.LastErrorText, QStringLiteral("127.0.0.10 connection fail!"));
    // Empty for both reads: the first frame went into a connection the peer had already closed.
    EXPECT_TRUE(peerOf(1).received().empty());
}

// Over LAN the deadline follows LastTargetId as the exchange sets it, clamped to 100.
TEST_F(LanExchangeLife, RetryAgainstASilentModule)
{
    // One silent record, since no reply is scripted.
    useLan(ConnectionKind::Lan, {QString::fromLatin1(kSingle)});
    // Set so the test can show that the retry still opens no box.
    app.ShowErrorBoxes = true;
    // Built on the same app, sharing its settings and error state.
    CommandExchange exchange(app);
    // Both attempts are timed from here.
    const std::int64_t start = clock.nowMs();
    // Two attempts at id 25, with no peer answering either.
    EXPECT_FALSE(exchange.WriteValueRetry(25, "BRL", 50, 2));
    // Each attempt is the 100 ms pause after the send, the 2750 ms wait (2000 + 30 x 25) and
    // another 100 ms pause, so 2 x 2950 = 5900.
    EXPECT_EQ(clock.nowMs() - start, 2 * (100 + 2750 + 100));
    // Four pauses, two per attempt; the reply wait itself is not recorded as a pause.
    EXPECT_THAT(clock.sleeps(), ElementsAreArray({100, 100, 100, 100}));
    // No box, although ShowErrorBoxes was set.
    EXPECT_TRUE(prompts.messages().empty());
    // The setting is still set after the call.
    EXPECT_TRUE(app.ShowErrorBoxes);
    // Below 100, so the value stands unclamped.
    EXPECT_EQ(app.LastTargetId, 25);
}

// Raw frames go out as they are and wait for nothing.
struct RawGiven
{
    // Lan or Wireless for the single record, or LanEach for three displays.
    ConnectionKind kind;
    // Hex text; an empty string still sends an empty frame under Lan.
    const char* bytes;
    std::vector<int> unusable = {}; // displays whose connect was refused
};

struct RawExpected
{
    // Expected return value of SendRaw.
    bool ok;
    // Frames each display should have received, in the form framesOf expects.
    std::vector<Sent> sent;
    // Expected LastErrorText after the send.
    const char* error;
    // 100 ms for each sent frame or refused single connection, 0 when nothing is attempted.
    std::int64_t elapsedMs;
};

struct RawCase
{
    // Test name suffix for the instance.
    const char* name;
    // Connection kind, bytes and refused displays.
    RawGiven given;
    // Result, frames, error text and time to check.
    RawExpected expected;
};

// Lets gtest print a raw row as its name.
void PrintTo(const RawCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const RawCase kRawCases[] = {
    {.name = "SingleAnyId",
        .given = {.kind = ConnectionKind::Lan, .bytes = "07 09 01 50 4F 57 08"},
        .expected = {.ok = true, .sent = {{1, "07 09 01 50 4F 57 08"}}, .error = kEarlier, .elapsedMs = 100}},
    {.name = "SingleIdAboveHundred",
        .given = {.kind = ConnectionKind::Lan, .bytes = "07 65 01 50 4F 57 08"},
        .expected = {.ok = false, .sent = {}, .error = kEarlier, .elapsedMs = 0}},
    {.name = "SingleUnusable",
        .given = {.kind = ConnectionKind::Wireless, .bytes = "07 01 01 50 4F 57 08", .unusable = {1}},
        .expected = {.ok = false, .sent = {}, .error = "127.0.0.10 connection fail!", .elapsedMs = 100}},
    {.name = "EachToTheNamedDisplay",
        .given = {.kind = ConnectionKind::LanEach, .bytes = "07 03 01 50 4F 57 08"},
        .expected = {.ok = true, .sent = {{3, "07 03 01 50 4F 57 08"}}, .error = kEarlier, .elapsedMs = 100}},
    // Id 0 passes the link check but names no record: nothing leaves, still true.
    {.name = "EachIdZero",
        .given = {.kind = ConnectionKind::LanEach, .bytes = "07 00 02 50 4F 57 01 08"},
        .expected = {.ok = true, .sent = {}, .error = kEarlier, .elapsedMs = 0}},
    {.name = "EachNamedUnusable",
        .given = {.kind = ConnectionKind::LanEach, .bytes = "07 02 01 50 4F 57 08", .unusable = {2}},
        .expected = {.ok = false, .sent = {}, .error = kEarlier, .elapsedMs = 0}},
    // Too short to name a display: taken as Monitor ID 0.
    {.name = "EachOneByte",
        .given = {.kind = ConnectionKind::LanEach, .bytes = "07"},
        .expected = {.ok = true, .sent = {}, .error = kEarlier, .elapsedMs = 0}},
    {.name = "SingleEmpty",
        .given = {.kind = ConnectionKind::Lan, .bytes = ""},
        .expected = {.ok = true, .sent = {{1, ""}}, .error = kEarlier, .elapsedMs = 100}},
};
// clang-format on

class LanRawSend : public LanExchangeBase, public testing::TestWithParam<RawCase>
{
};

// Sends one raw row with no script, since no reply is awaited.
TEST_P(LanRawSend, SendsAsTyped)
{
    // The row for this instance.
    const RawCase& c = GetParam();
    // Same wall building as the exchange rows, so display numbers and addresses match theirs.
    useWall(c.given.kind, c.given.unusable);
    // Built after the wall exists.
    CommandExchange exchange(app);
    // Timing starts just before the send.
    const std::int64_t start = clock.nowMs();
    // The second byte picks the display under LanEach; under Lan any id up to 100 goes to the
    // single record.
    EXPECT_EQ(exchange.SendRaw(hex(c.given.bytes)), c.expected.ok);
    // Checks every peer, so a frame sent to the wrong display fails.
    EXPECT_THAT(sentFrames(), ElementsAreArray(framesOf(c.expected.sent)));
    // Compared as std::string against the row's text.
    EXPECT_EQ(app.LastErrorText.toStdString(), c.expected.error);
    // No reply wait is involved, so only pauses count.
    EXPECT_EQ(clock.nowMs() - start, c.expected.elapsedMs);
}

// One instance per raw row, named by rowName.
INSTANTIATE_TEST_SUITE_P(Rows, LanRawSend, testing::ValuesIn(kRawCases), rowName<RawCase>);

} // namespace
} // namespace ordalis::test
