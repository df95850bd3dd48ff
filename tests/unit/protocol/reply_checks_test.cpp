/*
 * Checks fitReply, which decides for the bytes received so far whether they are the answer a
 * ReplyPattern waits for (Answer), a prefix that may still become it (SoFar), or can no longer
 * match (Not). It also checks looksLikeFrame, which tells a chain frame from noise by its first
 * three bytes. Each row pairs one pattern with one byte buffer. Replies carry 0x00 where the sent
 * frame carried 0x01 or 0x02, so an echo of the request is Not.
 */
#include "protocol/reply_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ordalis {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct FitCase
{
    std::string name;
    ReplyPattern pattern;
    Bytes bytes;
    ReplyFit fit;
};

// Lets gtest name a failing row by its name instead of dumping the pattern and the bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyFitting : public testing::TestWithParam<FitCase>
{
};

TEST_P(ReplyFitting, Decides)
{
    EXPECT_EQ(fitReply(GetParam().bytes, GetParam().pattern), GetParam().fit);
}

// Patterns the rows use. ID 0 in an acknowledgement accepts any display. A CID acknowledgement is
// accepted from the old ID or from the value written as the new one. readFromAll expects 13 value
// bytes from whichever display answers.
const ReplyPattern kBriFrom5 = ReplyPattern::read(5, "BRI");
const ReplyPattern kBrlAckFrom5 = ReplyPattern::acknowledgement(5, "BRL", 0x32);
const ReplyPattern kBrlAckFromAny = ReplyPattern::acknowledgement(0, "BRL", 0x32);
const ReplyPattern kCid5To7 = ReplyPattern::acknowledgement(5, "CID", 7);
const ReplyPattern kSerFromAll = ReplyPattern::readFromAll("SER", 13);

// Builds a 20-byte reply: six header bytes, a 13-character serial that fills kSerFromAll's value
// length, then the given end byte, so a row can make that byte wrong.
Bytes serReply(std::uint8_t id, std::uint8_t end)
{
    Bytes f = {0x07, id, 0x00, 0x53, 0x45, 0x52};
    const std::string serial = "AB12345678901";
    f.insert(f.end(), serial.begin(), serial.end());
    f.push_back(end);
    return f;
}

// A buffer is Not as soon as any byte it holds differs from the pattern, even at two bytes. It is
// SoFar while every byte fits but the end byte is still missing. The acknowledged value and any
// bytes after the end byte are never compared. In OneByteReplyToALongRead the 0x08 at offset 7
// still falls inside the 13 value bytes, so that buffer is only a prefix.
INSTANTIATE_TEST_SUITE_P(Rows, ReplyFitting,
    testing::Values(
        FitCase {"Reply", kBriFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x49, 0x3C, 0x08}, ReplyFit::Answer},
        FitCase {"BytesAfterTheFrameNotLookedAt", kBriFrom5,
            {0x07, 0x05, 0x00, 0x42, 0x52, 0x49, 0x3C, 0x08, 0xFF}, ReplyFit::Answer},
        FitCase {"StartByteOnly", kBriFrom5, {0x07}, ReplyFit::SoFar},
        FitCase {"AllButTheEndByte", kBriFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x49, 0x3C}, ReplyFit::SoFar},
        FitCase {"NoBytes", kBriFrom5, {}, ReplyFit::SoFar},
        FitCase {"WrongStart", kBriFrom5, {0x06, 0x05, 0x00, 0x42, 0x52, 0x49, 0x3C, 0x08}, ReplyFit::Not},
        FitCase {"OtherDisplay", kBriFrom5, {0x07, 0x06, 0x00, 0x42, 0x52, 0x49, 0x3C, 0x08}, ReplyFit::Not},
        FitCase {"OtherDisplayKnownFromTwoBytes", kBriFrom5, {0x07, 0x06}, ReplyFit::Not},
        FitCase {"EchoedRead", kBriFrom5, {0x07, 0x05, 0x01, 0x42, 0x52, 0x49, 0x08}, ReplyFit::Not},
        FitCase {"FirstLetter", kBriFrom5, {0x07, 0x05, 0x00, 0x43, 0x52, 0x49, 0x3C, 0x08}, ReplyFit::Not},
        FitCase {"SecondLetter", kBriFrom5, {0x07, 0x05, 0x00, 0x42, 0x53, 0x49, 0x3C, 0x08}, ReplyFit::Not},
        FitCase {"ThirdLetter", kBriFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x4C, 0x3C, 0x08}, ReplyFit::Not},
        FitCase {"CodedZzzWithoutEnd", kBriFrom5, {0x07, 0x05, 0x00, 0x5A, 0x5A, 0x5A, 0x3C}, ReplyFit::Not},
        FitCase {
            "EndByteMissing", kBriFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x49, 0x3C, 0x07}, ReplyFit::Not},
        FitCase {"AckFromTheDisplayWritten", kBrlAckFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x4C, 0x32, 0x08},
            ReplyFit::Answer},
        FitCase {"AckValueNotLookedAt", kBrlAckFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x4C, 0x64, 0x08},
            ReplyFit::Answer},
        FitCase {"AckFromAnotherDisplay", kBrlAckFrom5, {0x07, 0x04, 0x00, 0x42, 0x52, 0x4C, 0x32, 0x08},
            ReplyFit::Not},
        FitCase {"AckOfAnotherCode", kBrlAckFrom5, {0x07, 0x05, 0x00, 0x42, 0x52, 0x49, 0x32, 0x08},
            ReplyFit::Not},
        FitCase {
            "EchoedWrite", kBrlAckFrom5, {0x07, 0x05, 0x02, 0x42, 0x52, 0x4C, 0x32, 0x08}, ReplyFit::Not},
        FitCase {"AckToAllFromAnyDisplay", kBrlAckFromAny, {0x07, 0x09, 0x00, 0x42, 0x52, 0x4C, 0x32, 0x08},
            ReplyFit::Answer},
        FitCase {"AckToAllStillNeedsItsCode", kBrlAckFromAny,
            {0x07, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ReplyFit::Not},
        FitCase {"RenumberedAnswersUnderNewId", kCid5To7, {0x07, 0x07, 0x00, 0x43, 0x49, 0x44, 0x07, 0x08},
            ReplyFit::Answer},
        FitCase {"RenumberedOrUnderOldId", kCid5To7, {0x07, 0x05, 0x00, 0x43, 0x49, 0x44, 0x07, 0x08},
            ReplyFit::Answer},
        FitCase {"RenumberedNotAThirdId", kCid5To7, {0x07, 0x06, 0x00, 0x43, 0x49, 0x44, 0x07, 0x08},
            ReplyFit::Not},
        FitCase {"LongReplyFromAnyDisplay", kSerFromAll, serReply(0x03, 0x08), ReplyFit::Answer},
        FitCase {"LongReplyEndByte", kSerFromAll, serReply(0x03, 0x00), ReplyFit::Not},
        FitCase {"OneByteReplyToALongRead", kSerFromAll, {0x07, 0x03, 0x00, 0x53, 0x45, 0x52, 0x01, 0x08},
            ReplyFit::SoFar}),
    [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

// The kind byte may take any value, 0x03 included. A frame needs only the 0x07 start, an ID of at
// most 100 and at least three bytes.
TEST(FrameLikeness, TellsAChainFrameFromNoise)
{
    const std::vector<std::pair<Bytes, bool>> rows = {
        {{0x07, 0x05, 0x00}, true},
        {{0x07, 0x05, 0x01}, true},
        {{0x07, 0x64, 0x02}, true},
        {{0x07, 0x65, 0x00}, false}, // Monitor ID above 100
        {{0x07, 0x05, 0x03}, true}, // a kind of its own, still the chain's
        {{0x07, 0x05}, false},
        {{0xFF, 0x05, 0x00}, false},
    };
    for (const auto& [bytes, frameLike] : rows)
        EXPECT_EQ(looksLikeFrame(bytes), frameLike) << testing::PrintToString(bytes);
}

} // namespace
} // namespace ordalis
