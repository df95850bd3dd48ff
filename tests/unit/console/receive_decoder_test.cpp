// The console's receive decoder, fed literal bytes one at a time as the receive timer takes them.
#include "rules/console_rules.h"
#include "rules/receive_decoder.h"
#include "tests/support/hex_bytes.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ordalis::test {
namespace {

// What feeding a byte stream gave: the receive log as the page builds it, each entry on its own
// line as the command line prints it, and the bytes given up.
struct Fed
{
    std::string log;
    std::vector<std::string> lines;
    std::string givenUp;
};

Fed feedAll(ReceiveDecoder& decoder, const Bytes& bytes)
{
    Fed fed;
    Bytes givenUp;
    for (const std::uint8_t b : bytes) {
        const ReceiveDecoder::Fed one = decoder.feed(b);
        givenUp.insert(givenUp.end(), one.givenUp.begin(), one.givenUp.end());
        if (one.entry) {
            fed.log += one.entry->logText();
            fed.lines.push_back(one.entry->oneLine());
        }
    }
    fed.givenUp = toHex(givenUp);
    return fed;
}

// Luminance and chromaticity at the edges of their forms: 50.00 and 0.3127, zero, the largest
// luminance, 9999 and 10000 ten-thousandths, a sixteenth, 0.0005, the largest coordinate; and
// a Wy of 2055 whose bytes are 08 07.
constexpr const char* kRxyReply
    = "07 01 00 52 58 59 03 20 0C 37 00 00 FF FF 27 0F 27 10 00 01 00 05 FF FF 0D C0 "
      "0C 35 08 07 00 08";
constexpr const char* kRxyLine
    = " ==> [Return (ID=1)] RY=50.00, Rx=0.3127, Ry=0.0000, GY=4095.94, Gx=0.9999, Gy=0.10000, BY=0.06, "
      "Bx=0.0005, By=0.65535, WY=220.00, Wx=0.3125, Wy=0.2055\n";

struct Case
{
    const char* what;
    const char* bytes;
    const char* shown; // the received-bytes text
    const char* log; // the receive log
    const char* givenUp;
};

TEST(ReceiveDecoder, DecodesEveryKindOfFrame)
{
    const Case cases[] = {
        {"a reply", "07 01 00 42 52 4C 32 08", "07 01 00 42 52 4C 32 08",
            "07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n", ""},
        {"a second reply on a new line", "07 01 00 42 52 4C 32 08 07 02 00 42 52 4C 33 08",
            "07 01 00 42 52 4C 32 08\n07 02 00 42 52 4C 33 08",
            "07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n\n07 02 00 42 52 4C 33 08 ==> [Return "
            "(ID=2)] BRL=51\n",
            ""},
        {"the echo of a read", "07 00 01 50 4F 57 08", "07 00 01 50 4F 57 08",
            "07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command\n", ""},
        {"the echo of a write", "07 05 02 42 52 4C FF 08", "07 05 02 42 52 4C FF 08",
            "07 05 02 42 52 4C FF 08 ==> [Bypass (ID=5)] Write BRL=255 Command\n", ""},
        {"a serial number of 13 characters", "07 05 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 35 08",
            "07 05 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 35 08",
            "07 05 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 35 08 ==> [Return (ID=5)] "
            "SER=WSIM000000005\n",
            ""},
        // An 08 among the characters does not end the reply early.
        {"a model name with control bytes", "07 02 00 4D 4E 41 4B 08 1B 5B 32 4A 5C C3 A9 9B 00 20 20 08",
            "07 02 00 4D 4E 41 4B 08 1B 5B 32 4A 5C C3 A9 9B 00 20 20 08",
            "07 02 00 4D 4E 41 4B 08 1B 5B 32 4A 5C C3 A9 9B 00 20 20 08 ==> [Return (ID=2)] "
            "MNA=K\\x08\\x1B[2J\\\\\\xC3\\xA9\\x9B\\x00  \n",
            ""},
        {"a firmware version", "07 03 00 47 56 45 56 31 2E 30 32 33 08",
            "07 03 00 47 56 45 56 31 2E 30 32 33 08",
            "07 03 00 47 56 45 56 31 2E 30 32 33 08 ==> [Return (ID=3)] GVE=V1.023\n", ""},
        {"code letters from outside", "07 09 00 1B 5D 30 FF 08", "07 09 00 1B 5D 30 FF 08",
            "07 09 00 1B 5D 30 FF 08 ==> [Return (ID=9)] \\x1B]0=255\n", ""},
        {"garbage before a frame", "FF 55 AA 07 01 00 42 52 4C 32 08", "FF 55 AA 07 01 00 42 52 4C 32 08",
            " 07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n", "FF 55 AA"},
        {"a reply without its end byte, then a whole one", "07 01 00 42 52 4C 32 07 02 00 42 52 4C 33 08",
            "07 01 00 42 52 4C 32 07 02 00 42 52 4C 33 08",
            " 07 02 00 42 52 4C 33 08 ==> [Return (ID=2)] BRL=51\n", "07 01 00 42 52 4C 32"},
        {"a frame of an unknown kind, then a reply", "07 01 03 41 42 43 08 07 01 00 42 52 4C 32 08",
            "07 01 03 41 42 43 08\n07 01 00 42 52 4C 32 08",
            "\n07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n", "07 01 03 41 42 43 08"},
        {"a start byte inside noise", "07 07 07 01 00 42 52 4C 32 08", "07 07 07 01 00 42 52 4C 32 08",
            " 07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n", "07 07"},
        {"a reply cut short stays pending", "07 01 00 42 52", "07 01 00 42 52", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiveDecoder decoder;
        const Fed fed = feedAll(decoder, hex(c.bytes));
        EXPECT_EQ(decoder.shown(), c.shown);
        EXPECT_EQ(fed.log, c.log);
        EXPECT_EQ(fed.givenUp, c.givenUp);
    }
}

TEST(ReceiveDecoder, LuminanceAndChromaticity)
{
    ReceiveDecoder decoder;
    const Fed fed = feedAll(decoder, hex(kRxyReply));
    ASSERT_EQ(fed.lines.size(), 1u);
    EXPECT_EQ(fed.lines[0] + "\n", std::string(kRxyReply) + kRxyLine);
    // The 07 after the 08 among the values starts a new line of the shown text, as every 07
    // after an 08 does.
    EXPECT_THAT(decoder.shown(), testing::HasSubstr("0C 35 08\n07 00 08"));
    EXPECT_EQ(fed.log, decoder.shown() + kRxyLine);
}

// The command line's form of an entry: the frame's bytes in hex and its decoded line, whatever
// separated the frame from what came before.
TEST(ReceiveDecoder, EntriesOnLinesOfTheirOwn)
{
    ReceiveDecoder decoder;
    const Fed fed = feedAll(decoder, hex("55 07 00 01 50 4F 57 08 07 01 00 50 4F 57 01 08"));
    EXPECT_THAT(fed.lines,
        testing::ElementsAre("07 00 01 50 4F 57 08 ==> [Bypass (ID=0)] Read POW Command",
            "07 01 00 50 4F 57 01 08 ==> [Return (ID=1)] POW=1"));
    EXPECT_EQ(fed.givenUp, "55");
}

// A send empties the shown text: the frame that was under way is given up and the next byte
// starts a new one, written without a separator.
TEST(ReceiveDecoder, ClearedTextStartsAFreshFrame)
{
    ReceiveDecoder decoder;
    feedAll(decoder, hex("07 01 00 42"));
    EXPECT_EQ(decoder.fillCount(), 4u);
    decoder.clearShown();
    const Fed fed = feedAll(decoder, hex("07 02 00 42 52 4C 33 08"));
    EXPECT_EQ(decoder.shown(), "07 02 00 42 52 4C 33 08");
    EXPECT_EQ(fed.log, "07 02 00 42 52 4C 33 08 ==> [Return (ID=2)] BRL=51\n");
    EXPECT_EQ(fed.givenUp, "07 01 00 42");
    EXPECT_EQ(decoder.fillCount(), 0u);
}

// However long the noise, the buffer holds no more than the longest frame and a frame after
// it is decoded.
TEST(ReceiveDecoder, LongNoiseThenAFrame)
{
    ReceiveDecoder decoder;
    Bytes noise;
    for (int i = 0; i < 3000; ++i)
        noise.push_back(std::uint8_t(i % 3 == 0 ? 0x07 : 0x55 + i));
    std::size_t most = 0;
    for (const std::uint8_t b : noise) {
        decoder.feed(b);
        most = std::max(most, decoder.fillCount());
    }
    EXPECT_LE(most, ReceiveDecoder::kLongestFrame);
    const Fed fed = feedAll(decoder, hex("07 04 00 42 52 4C 34 08"));
    EXPECT_THAT(fed.lines, testing::ElementsAre("07 04 00 42 52 4C 34 08 ==> [Return (ID=4)] BRL=52"));
}

TEST(DataLog, EachFrameOnALineOfItsOwn)
{
    const QString sendLog = QStringLiteral("07 00 01 42 52 4C 08 ==> [Read (ID=0)] Read BRL Command");
    const struct
    {
        const char* what;
        const char* receiveLog;
        std::vector<const char*> received;
    } cases[] = {
        {"two frames",
            "07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n\n07 02 00 42 52 4C 33 08 ==> [Return "
            "(ID=2)] "
            "BRL=51\n",
            {"07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50",
                "07 02 00 42 52 4C 33 08 ==> [Return (ID=2)] BRL=51"}},
        {"a frame after noise", "07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50\n 07 02 00 42 ==> x\n",
            {"07 01 00 42 52 4C 32 08 ==> [Return (ID=1)] BRL=50", "07 02 00 42 ==> x"}},
        {"a line break inside a frame", "07 00 08\n07 00 08 ==> y\n", {"07 00 08", "07 00 08 ==> y"}},
        {"text after the last line break", "07 ==> a\nrest", {"07 ==> a"}},
        {"nothing received", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected {QStringLiteral("Sending Data:"), sendLog, QStringLiteral("  "),
            QStringLiteral("Receiving Data:")};
        for (const char* line : c.received)
            expected.append(QString::fromLatin1(line));
        EXPECT_EQ(dataLogLines(sendLog, QString::fromLatin1(c.receiveLog)), expected);
    }
}

TEST(ConsoleTarget, EntrySelectionAndSave)
{
    EXPECT_EQ(console_target::atEntry(0x83), 0x80);
    EXPECT_EQ(console_target::atEntry(0x05), 0x05);
    const struct
    {
        int target, row, wallSize, selected;
    } selections[] = {{0x80, 0, 9, 0x80}, {0x05, 0, 9, 0x00}, {0x80, 3, 9, 0x03}, {0x80, 9, 9, 0x09},
        {0x80, 10, 9, 0x8A}, {0x05, 20, 9, 0x14}};
    for (const auto& s : selections) {
        EXPECT_EQ(console_target::selected(std::uint8_t(s.target), s.row, s.wallSize), s.selected)
            << s.target << " row " << s.row;
    }
    const struct
    {
        int target, atEntry, wallSize, saved;
    } saves[] = {{0x80, 0x83, 9, 0x83}, {0x00, 0x05, 9, 0x85}, {0x14, 0x05, 9, 0x05}, {0x94, 0x83, 9, 0x83},
        {0x03, 0x05, 9, 0x03}, {0x09, 0x85, 9, 0x09}};
    for (const auto& s : saves) {
        EXPECT_EQ(console_target::saved(std::uint8_t(s.target), std::uint8_t(s.atEntry), s.wallSize), s.saved)
            << s.target << " entry " << s.atEntry;
    }
}

} // namespace
} // namespace ordalis::test
