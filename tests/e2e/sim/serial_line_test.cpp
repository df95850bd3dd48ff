/*
 * Runs the simulated display chain on a pseudo-terminal and talks to it from the PC's end through
 * Peer. Each test checks the bytes that come back, the simulator's traffic records and, in one
 * case, its log file. SerialWall::start must run first in each test: it forces the serial link,
 * starts the simulator and opens the terminal, and sim() and port() are usable only after it.
 * Frames start with 07 and end with 08 around a three-letter code, as traffic texts such as "read
 * BRI from 5" show, and replies carry 00 as their third byte. The flood tests use kFloodChunk and
 * answersAmidNoise to check that noise only ever sits between whole answers.
 */
#include "sim/wall_sim.h"
#include "tests/e2e/sim/sim_peer.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/ioctl.h>

namespace ordalis::sim {
namespace {

using test::Peer;

// The records of frames, without the port's open and close events.
std::vector<TrafficRecord> frames(std::vector<TrafficRecord> records)
{
    // The port's opens and closes are logged with direction "event". Dropping them leaves frame
    // records only, so the counts and indexes below don't shift with them.
    std::erase_if(records, [](const TrafficRecord& r) { return r.direction == "event"; });
    return records;
}

// A chain on a pseudo-terminal, and the PC's end of it.
class SerialWall : public ::testing::Test
{
protected:
    void start(SimConfig config)
    {
        // This is set here so every test gets the pseudo-terminal, whatever its configuration
        // says.
        config.serial = true;
        m_sim = std::make_unique<WallSim>(std::move(config));
        ASSERT_TRUE(m_sim->start()) << m_sim->errorText();
        // The PC's end opens the path that the simulator reports once it has started.
        m_port = Peer::serial(m_sim->serialPath());
        ASSERT_TRUE(m_port.valid()) << m_sim->serialPath() << ": " << m_port.error();
    }

    WallSim& sim() { return *m_sim; }
    Peer& port() { return m_port; }

private:
    std::unique_ptr<WallSim> m_sim;
    Peer m_port;
};

TEST_F(SerialWall, ReadFromDisplayFiveAnswersWithItsValue)
{
    SimConfig config = SimConfig::chain(5);
    // displays is zero-based, so index 4 is the display at position 5. The value 60 is 0x3C, the
    // value byte in its reply.
    config.displays[4].values["BRI"] = {60};
    start(config);
    port().send("07 05 01 42 52 49 08");
    EXPECT_EQ(port().readHex(8), "07 05 00 42 52 49 3C 08");
    // Only the addressed display answers: nothing follows the eight reply bytes.
    EXPECT_EQ(port().quietFor(100), "");

    const auto traffic = frames(sim().traffic());
    ASSERT_EQ(traffic.size(), 2u);
    EXPECT_EQ(traffic[0].endpoint, "serial");
    EXPECT_EQ(traffic[0].direction, "pc");
    EXPECT_EQ(traffic[0].text, "read BRI from 5");
    EXPECT_EQ(traffic[1].direction, "d5");
    EXPECT_EQ(ordalis::test::toHex(traffic[1].bytes), "07 05 00 42 52 49 3C 08");
    EXPECT_EQ(traffic[1].text, "reply BRI=3C from 5");
    // The reply's timestamp must come after the request's.
    EXPECT_GT(traffic[1].ms, traffic[0].ms);
}

TEST_F(SerialWall, BroadcastPowerReadIsAnsweredInChainOrder)
{
    SimConfig config = SimConfig::chain(3);
    // Index 1 is position 2, the only display that answers POW with 00.
    config.displays[1].powered = false;
    start(config);
    port().send("07 00 01 50 4F 57 08");
    // The broadcast read gets one reply per display, in positions 1, 2, 3 order, 24 bytes in all.
    EXPECT_EQ(port().readHex(24), "07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 00 08 07 03 00 50 4F 57 01 08");
    EXPECT_EQ(port().quietFor(100), "");
}

TEST_F(SerialWall, CidToAllNumbersAnUnnumberedChain)
{
    SimConfig config = SimConfig::chain(3);
    for (DisplaySetup& d : config.displays) {
        // Every display starts with Monitor ID 1, as an unnumbered chain does.
        d.monitorId = 1;
    }
    start(config);
    port().send("07 00 02 43 49 44 01 08");
    // Only display 1 acknowledges the numbering, yet all three displays take IDs 1 to 3.
    EXPECT_EQ(port().readHex(8), "07 01 00 43 49 44 01 08");
    EXPECT_EQ(port().quietFor(100), "");
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(sim().display(p).monitorId, p);
    }
    port().send("07 03 01 53 45 52 08");
    // The SER read to ID 3 reaches the third display only because the numbering took effect; its
    // reply is 20 bytes long.
    EXPECT_EQ(port().readHex(20), "07 03 00 53 45 52 57 53 49 4D 30 30 30 30 30 30 30 30 33 08");
}

TEST_F(SerialWall, DivArrangementToAllIsNotAcknowledged)
{
    start(SimConfig::chain(3));
    // The MAT write to all is acknowledged by display 1 alone.
    port().send("07 00 02 4D 41 54 31 08");
    EXPECT_EQ(port().readHex(8), "07 01 00 4D 41 54 31 08");
    port().send("07 00 02 44 49 56 11 08");
    // The DIV write to all gets no acknowledgement at all.
    EXPECT_EQ(port().quietFor(300), "");
    port().send("07 00 01 44 49 56 08");
    // Read back, the displays report 11, 21 and 31, although 11 was the value sent to all.
    EXPECT_EQ(port().readHex(24), "07 01 00 44 49 56 11 08 07 02 00 44 49 56 21 08 07 03 00 44 49 56 31 08");
}

TEST_F(SerialWall, EchoReturnsTheSentFrameBeforeTheAnswer)
{
    SimConfig config = SimConfig::chain(2);
    // With faults.echo set, every byte from the PC comes back before any answer.
    config.faults.echo = true;
    start(config);
    port().send("07 02 02 42 52 4C 32 08");
    // That makes 16 bytes: the eight echoed, then the eight of display 2's acknowledgement.
    EXPECT_EQ(port().readHex(16), "07 02 02 42 52 4C 32 08 07 02 00 42 52 4C 32 08");
    port().send("07 00 01 50 4F 57 08");
    // That makes 23 bytes: the seven-byte request echoed, then one eight-byte reply from each of
    // the two displays.
    EXPECT_EQ(port().readHex(23), "07 00 01 50 4F 57 08 07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 01 08");
    // DIV 0x11: the echo comes back, the displays stay quiet.
    port().send("07 00 02 44 49 56 11 08");
    EXPECT_EQ(port().quietFor(300), "07 00 02 44 49 56 11 08");
    // Every byte is echoed, noise included.
    port().send("FF 07 01 01 50 4F 57 08");
    // The stray FF is echoed along with the frame, and the frame behind it is still answered: 8
    // bytes echoed, 8 answered.
    EXPECT_EQ(port().readHex(16), "FF 07 01 01 50 4F 57 08 07 01 00 50 4F 57 01 08");
}

TEST_F(SerialWall, SilentDisplayAnswersNothingButObeys)
{
    SimConfig config = SimConfig::chain(3);
    config.displays[1].silent = true;
    start(config);
    // The silent display 2 takes the write without acknowledging it.
    port().send("07 02 02 42 52 4C 0A 08");
    EXPECT_EQ(port().quietFor(300), "");
    EXPECT_EQ(sim().display(2).byteValue("BRL"), 10);
    port().send("07 03 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(8), "07 03 00 50 4F 57 01 08");

    // Switched back, display 2 answers and shows the value it took while silent.
    sim().setSilent(2, false);
    port().send("07 02 01 42 52 4C 08");
    EXPECT_EQ(port().readHex(8), "07 02 00 42 52 4C 0A 08");
}

TEST_F(SerialWall, FaultsShapeTheAnswers)
{
    start(SimConfig::chain(2));
    SimFaults faults;
    faults.garbage = true;
    // garbageEvery 1 puts garbage before every answer: three stray bytes, 11 bytes in all.
    faults.garbageEvery = 1;
    sim().setFaults(faults);
    port().send("07 01 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(11), "FF 55 AA 07 01 00 50 4F 57 01 08");

    // Resetting to default faults turns the garbage off before the split is tried.
    faults = {};
    faults.splitBytes = 3;
    faults.splitPauseMs = 30;
    sim().setFaults(faults);
    port().send("07 02 01 50 4F 57 08");
    // Sent in 3-byte pieces with 30 ms pauses, the answer still arrives whole within readHex's
    // wait.
    EXPECT_EQ(port().readHex(8), "07 02 00 50 4F 57 01 08");
    EXPECT_EQ(frames(sim().traffic()).back().direction, "d2");

    // A display switched off answers nothing and stays off.
    sim().setPowered(2, false);
    port().send("07 02 01 42 52 4C 08");
    EXPECT_EQ(port().quietFor(200), "");
    EXPECT_FALSE(sim().display(2).powered);
}

TEST_F(SerialWall, SurvivesThePortBeingClosedAndOpenedAgain)
{
    QTemporaryDir folder;
    SimConfig config = SimConfig::chain(2);
    config.linkPath = folder.filePath("ports/COM7").toStdString();
    config.logPath = folder.filePath("traffic.log").toStdString();
    start(config);
    // After start, the link under ports/ points at the terminal, and readyLines reports both the
    // terminal and the link.
    EXPECT_EQ(std::filesystem::read_symlink(config.linkPath), sim().serialPath());
    const auto lines = sim().readyLines();
    EXPECT_EQ(lines, (std::vector<std::string> {"serial " + sim().serialPath(), "link " + config.linkPath}));

    port().send("07 01 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(8), "07 01 00 50 4F 57 01 08");
    // Closing and reopening through the link checks that the simulator keeps serving a new open.
    port().close();
    port() = Peer::serial(config.linkPath);
    ASSERT_TRUE(port().valid());
    port().send("07 02 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(8), "07 02 00 50 4F 57 01 08");

    sim().stop();
    // symlink_status looks at the link itself, so even a dangling link would be found; stop has to
    // remove it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(config.linkPath)));
    std::ifstream log(config.logPath);
    std::vector<std::string> logLines;
    for (std::string line; std::getline(log, line);) {
        logLines.push_back(line);
    }
    // A frame line has a timestamp with three decimals, the endpoint, the direction, the hex
    // bytes, then "|" and the text. Every other line must be an open or close event.
    const std::regex frame(R"(\d+\.\d{3} serial (pc|d1|d2) (\w\w )+\w\w \| .+)");
    const std::regex event(R"(\d+\.\d{3} serial event \| port (opened|closed))");
    std::vector<std::string> frameLines;
    for (const std::string& line : logLines) {
        if (std::regex_match(line, frame)) {
            // Cutting up to the first space removes the timestamp, which varies from run to run.
            frameLines.push_back(line.substr(line.find(' ') + 1));
        } else {
            EXPECT_TRUE(std::regex_match(line, event)) << line;
        }
    }
    EXPECT_EQ(frameLines,
        (std::vector<std::string> {"serial pc 07 01 01 50 4F 57 08 | read POW from 1",
            "serial d1 07 01 00 50 4F 57 01 08 | reply POW=01 from 1",
            "serial pc 07 02 01 50 4F 57 08 | read POW from 2",
            "serial d2 07 02 00 50 4F 57 01 08 | reply POW=01 from 2"}));
    EXPECT_EQ(logLines.size(), frameLines.size() + 3) << "two opens, one close";
}

TEST_F(SerialWall, MarredAnswersLeaveAsTheyAre)
{
    SimConfig config = SimConfig::chain(3);
    // Index 1 (position 2) answers with the wrong code, and index 2 (position 3) answers without
    // its end byte.
    config.displays[1].wrongCode = true;
    config.displays[2].noEnd = true;
    start(config);
    port().send("07 00 01 50 4F 57 08");
    // That makes 23 bytes: display 2's reply carries 5A 5A 5A in place of the code, and display
    // 3's lacks the final 08.
    EXPECT_EQ(port().readHex(23), "07 01 00 50 4F 57 01 08 07 02 00 5A 5A 5A 01 08 07 03 00 50 4F 57 01");
    EXPECT_EQ(port().quietFor(100), "");
    const auto traffic = frames(sim().traffic());
    ASSERT_EQ(traffic.size(), 4u);
    EXPECT_EQ(traffic[2].text, "reply ZZZ=01 from 2");
    EXPECT_EQ(traffic[3].text, "reply POW=01 from 3 (no end byte)");

    // The display still obeys; only its acknowledgement is wrong. Both faults can be switched.
    port().send("07 02 02 42 52 4C 0A 08");
    // The write still takes effect: BRL becomes 10 although the acknowledgement is wrong.
    EXPECT_EQ(port().readHex(8), "07 02 00 5A 5A 5A 0A 08");
    EXPECT_EQ(sim().display(2).byteValue("BRL"), 10);
    sim().setWrongCode(2, false);
    sim().setNoEnd(2, true);
    port().send("07 02 01 42 52 4C 08");
    // With only noEnd on, the reply is seven bytes long and nothing follows it.
    EXPECT_EQ(port().readHex(7), "07 02 00 42 52 4C 0A");
    EXPECT_EQ(port().quietFor(100), "");
    EXPECT_TRUE(sim().display(2).noEnd);
    EXPECT_FALSE(sim().display(2).wrongCode);
}

// A late reply leaves when its display is done, after the PC has stopped waiting, and waits on
// the line for whoever reads next. Answers keep their order on the line: one due behind a late
// one waits for it.
TEST_F(SerialWall, ALateReplyWaitsOnTheLineForTheNextExchange)
{
    SimConfig config = SimConfig::chain(2);
    // Display 1 replies 300 ms late, longer than the 100 ms the PC waits.
    config.displays[0].extraLatencyMs = 300;
    start(config);
    port().send("07 01 01 50 4F 57 08");
    EXPECT_EQ(port().quietFor(100), "");
    // A d1 record means the late reply has left the display; it now waits on the line.
    ASSERT_TRUE(sim().waitForTraffic([](const TrafficRecord& r) { return r.direction == "d1"; }, 2000));
    port().send("07 02 01 50 4F 57 08");
    // The next exchange reads the stale reply first, then display 2's reply.
    EXPECT_EQ(port().readHex(16), "07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 01 08");

    port().send("07 01 01 50 4F 57 08");
    port().send("07 02 01 50 4F 57 08");
    // Display 2's answer is due sooner but stays behind display 1's late one, so nothing arrives
    // within 100 ms.
    EXPECT_EQ(port().quietFor(100), "");
    EXPECT_EQ(port().readHex(16), "07 01 00 50 4F 57 01 08 07 02 00 50 4F 57 01 08");
}

// One chunk of flood noise.
const Bytes kFloodChunk = [] {
    // 32 pairs of 55 AA make one 64-byte chunk.
    Bytes chunk;
    for (int i = 0; i < 32; ++i) {
        chunk.insert(chunk.end(), {0x55, 0xAA});
    }
    return chunk;
}();

// The answers in 'stream', in order, once the whole noise chunks around them are taken out; a
// byte that belongs to neither ends the list with "cut at N".
std::vector<std::string> answersAmidNoise(const Bytes& stream, const std::vector<Bytes>& answers)
{
    std::vector<std::string> found;
    std::size_t at = 0;
    // The length check comes first so that std::equal never reads past the end of the stream.
    auto startsWith = [&](const Bytes& what) {
        return stream.size() - at >= what.size()
            && std::equal(what.begin(), what.end(), stream.begin() + long(at));
    };
    while (at < stream.size()) {
        // Only whole chunks are skipped; a partial chunk matches nothing and ends the list.
        if (startsWith(kFloodChunk)) {
            at += kFloodChunk.size();
            continue;
        }
        // Answers are tried in list order, and the first that matches at this position is taken.
        // For chunk, pow1, chunk, pow2 the result is pow1 then pow2; with pow2 cut short it is
        // pow1 then "cut at 136".
        const auto answer = std::find_if(answers.begin(), answers.end(), startsWith);
        if (answer == answers.end()) {
            found.push_back("cut at " + std::to_string(at));
            return found;
        }
        found.push_back(ordalis::test::toHex(*answer));
        at += answer->size();
    }
    return found;
}

struct FloodCase
{
    // name labels the case in output and in the test name; pacing and splitBytes go to the
    // simulator's timing and faults.
    const char* name;
    bool pacing;
    int splitBytes;

    // PrintTo lets googletest show the case by its name.
    friend void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.name; }
};

class SerialFlood : public SerialWall, public ::testing::WithParamInterface<FloodCase>
{
};

// Noise comes only once the PC has spoken, first after the answers to its frame, and then between
// answers, never inside one, not even between the pieces of a split answer.
TEST_P(SerialFlood, NoiseNeverCutsIntoAnAnswer)
{
    SimConfig config = SimConfig::chain(2);
    config.timing.pacing = GetParam().pacing;
    config.faults.flood = true;
    config.faults.splitBytes = GetParam().splitBytes;
    config.faults.splitPauseMs = 5;
    start(config);
    // Before any frame from the PC, the line stays quiet even with the flood on.
    EXPECT_EQ(port().quietFor(100), "");
    port().send("07 01 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(8), "07 01 00 50 4F 57 01 08");
    // The first noise after the answer is exactly one chunk.
    EXPECT_EQ(port().read(64), kFloodChunk);

    const Bytes brl = ordalis::test::hex("07 02 00 42 52 4C 32 08");
    port().send("07 02 01 42 52 4C 08");
    EXPECT_EQ(answersAmidNoise(port().readThrough(brl), {brl}),
        std::vector<std::string> {"07 02 00 42 52 4C 32 08"});

    const Bytes pow1 = ordalis::test::hex("07 01 00 50 4F 57 01 08");
    const Bytes pow2 = ordalis::test::hex("07 02 00 50 4F 57 01 08");
    port().send("07 00 01 50 4F 57 08");
    // Both broadcast replies arrive whole and in chain order.
    EXPECT_EQ(answersAmidNoise(port().readThrough(pow2), {pow1, pow2}),
        (std::vector<std::string> {"07 01 00 50 4F 57 01 08", "07 02 00 50 4F 57 01 08"}));
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialFlood,
    ::testing::Values(FloodCase {"Paced", true, 0}, FloodCase {"Unpaced", false, 0},
        FloodCase {"PacedSplit", true, 3}, FloodCase {"UnpacedSplit", false, 3}),
    [](const ::testing::TestParamInfo<FloodCase>& c) { return std::string(c.param.name); });

std::vector<TrafficRecord> noiseRecords(const WallSim& sim)
{
    std::vector<TrafficRecord> records = sim.traffic();
    // Only the flood's begin and end records are kept.
    std::erase_if(records, [](const TrafficRecord& r) { return r.direction != "noise"; });
    return records;
}

// The log keeps a flood to two lines however long it runs; the count it ends with is what came.
TEST_F(SerialWall, FloodIsLoggedWhenItBeginsAndEnds)
{
    SimConfig config = SimConfig::chain(1);
    config.timing.pacing = false;
    config.faults.flood = true;
    start(config);
    port().send("07 01 01 50 4F 57 08");
    EXPECT_EQ(port().readHex(8), "07 01 00 50 4F 57 01 08");
    // 50 chunks, 3200 bytes, are read while the flood runs.
    Bytes noise = port().read(64 * 50);
    ASSERT_EQ(noise.size(), 64u * 50);

    SimFaults faults = sim().faults();
    faults.flood = false;
    sim().setFaults(faults);
    // Whatever was sent before the flood stopped is drained and counted with the rest.
    const Bytes rest = port().drain();
    noise.insert(noise.end(), rest.begin(), rest.end());
    EXPECT_EQ(port().quietFor(100), "");
    // An empty list means the noise is made of whole chunks only: no answer and no cut.
    EXPECT_EQ(answersAmidNoise(noise, {}), std::vector<std::string> {});
    const auto records = noiseRecords(sim());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bytes, kFloodChunk);
    EXPECT_EQ(records[0].text, "flood begins");
    EXPECT_TRUE(records[1].bytes.empty());
    // The end record's count must equal every noise byte the PC received.
    EXPECT_EQ(records[1].text, "flood ends after " + std::to_string(noise.size()) + " bytes");

    // Switched on again, a line that has carried a frame floods at once.
    faults.flood = true;
    sim().setFaults(faults);
    // The line has already carried a frame, so the flood starts again at once and logs a third
    // record.
    EXPECT_EQ(port().read(64), kFloodChunk);
    EXPECT_EQ(noiseRecords(sim()).size(), 3u);
}

// While the PC does not read, the flood waits for room on the line instead of heaping noise up.
TEST_F(SerialWall, FloodWaitsWhileThePcDoesNotRead)
{
    SimConfig config = SimConfig::chain(1);
    // With pacing off, only the terminal filling up can slow the flood.
    config.timing.pacing = false;
    config.faults.flood = true;
    start(config);
    port().send("07 01 01 50 4F 57 08");
    ASSERT_TRUE(sim().waitForTraffic([](const TrafficRecord& r) { return r.text == "flood begins"; }, 2000));
    // Unread for two seconds, noise sent regardless would come to some 128 000 bytes; the terminal
    // holds a few tens of kilobytes, the simulator one chunk at most.
    QThread::msleep(2000);
    SimFaults faults = sim().faults();
    faults.flood = false;
    sim().setFaults(faults);
    const auto records = noiseRecords(sim());
    ASSERT_EQ(records.size(), 2u);
    const std::string ended = records[1].text;
    ASSERT_TRUE(ended.starts_with("flood ends after ")) << ended;
    // "flood ends after " is 17 characters long; stoul reads the count and stops at " bytes".
    const std::size_t sent = std::stoul(ended.substr(17));
    // 72 KiB, or 73728 bytes, bounds what the terminal and the simulator can hold while the PC
    // doesn't read.
    EXPECT_LE(sent, 72u * 1024) << ended;

    EXPECT_EQ(port().readHex(8), "07 01 00 50 4F 57 01 08");
    const Bytes noise = port().drain();
    // Every byte the simulator counted reaches the PC once it reads.
    EXPECT_EQ(noise.size(), sent);
    EXPECT_EQ(answersAmidNoise(noise, {}), std::vector<std::string> {});
}

// A program that ends without closing its port leaves no lock behind: the next one can open it.
TEST_F(SerialWall, ReleasesAnExclusiveOpenWhenThePortIsClosed)
{
    start(SimConfig::chain(1));
    // TIOCEXCL makes the terminal exclusive before the port is closed.
    ASSERT_EQ(ioctl(port().fd(), TIOCEXCL), 0);
    port().close();
    // The new open waits until the simulator has logged the close.
    ASSERT_TRUE(sim().waitForTraffic([](const TrafficRecord& r) { return r.text == "port closed"; }, 2000));
    Peer next = Peer::serial(sim().serialPath());
    ASSERT_TRUE(next.valid()) << next.error();
    int exclusive = -1;
    ASSERT_EQ(ioctl(next.fd(), TIOCGEXCL, &exclusive), 0);
    // TIOCGEXCL reports 0: the exclusive flag did not outlive the close.
    EXPECT_EQ(exclusive, 0);
    next.send("07 01 01 50 4F 57 08");
    EXPECT_EQ(next.readHex(8), "07 01 00 50 4F 57 01 08");
}

} // namespace
} // namespace ordalis::sim
