/*
 * Checks ChainModel, the simulator's chain of displays, by feeding byte frames through a
 * FrameAssembler and comparing the reply bytes with what the displays are expected to send. Each
 * frame here holds a start byte, the Monitor ID (0 for all), a kind byte, three code letters, any
 * value bytes and an end byte. The kind byte is 01 for a read, 02 for a write and 00 for a reply.
 * Each test builds a new chain and sets each display's state by position from 1. It then checks
 * the answers, and the values and Monitor IDs each display is left with.
 */
#include "sim/chain_model.h"
#include "sim/frame_assembler.h"
#include "tests/support/hex_bytes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace ordalis::sim {
namespace {

using ordalis::test::hex;
using ordalis::test::toHex;

// A chain with the given Monitor IDs in chain order; frames go in as bytes, answers come out as
// hex text in the order they would go on the line.
class Chain
{
public:
    // Positions are fixed at construction and the Monitor IDs are set afterwards, so IDs may
    // repeat or change while a position always names the same display.
    explicit Chain(std::vector<int> ids)
    {
        std::vector<SimDisplay> displays;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SimDisplay d(int(i + 1));
            d.setMonitorId(ids[i]);
            displays.push_back(std::move(d));
        }
        m_chain = ChainModel(std::move(displays));
    }

    ChainModel& model() { return m_chain; }
    SimDisplay& at(int position) { return m_chain.display(position); }

    // Each call uses a new assembler, so a partial frame is dropped rather than carried into the
    // next send. Skipped noise bytes are discarded, every frame is heard at every position, and
    // the answers are joined in order.
    std::string send(std::string_view frameHex)
    {
        std::vector<SimFrame> frames;
        Bytes skipped;
        FrameAssembler assembler;
        assembler.feed(hex(frameHex), frames, skipped);
        Bytes out;
        for (const SimFrame& frame : frames) {
            for (const Answer& answer : m_chain.hear(frame, m_chain.allPositions())) {
                out.insert(out.end(), answer.bytes.begin(), answer.bytes.end());
            }
        }
        return toHex(out);
    }

private:
    ChainModel m_chain;
};

// One exchange on a chain: positions to power off or silence, values to preset, the hex sent, and
// the hex expected back, which is empty when no display answers.
struct LineCase
{
    const char* what;
    std::vector<int> ids;
    std::vector<int> off;
    std::vector<int> silent;
    std::vector<std::tuple<int, const char*, const char*>> values; // position, code, hex
    const char* sent;
    const char* answered;
};

TEST(ChainAnswers, FramesOnTheLineAreAnsweredAsDisplaysDo)
{
    // A reply carries the Monitor ID of the display that sends it, kind 00 and the value. In a
    // read to all, an off display answers POW only. A write to all gets one acknowledgement, from
    // the first display that is powered and not silent.
    const LineCase cases[] = {
        {"read from one display", {1, 2, 3, 4, 5}, {}, {}, {{5, "BRI", "3C"}}, "07 05 01 42 52 49 08",
            "07 05 00 42 52 49 3C 08"},
        {"write acknowledged by its display", {1, 2, 3}, {}, {}, {}, "07 03 02 42 52 4C 32 08",
            "07 03 00 42 52 4C 32 08"},
        {"power read to all: every display in chain order, off ones too", {1, 2, 3}, {2}, {}, {},
            "07 00 01 50 4F 57 08",
            "07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 00 08 07 03 00 50 4F 57 01 08"},
        {"other reads to all: powered displays only", {1, 2, 3}, {2}, {},
            {{1, "BRI", "0A"}, {3, "BRI", "1E"}}, "07 00 01 42 52 49 08",
            "07 01 00 42 52 49 0A 08 07 03 00 42 52 49 1E 08"},
        {"write to all: one acknowledgement, by the first display", {1, 2, 3}, {}, {}, {},
            "07 00 02 42 52 4C 32 08", "07 01 00 42 52 4C 32 08"},
        {"write to all with the first display off: the next one acknowledges", {1, 2, 3}, {1}, {}, {},
            "07 00 02 42 52 4C 32 08", "07 02 00 42 52 4C 32 08"},
        {"DIV 0x11 to all is not acknowledged", {1, 2, 3}, {}, {}, {}, "07 00 02 44 49 56 11 08", ""},
        {"off display ignores reads", {1, 2}, {2}, {}, {}, "07 02 01 42 52 4C 08", ""},
        {"off display ignores writes", {1, 2}, {2}, {}, {}, "07 02 02 42 52 4C 32 08", ""},
        {"off display answers power", {1, 2}, {2}, {}, {}, "07 02 01 50 4F 57 08", "07 02 00 50 4F 57 00 08"},
        {"off display takes power on", {1, 2}, {2}, {}, {}, "07 02 02 50 4F 57 01 08",
            "07 02 00 50 4F 57 01 08"},
        {"silent display answers nothing", {1, 2, 3}, {}, {2}, {}, "07 02 01 50 4F 57 08", ""},
        {"silent display is left out of a read to all", {1, 2, 3}, {}, {2}, {}, "07 00 01 50 4F 57 08",
            "07 01 00 50 4F 57 01 08 07 03 00 50 4F 57 01 08"},
        {"silent first display: the next one acknowledges a write to all", {1, 2}, {}, {1}, {},
            "07 00 02 50 4F 57 01 08", "07 02 00 50 4F 57 01 08"},
        {"duplicate Monitor IDs both answer, in chain order", {1, 1}, {}, {}, {{2, "BRI", "14"}},
            "07 01 01 42 52 49 08", "07 01 00 42 52 49 32 08 07 01 00 42 52 49 14 08"},
        {"no display with that Monitor ID", {1, 2}, {}, {}, {}, "07 09 01 42 52 49 08", ""},
        {"unknown code", {1}, {}, {}, {}, "07 01 01 58 59 5A 08", ""},
        {"read of a write-only command", {1}, {}, {}, {}, "07 01 01 52 43 55 08", ""},
        {"write of a read-only command", {1}, {}, {}, {}, "07 01 02 53 45 52 00 08", ""},
        {"lower-case code letters", {1}, {}, {}, {}, "07 01 01 70 6F 77 08", ""},
        {"wrong end byte", {1}, {}, {}, {}, "07 01 01 50 4F 57 09", ""},
        {"noise before a frame is skipped", {1}, {}, {}, {}, "FF 55 08 07 01 01 50 4F 57 08",
            "07 01 00 50 4F 57 01 08"},
        {"a reply frame from the PC is no command", {1}, {}, {}, {}, "07 01 00 50 4F 57 01 08", ""},
        {"CID read answers the Monitor ID", {4}, {}, {}, {}, "07 04 01 43 49 44 08",
            "07 04 00 43 49 44 04 08"},
        {"serial number, 13 bytes", {1, 2}, {}, {}, {}, "07 02 01 53 45 52 08",
            "07 02 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 32 08"},
        {"model name, 13 bytes", {1}, {}, {}, {}, "07 01 01 4D 4E 41 08",
            "07 01 00 4D 4E 41 4B 56 2D 38 37 30 20 20 20 20 20 20 20 08"},
        {"firmware version, 6 bytes", {1}, {}, {}, {}, "07 01 01 47 56 45 08",
            "07 01 00 47 56 45 56 31 2E 30 32 33 08"},
        {"error code, 4 bytes", {1}, {}, {}, {{1, "ERR", "34120000"}}, "07 01 01 45 52 52 08",
            "07 01 00 45 52 52 34 12 00 00 08"},
        {"highest temperature, 8 bytes", {1}, {}, {}, {}, "07 01 01 4C 4D 54 08",
            "07 01 00 4C 4D 54 2D 00 00 00 59 02 00 00 08"},
        {"total time, 4 bytes", {1, 2}, {}, {}, {}, "07 02 01 4F 54 54 08",
            "07 02 00 4F 54 54 58 2F 00 00 08"},
        {"operating time, 4 bytes", {1}, {}, {}, {{1, "OTS", "3D000000"}}, "07 01 01 4F 54 53 08",
            "07 01 00 4F 54 53 3D 00 00 00 08"},
        {"chromaticity, 25 bytes", {1}, {}, {}, {}, "07 01 01 52 58 59 08",
            "07 01 00 52 58 59 03 20 19 00 0C E4 09 60 0B B8 17 70 01 40 05 DC 02 58 0D C0 0C 37 0C DA 00 "
            "08"},
        {"project number", {1}, {}, {}, {}, "07 01 01 50 4A 44 08", "07 01 00 50 4A 44 18 08"},
        {"table version", {1}, {}, {}, {}, "07 01 01 52 54 56 08", "07 01 00 52 54 56 0C 08"},
        {"backlight sensor, low and high bytes", {1}, {}, {}, {}, "07 01 01 42 53 4C 08 07 01 01 42 53 48 08",
            "07 01 00 42 53 4C 2C 08 07 01 00 42 53 48 01 08"},
        {"second fan", {1}, {}, {}, {}, "07 01 01 52 53 32 08", "07 01 00 52 53 32 29 08"},
        {"test pattern write", {1, 2}, {}, {}, {}, "07 02 02 54 50 50 FF 08", "07 02 00 54 50 50 FF 08"},
    };
    // State is applied in a fixed order, power then silence then values, before the one send.
    for (const LineCase& c : cases) {
        Chain chain(c.ids);
        for (int p : c.off) {
            chain.at(p).setPowered(false);
        }
        for (int p : c.silent) {
            chain.at(p).setSilent(true);
        }
        for (const auto& [p, code, value] : c.values) {
            chain.at(p).setValue(code, hex(value));
        }
        EXPECT_EQ(chain.send(c.sent), c.answered) << c.what;
    }
}

// Displays whose answers are wrong: the code letters ZZZ, or no end byte. What they do is not
// changed, only what they say.
TEST(ChainAnswers, MarredAnswersKeepEverythingElse)
{
    struct Case
    {
        const char* what;
        std::vector<int> wrongCode;
        std::vector<int> noEnd;
        const char* sent;
        const char* answered;
    };
    // The wrong-code fault puts ZZZ in place of the three code letters, and the no-end fault drops
    // the final byte. The value bytes and which displays answer stay as for a sound display.
    const Case cases[] = {
        {"read with the wrong code", {2}, {}, "07 02 01 42 52 49 08", "07 02 00 5A 5A 5A 32 08"},
        {"write acknowledged with the wrong code", {2}, {}, "07 02 02 42 52 4C 0A 08",
            "07 02 00 5A 5A 5A 0A 08"},
        {"long reply with the wrong code", {1}, {}, "07 01 01 47 56 45 08",
            "07 01 00 5A 5A 5A 56 31 2E 30 32 33 08"},
        {"read without the end byte", {}, {2}, "07 02 01 42 52 49 08", "07 02 00 42 52 49 32"},
        {"acknowledgement without the end byte", {}, {2}, "07 02 02 42 52 4C 0A 08", "07 02 00 42 52 4C 0A"},
        {"both at once", {2}, {2}, "07 02 01 50 4F 57 08", "07 02 00 5A 5A 5A 01"},
        {"read to all: only the marred displays' answers", {1}, {3}, "07 00 01 50 4F 57 08",
            "07 01 00 5A 5A 5A 01 08 07 02 00 50 4F 57 01 08 07 03 00 50 4F 57 01"},
        {"write to all: the first display's acknowledgement", {1}, {}, "07 00 02 42 52 4C 0A 08",
            "07 01 00 5A 5A 5A 0A 08"},
        {"numbering to all: acknowledged under the new number", {}, {1}, "07 00 02 43 49 44 04 08",
            "07 04 00 43 49 44 04"},
        {"a marred display that is not asked says nothing", {1}, {1}, "07 02 01 42 52 49 08",
            "07 02 00 42 52 49 32 08"},
    };
    for (const Case& c : cases) {
        Chain chain({1, 2, 3});
        for (int p : c.wrongCode) {
            chain.at(p).setWrongCode(true);
        }
        for (int p : c.noEnd) {
            chain.at(p).setNoEnd(true);
        }
        EXPECT_EQ(chain.send(c.sent), c.answered) << c.what;
    }
    // A marred answer does not stop a write from taking effect: with display 2 answering under the
    // wrong code, BRL and the numbering still reach all three displays, whose IDs become 4, 5 and
    // 6.
    Chain chain({1, 2, 3});
    chain.at(2).setWrongCode(true);
    chain.send("07 00 02 42 52 4C 0A 08");
    chain.send("07 00 02 43 49 44 04 08");
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(chain.at(p).value("BRL"), hex("0A")) << p;
        EXPECT_EQ(chain.at(p).monitorId(), 3 + p) << p;
    }
}

TEST(ChainWrites, AreKeptAsSentAndReadBack)
{
    // A write to all is acknowledged once but stored in every display, as the CON read to all then
    // shows. Display 1 keeps the default BRL 0x32, since the addressed write went to display 2
    // only.
    Chain chain({1, 2, 3});
    EXPECT_EQ(chain.send("07 00 02 43 4F 4E C8 08"), "07 01 00 43 4F 4E C8 08");
    EXPECT_EQ(chain.send("07 02 02 42 52 4C 07 08"), "07 02 00 42 52 4C 07 08");
    EXPECT_EQ(chain.send("07 00 01 43 4F 4E 08"),
        "07 01 00 43 4F 4E C8 08 07 02 00 43 4F 4E C8 08 07 03 00 43 4F 4E C8 08");
    EXPECT_EQ(chain.at(2).value("BRL"), hex("07"));
    EXPECT_EQ(chain.at(1).value("BRL"), hex("32"));
    // Power off leaves the settings in place for the next power on.
    EXPECT_EQ(chain.send("07 02 02 50 4F 57 00 08"), "07 02 00 50 4F 57 00 08");
    // While off, display 2 ignores the read; the POW write to all is acknowledged by display 1 and
    // turns display 2 back on with BRL 07 still held.
    EXPECT_EQ(chain.send("07 02 01 42 52 4C 08"), "");
    EXPECT_EQ(chain.send("07 00 02 50 4F 57 01 08"), "07 01 00 50 4F 57 01 08");
    EXPECT_EQ(chain.send("07 02 01 42 52 4C 08"), "07 02 00 42 52 4C 07 08");
}

TEST(ChainNumbering, CidToAllNumbersTheChainInOrder)
{
    Chain chain({1, 1, 1, 1});
    // CID to all gives the first display the value sent and each following display one more; only
    // the first acknowledges, under its new ID.
    EXPECT_EQ(chain.send("07 00 02 43 49 44 01 08"), "07 01 00 43 49 44 01 08");
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(chain.at(p).monitorId(), p);
    }
    // The new IDs now address displays: ID 3 answers.
    EXPECT_EQ(chain.send("07 03 01 50 4F 57 08"), "07 03 00 50 4F 57 01 08");

    // Another start value; a display that is off takes no number.
    chain.at(2).setPowered(false);
    // Display 2 is off and skipped, so 5, 6 and 7 go to positions 1, 3 and 4 while display 2 keeps
    // ID 2.
    EXPECT_EQ(chain.send("07 00 02 43 49 44 05 08"), "07 05 00 43 49 44 05 08");
    EXPECT_EQ(chain.at(1).monitorId(), 5);
    EXPECT_EQ(chain.at(2).monitorId(), 2);
    EXPECT_EQ(chain.at(3).monitorId(), 6);
    EXPECT_EQ(chain.at(4).monitorId(), 7);
}

TEST(ChainNumbering, CidToOneDisplayGivesItThatId)
{
    Chain chain({1, 2, 2});
    // Both displays with Monitor ID 2 take the new one and say so under it.
    EXPECT_EQ(chain.send("07 02 02 43 49 44 09 08"), "07 09 00 43 49 44 09 08 07 09 00 43 49 44 09 08");
    EXPECT_EQ(chain.at(1).monitorId(), 1);
    EXPECT_EQ(chain.at(2).monitorId(), 9);
    EXPECT_EQ(chain.at(3).monitorId(), 9);
    // Monitor IDs outside 1-100 are refused.
    for (const char* frame :
        {"07 01 02 43 49 44 00 08", "07 01 02 43 49 44 65 08", "07 00 02 43 49 44 00 08"}) {
        EXPECT_EQ(chain.send(frame), "") << frame;
    }
    EXPECT_EQ(chain.at(1).monitorId(), 1);
}

// A frame and the division byte expected in each display afterwards; high nibble is the column,
// low nibble the row.
struct ArrangeCase
{
    const char* what;
    const char* frame;
    std::vector<std::uint8_t> divisions; // by Monitor ID 1 ... 6
};

TEST(ChainArrangement, DivisionsFollowThePlaceInTheMatrix)
{
    // A 3 x 2 wall numbered along the serpentine from the first display's corner.
    const ArrangeCase cases[] = {
        {"VAU 0x20: first display at the bottom left", "07 00 02 56 41 55 20 08",
            {0x12, 0x22, 0x32, 0x31, 0x21, 0x11}},
        {"VAU 0xA0: first display at the top left", "07 00 02 56 41 55 A0 08",
            {0x11, 0x21, 0x31, 0x32, 0x22, 0x12}},
        {"DIV 0x11 to all: from the top left", "07 00 02 44 49 56 11 08",
            {0x11, 0x21, 0x31, 0x32, 0x22, 0x12}},
    };
    // With VAU 0x20, ID 1 sits bottom left at 0x12 and the path runs along the bottom row to 0x32,
    // then back along the top row. VAU 0xA0 and DIV 0x11 to all both start top left at 0x11
    // instead.
    for (const ArrangeCase& c : cases) {
        Chain chain({1, 1, 1, 1, 1, 1});
        // Numbering the chain 1 to 6 first makes each position equal its ID. MAT 0x32 then sets 3
        // columns by 2 rows and is acknowledged by the first display.
        chain.send("07 00 02 43 49 44 01 08");
        EXPECT_EQ(chain.send("07 00 02 4D 41 54 32 08"), "07 01 00 4D 41 54 32 08");
        chain.send(c.frame);
        for (int id = 1; id <= 6; ++id) {
            EXPECT_EQ(chain.at(id).value("DIV"), Bytes {c.divisions[std::size_t(id - 1)]})
                << c.what << ", ID " << id;
        }
    }
}

TEST(ChainArrangement, EdgesOfTheArrangement)
{
    Chain chain({1, 2, 7});
    chain.send("07 00 02 4D 41 54 21 08"); // 2 columns, 1 row
    // DIV 0x33 to all is sent before the arrangement; display 3, ID 7, still holds 0x33
    // afterwards.
    chain.send("07 00 02 44 49 56 33 08");
    // Monitor ID 7 has no place in a 2 x 1 matrix: its division stays.
    EXPECT_EQ(chain.send("07 00 02 56 41 55 A0 08"), "07 01 00 56 41 55 A0 08");
    EXPECT_EQ(chain.at(1).value("DIV"), hex("11"));
    EXPECT_EQ(chain.at(2).value("DIV"), hex("21"));
    EXPECT_EQ(chain.at(3).value("DIV"), hex("33"));

    // Addressed to one display, DIV 0x11 is division 1,1 and acknowledged ...
    EXPECT_EQ(chain.send("07 02 02 44 49 56 11 08"), "07 02 00 44 49 56 11 08");
    EXPECT_EQ(chain.at(2).value("DIV"), hex("11"));
    // ... unless the displays arrange on it.
    chain.model().setArrangeOnAddressedDiv(true);
    EXPECT_EQ(chain.send("07 02 02 44 49 56 11 08"), "07 02 00 44 49 56 11 08");
    // Now the addressed DIV 0x11 arranges the chain instead: display 2 takes its place in the
    // matrix, 0x21, and still acknowledges the value sent.
    EXPECT_EQ(chain.at(2).value("DIV"), hex("21"));
}

TEST(ChainInputs, StatusFollowsTheMainInput)
{
    Chain chain({1});
    EXPECT_EQ(chain.send("07 01 01 4D 49 53 08"), "07 01 00 4D 49 53 29 08"); // HDMI1, signal present
    // Writing MIN changes what MIS reports for the new input.
    chain.send("07 01 02 4D 49 4E 10 08");
    EXPECT_EQ(chain.send("07 01 01 4D 49 53 08"), "07 01 00 4D 49 53 30 08");
    // The source keys of the remote control switch the input too; other keys do not.
    chain.send("07 01 02 52 43 55 0C 08");
    // RCU 0x0C switched MIN to 0x0D, which MIS then reflects; RCU 0x00 leaves MIN as it was.
    EXPECT_EQ(chain.at(1).value("MIN"), hex("0D"));
    EXPECT_EQ(chain.send("07 01 01 4D 49 53 08"), "07 01 00 4D 49 53 2D 08");
    chain.send("07 01 02 52 43 55 00 08");
    EXPECT_EQ(chain.at(1).value("MIN"), hex("0D"));
}

TEST(ChainReset, ResetAllRestoresSettingsOnly)
{
    Chain chain({3});
    chain.send("07 03 02 42 52 4C 05 08");
    chain.send("07 03 02 4D 49 4E 00 08");
    chain.at(1).setValue("RTT", hex("50"));
    // ALL returns BRL and MIN to their defaults, 0x32 and 0x09, and MIS follows MIN; the RTT
    // reading, the Monitor ID and power are untouched.
    EXPECT_EQ(chain.send("07 03 02 41 4C 4C 00 08"), "07 03 00 41 4C 4C 00 08");
    EXPECT_EQ(chain.at(1).value("BRL"), hex("32"));
    EXPECT_EQ(chain.at(1).value("MIN"), hex("09"));
    EXPECT_EQ(chain.at(1).value("MIS"), hex("29"));
    EXPECT_EQ(chain.at(1).value("RTT"), hex("50"));
    EXPECT_EQ(chain.at(1).monitorId(), 3);
    EXPECT_TRUE(chain.at(1).powered());
}

TEST(ChainLimits, OnlyTheReachedDisplaysHear)
{
    // A LAN module in front of one display: the rest of the chain does not hear its frames.
    Chain chain({1, 2, 3});
    // hear is called with reach {2} in place of allPositions, so only display 2 takes part: the
    // CID to all numbers it alone, as 5, and it alone answers the read to all.
    std::vector<SimFrame> frames;
    Bytes skipped;
    FrameAssembler assembler;
    assembler.feed(hex("07 00 02 43 49 44 05 08 07 00 01 50 4F 57 08"), frames, skipped);
    const std::vector<int> reach {2};
    std::vector<std::string> answers;
    for (const SimFrame& frame : frames) {
        for (const Answer& a : chain.model().hear(frame, reach)) {
            answers.push_back(toHex(a.bytes));
        }
    }
    EXPECT_EQ(answers, (std::vector<std::string> {"07 05 00 43 49 44 05 08", "07 05 00 50 4F 57 01 08"}));
    // Displays 1 and 3 never heard the numbering, so they keep their IDs.
    EXPECT_EQ(chain.at(1).monitorId(), 1);
    EXPECT_EQ(chain.at(2).monitorId(), 5);
    EXPECT_EQ(chain.at(3).monitorId(), 3);
}

} // namespace
} // namespace ordalis::sim
