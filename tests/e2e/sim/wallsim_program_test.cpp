/*
 * Runs the ordalis-wallsim executable as a child process and checks it from outside. runToEnd()
 * covers runs that end on their own (help and refused flags). Program starts a long-running
 * simulator, waits for its ready lines and hands their endpoints to Peer connections. Those
 * connections send request frames and compare the replies byte for byte. Several tests then end
 * the simulator with SIGTERM and read back its traffic log, and two sample /proc to check that the
 * process sleeps while idle or blocked.
 */
#include "tests/e2e/sim/sim_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace ordalis::sim {
namespace {

using test::Peer;

// ordalis-wallsim run as a script would: flags in, one ready line per endpoint out.
class Program
{
public:
    // Kills a simulator that a failed assertion left running, so no test leaves a process behind.
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    // Starts it and collects the lines up to "ready"; false when it ended first.
    bool start(const QStringList& arguments)
    {
        m_process.start(QStringLiteral(ORDALIS_WALLSIM_PATH), arguments);
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        // One five-second budget covers all the ready lines; each wait uses only what is left of
        // it.
        QDeadlineTimer deadline(5000);
        while (!m_lines.contains("ready")) {
            while (m_process.canReadLine()) {
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
            }
            // Stops at "ready", or when no output comes before the deadline or the process has
            // ended; start() then reports false.
            if (m_lines.contains("ready") || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                break;
            }
        }
        return m_lines.contains("ready");
    }

    // The value of the ready line that starts with 'head' ("lan 127.0.0.1:40111" -> "127.0.0.1:40111").
    QString line(const QString& head) const
    {
        for (const QString& l : m_lines) {
            // A line matches only when the head is followed by a space, so a head that is just the
            // start of a longer word does not match.
            if (l.startsWith(head + ' ')) {
                return l.mid(head.size() + 1);
            }
        }
        return {};
    }
    const QStringList& lines() const { return m_lines; }
    qint64 pid() const { return m_process.processId(); }

    // Sends SIGTERM and returns the exit code, -1 when it did not end normally.
    int terminate()
    {
        // On Unix, QProcess::terminate() sends SIGTERM. A crash, or no exit within five seconds,
        // gives -1, so a test that expects 0 fails.
        m_process.terminate();
        if (!m_process.waitForFinished(5000) || m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

Finished runToEnd(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(ORDALIS_WALLSIM_PATH), arguments);
    Finished run;
    // On a timeout or a crash, exitCode stays -1 and both texts stay empty.
    if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
    }
    return run;
}

int portOf(const QString& endpoint)
{
    return endpoint.section(':', -1).toInt();
}

TEST(WallsimProgram, HelpDocumentsEveryFlag)
{
    const Finished run = runToEnd({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    for (const char* flag : {"--serial", "--link PATH", "--lan [ADDR:]PORT", "--lan-each ADDR:PORT",
             "--udp [ADDR]", "--udp-port PORT", "--echo", "--latency MS", "--latency-step MS", "--no-pacing",
             "--silent POS,...", "--off POS,...", "--split N", "--split-pause MS", "--slow MS|POS:MS",
             "--garbage", "--garbage-every N", "--drop-after N", "--refuse", "--wrong-code POS,...",
             "--no-end POS,...", "--flood", "--udp-answer HEX", "--displays N", "--ids A,B,...",
             "--set POS:CODE=HEX", "--model-name POS:TEXT", "--serial-number POS:TEXT", "--project N",
             "--table-version N", "--scenario FILE", "--log FILE", "--div-arrange-addressed",
             "--exit-with-parent", "--help"}) {
        // Each flag must begin a line indented by two spaces, followed by spaces and then some
        // description text.
        EXPECT_TRUE(
            run.out.contains(QRegularExpression("\\n  " + QRegularExpression::escape(flag) + " +\\S")))
            << flag << "\n"
            << run.out.toStdString();
    }
}

TEST(WallsimProgram, RefusesBadFlagsWithAReason)
{
    const std::pair<QStringList, QString> cases[] = {
        {{"--displays", "3"}, "ordalis-wallsim: nothing to serve: no serial, LAN or UDP endpoint\n"},
        {{"--serial", "--bogus"}, "ordalis-wallsim: unknown flag --bogus (see --help)\n"},
        {{"--serial", "--set", "2:BRI=3C"},
            "ordalis-wallsim: --set: no display at position 2 (the chain has 1)\n"},
        {{"--serial", "--udp-answer", "0A 0"}, "ordalis-wallsim: --udp-answer needs hex bytes, not 0A 0\n"},
    };
    // Each refusal must give a nonzero exit, exactly the expected message on stderr, and nothing
    // on stdout.
    for (const auto& [arguments, error] : cases) {
        const Finished run = runToEnd(arguments);
        EXPECT_NE(run.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, error);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(WallsimProgram, ServesAWallUntilTerminated)
{
    QTemporaryDir folder;
    const QString log = folder.filePath("traffic.log");
    Program sim;
    // Port 0 lets the simulator pick a free port, which it reports on its lan line. --set gives
    // display 5 its BRI value before any request.
    ASSERT_TRUE(sim.start({"--displays", "9", "--serial", "--lan", "127.0.0.1:0", "--set", "5:BRI=3C",
        "--log", log, "--exit-with-parent"}))
        << sim.lines().join('\n').toStdString();
    // Three lines: serial, lan and the closing ready.
    ASSERT_EQ(sim.lines().size(), 3);
    EXPECT_TRUE(sim.lines()[0].startsWith("serial /dev/pts/"));
    EXPECT_TRUE(sim.lines()[1].startsWith("lan 127.0.0.1:"));

    Peer serial = Peer::serial(sim.line("serial").toStdString());
    ASSERT_TRUE(serial.valid());
    serial.send("07 05 01 42 52 49 08");
    // Display 5 answers with the value set on the command line.
    EXPECT_EQ(serial.readHex(8), "07 05 00 42 52 49 3C 08");

    Peer lan = Peer::tcp("127.0.0.1", portOf(sim.line("lan")));
    ASSERT_TRUE(lan.valid());
    lan.send("07 09 02 50 4F 57 00 08");
    EXPECT_EQ(lan.readHex(8), "07 09 00 50 4F 57 00 08");
    serial.send("07 09 01 42 52 4C 08");
    // Display 9 gets this request but sends nothing back within 200 ms; the log below records the
    // request with no reply line.
    EXPECT_EQ(serial.quietFor(200), "");

    EXPECT_EQ(sim.terminate(), 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The port's opening comes in its own order beside the frames.
    const QRegularExpression portUse(" serial event \\| port opened$");
    // The port-opened event is counted once and then removed, so the remaining lines can be
    // matched in order.
    EXPECT_EQ(lines.filter(portUse).size(), 1);
    lines.removeIf([&](const QString& l) { return l.contains(portUse); });
    const QStringList wanted = {"serial pc 07 05 01 42 52 49 08 | read BRI from 5",
        "serial d5 07 05 00 42 52 49 3C 08 | reply BRI=3C from 5",
        "lan event | connected from 127.0.0.1:", "lan pc 07 09 02 50 4F 57 00 08 | write POW=00 to 9",
        "lan d9 07 09 00 50 4F 57 00 08 | reply POW=00 from 9",
        "serial pc 07 09 01 42 52 4C 08 | read BRL from 9"};
    ASSERT_EQ(lines.size(), wanted.size()) << lines.join('\n').toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        // Every line starts with a seconds.milliseconds stamp, matched by pattern. contains() lets
        // the connected line carry the client's port after the colon.
        EXPECT_TRUE(
            lines[i].contains(QRegularExpression("^\\d+\\.\\d{3} " + QRegularExpression::escape(wanted[i]))))
            << lines[i].toStdString();
    }
}

TEST(WallsimProgram, ReadsAScenarioFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("wall.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A 2 x 2 wall whose second display has its own model name and RTT value, with display 4
    // listed as off.
    file.write(R"({"wall": {"columns": 2, "rows": 2, "arranged": true, "firstDisplay": "bottom-left"},
                  "displays": [{}, {"modelName": "KV-430", "values": {"RTT": "2A"}}],
                  "faults": {"off": [4]}})");
    file.close();
    Program sim;
    ASSERT_TRUE(sim.start({"--scenario", path, "--lan", "0", "--no-pacing"}));
    Peer pc = Peer::tcp("127.0.0.1", portOf(sim.line("lan")));
    ASSERT_TRUE(pc.valid());
    pc.send("07 00 01 44 49 56 08");
    // The request to address 00 brings three eight-byte replies, from displays 1, 2 and 3, in that
    // order.
    EXPECT_EQ(pc.readHex(24), "07 01 00 44 49 56 12 08 07 02 00 44 49 56 22 08 07 03 00 44 49 56 21 08");
    pc.send("07 02 01 4D 4E 41 08");
    EXPECT_EQ(pc.readHex(20), "07 02 00 4D 4E 41 4B 56 2D 34 33 30 20 20 20 20 20 20 20 08");
    pc.send("07 02 01 52 54 54 08");
    EXPECT_EQ(pc.readHex(8), "07 02 00 52 54 54 2A 08");
    pc.send("07 04 01 50 4F 57 08");
    // Display 4, listed as off, still replies to this request.
    EXPECT_EQ(pc.readHex(8), "07 04 00 50 4F 57 00 08");
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(WallsimProgram, MarsTheAnswersOfTheDisplaysNamed)
{
    Program sim;
    // Displays 1 and 3 answer with a wrong code, and display 3 also loses its last byte.
    ASSERT_TRUE(sim.start({"--displays", "3", "--lan", "0", "--wrong-code", "1,3", "--no-end", "3"}));
    Peer pc = Peer::tcp("127.0.0.1", portOf(sim.line("lan")));
    ASSERT_TRUE(pc.valid());
    pc.send("07 00 01 42 52 49 08");
    // 23 bytes, not 24: display 3's reply lacks the final 08. The replies from displays 1 and 3
    // carry 5A 5A 5A where display 2 echoes the request's code.
    EXPECT_EQ(pc.readHex(23), "07 01 00 5A 5A 5A 32 08 07 02 00 42 52 49 32 08 07 03 00 5A 5A 5A 32");
    // Nothing else follows, so the shortened reply is not completed later.
    EXPECT_EQ(pc.quietFor(100), "");
    EXPECT_EQ(sim.terminate(), 0);
}

// CPU time the process has used so far, in clock ticks; -1 when it cannot be read.
long cpuTicks(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1L;
    }
    // utime and stime are fields 14 and 15; the name in field 2 is in parentheses.
    const QStringList fields
        = QString::fromUtf8(stat.readAll()).section(')', -1).split(' ', Qt::SkipEmptyParts);
    // After the last ')' the text starts at field 3, so field 14 is index 11 and field 15 is index
    // 12. A field missing from a short file reads as 0.
    return fields.value(11).toLong() + fields.value(12).toLong();
}

bool onlyNoise(const Bytes& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Even positions must be 0x55 and odd ones 0xAA, counting from the first byte this read
        // returned.
        if (bytes[i] != (i % 2 == 0 ? 0x55 : 0xAA)) {
            return false;
        }
    }
    // The length must also be a multiple of 64; an empty buffer passes.
    return bytes.size() % 64 == 0;
}

// A flood onto a PC that does not read fills the terminal and the connection and then waits for
// room, asleep; it goes on once the PC reads, and a signal still ends the program at once.
TEST(WallsimProgram, FloodSleepsWhileThePcDoesNotRead)
{
    QTemporaryDir folder;
    const QString log = folder.filePath("traffic.log");
    Program sim;
    ASSERT_TRUE(
        sim.start({"--displays", "2", "--serial", "--no-pacing", "--lan", "0", "--flood", "--log", log}));
    Peer serial = Peer::serial(sim.line("serial").toStdString());
    Peer lan = Peer::tcpSmallWindow("127.0.0.1", portOf(sim.line("lan")));
    ASSERT_TRUE(serial.valid() && lan.valid());
    serial.send("07 01 01 50 4F 57 08");
    lan.send("07 02 01 50 4F 57 08");

    // At 64 bytes a millisecond both are full well within two seconds.
    QThread::msleep(2000);
    // CPU ticks are sampled only after both links have had time to fill.
    const long before = cpuTicks(sim.pid());
    QThread::msleep(1000);
    const long after = cpuTicks(sim.pid());
    ASSERT_GE(before, 0);
    // _SC_CLK_TCK / 20 is a twentieth of a second of CPU: with 100 ticks a second, at most 5 ticks
    // over the one-second sleep.
    EXPECT_LE(after - before, sysconf(_SC_CLK_TCK) / 20) << "ticks used in one second, nobody reading";

    // The reply to each request is checked first, ahead of the noise read below.
    EXPECT_EQ(serial.readHex(8), "07 01 00 50 4F 57 01 08");
    EXPECT_EQ(lan.readHex(8), "07 02 00 50 4F 57 01 08");
    // More than either held while unread: the noise goes on.
    for (Peer* pc : {&serial, &lan}) {
        // 128 KiB per link within ten seconds is more than either link held while unread, so the
        // flood resumed once reading began.
        const Bytes noise = pc->read(128 * 1024, 10000);
        EXPECT_EQ(noise.size(), 128u * 1024);
        EXPECT_TRUE(onlyNoise(noise));
    }
    EXPECT_EQ(sim.terminate(), 0);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The begin line shows the first 64 bytes of noise: 31 repeated pairs plus one more, 32 pairs
    // in all.
    const QRegularExpression begins("^\\d+\\.\\d{3} (serial|lan) noise (55 AA ){31}55 AA \\| flood begins$");
    const QRegularExpression ends("^\\d+\\.\\d{3} (serial|lan) noise \\| flood ends after \\d+ bytes$");
    // One begin and one end for each of serial and lan.
    EXPECT_EQ(lines.filter(begins).size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(ends).size(), 2) << lines.join('\n').toStdString();
    // At most ten lines in all, so the flood is not logged chunk by chunk.
    EXPECT_LE(lines.size(), 10) << lines.join('\n').toStdString();
}

// A simulator that waits must sleep: its CPU time barely moves while nothing is asked.
TEST(WallsimProgram, SleepsWhileIdle)
{
    Program sim;
    // Every kind of endpoint is opened, so the idle check covers the waiting of each one.
    ASSERT_TRUE(sim.start({"--displays", "25", "--serial", "--lan", "0", "--lan-each", "127.0.6.11:0",
        "--udp", "127.0.6.255", "--udp-port", "0"}));
    Peer serial = Peer::serial(sim.line("serial").toStdString());
    Peer lan = Peer::tcp("127.0.0.1", portOf(sim.line("lan")));
    ASSERT_TRUE(serial.valid() && lan.valid());
    serial.send("07 00 01 50 4F 57 08");
    // A request to address 00 gets one eight-byte reply from each of the 25 displays. Reading all
    // 200 bytes makes sure the simulator has finished answering before the idle second begins.
    EXPECT_EQ(serial.read(25 * 8).size(), 25u * 8);

    const long before = cpuTicks(sim.pid());
    QThread::msleep(1000);
    const long after = cpuTicks(sim.pid());
    ASSERT_GE(before, 0);
    // The same budget as the flood test: a twentieth of a second of CPU in one idle second.
    EXPECT_LE(after - before, sysconf(_SC_CLK_TCK) / 20) << "ticks used in one idle second";
    EXPECT_EQ(sim.terminate(), 0);
}

} // namespace
} // namespace ordalis::sim
