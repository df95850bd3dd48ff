// Load from displays and restore of a wall of 25 displays against ordalis-wallsim, over its
// pseudo-terminal paced at 115200 baud and over one LAN module, each reported as its time over
// the floor the protocol imposes (counter "ratio").
//
// The floors, from the mandated pauses and the time the frames take on a 115200-baud line
// (10 bits a byte):
//   restore, per record: its own pauses (2 x 1000 ms + 22 x 10 ms) and, per write, the exchange's
//     pause after a send (10 ms serial, 100 ms LAN) and the write frame's 8 bytes. A write's
//     acknowledgement comes within the pause that follows it.
//   load: the power read (its request, the 25 replies, then the reply deadline that ends the
//     collection: 1500 ms serial, 2000 ms LAN) and 26 reads, each after its 10 ms pause: the
//     request and the replies (8 bytes, 20 for SER and MNA) on the line, or over LAN the 100 ms
//     pause after the send when longer.
// "ratio_restore_records" leaves the restore's power check (its own reply deadline) out of the
// floor, as a floor of the records alone; "ratio" counts it in.
// The displays answer without delay (--latency 0 --latency-step 0): their latency is not the
// program's.
#include "app/ctavrin_app.h"
#include "app/display_list.h"
#include "backup/backup_fields.h"
#include "link/connection_keeper.h"
#include "link/connection_wait.h"
#include "link/lan_link.h"
#include "link/link_backends.h"
#include "link/serial_link.h"
#include "platform/event_loop_waiter.h"
#include "platform/qt_lan_connection.h"
#include "platform/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "rules/backup_operations.h"
#include "simulator_process.h"
#include "tests/fakes/fake_host_addresses.h"
#include "tests/fakes/fake_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using namespace ordalis;

constexpr int kDisplays = 25;
constexpr double kByteMs = 10.0 * 1000.0 / 115200.0;
constexpr double kWriteFrameBytes = 8;
constexpr double kReadFrameBytes = 7;
constexpr double kReplyOverheadBytes = 7; // 07 id 00 c1 c2 c3 ... 08

double restoreRecordFloorMs(bool serial)
{
    double pauses = 0;
    for (const RestoreWrite& write : restoreWrites())
        pauses += write.pauseMs;
    const double perWrite = double(serial ? SerialBackend::kPauseAfterWriteMs : LanLink::kPauseAfterSendMs)
        + kWriteFrameBytes * kByteMs;
    return pauses + kRestoreWrites * perWrite;
}

// The power read: the request, every reply on the line, the deadline that no further reply meets.
double powerReadFloorMs(bool serial)
{
    const double wire = (kReadFrameBytes + kDisplays * (kReplyOverheadBytes + 1)) * kByteMs;
    if (serial)
        return wire + double(SerialLink::kTimeoutBaseMs);
    return std::max(double(LanLink::kPauseAfterSendMs), wire) + double(LanLink::kReplyTimeoutBaseMs);
}

double loadFloorMs(bool serial)
{
    double floor = powerReadFloorMs(serial);
    for (const BackupField& field : kBackupFields) {
        const double wire = (kReadFrameBytes + kDisplays * (kReplyOverheadBytes + field.size)) * kByteMs;
        floor += kPauseBeforeReadMs + (serial ? wire : std::max(double(LanLink::kPauseAfterSendMs), wire));
    }
    return floor;
}

// Nothing is shown: the operation's own time is measured.
class NoReport final : public BackupReport
{
public:
    void operation(const QString&) override { }
    void status(const StatusLine& line) override { last = line.text; }
    void message(const QString&, PromptIcon) override { }
    void clearList() override { }
    void fillList() override { }
    void enableSaving(bool) override { }
    void progress(int, int, CommandCode, std::uint8_t) override { }
    QString last;
};

// The application on the real link to 25 simulated displays.
class Wall
{
public:
    explicit Wall(bool serial)
        : m_sim(
            QStringList {"--displays", QString::number(kDisplays), "--latency", "0", "--latency-step", "0"}
            + (serial ? QStringList {"--serial", "--link", portLink()} : QStringList {"--lan", "0"}))
    {
        app.ShowErrorBoxes = false;
        app.DataFolder = m_data.path();
        app.settings.ComPort.setBoth(kComPort);
        app.WallColumns = 5;
        app.WallRows = 5;
        if (serial)
            return;
        app.ConnectionKind = std::uint8_t(ConnectionKind::Lan);
        app.settings.IpAddress.setBoth(QStringLiteral("127.0.0.1"));
        app.settings.TelnetPort.setBoth(m_sim.lanPort);
        BuildDisplayList(app);
        ConnectionKeeper(app).LanWatchdog();
        waitForConnections(app, 2000);
    }
    ~Wall()
    {
        app.DisplayList.clear();
        app.ComPortHandle.reset();
    }

    bool ready() const
    {
        return app.ConnectionKind == 0 ? !m_sim.serialPath.isEmpty()
                                       : !app.DisplayList.empty() && app.DisplayList[0].connection
                && app.DisplayList[0].connection->state == CClientSocket::kStateWritable;
    }

private:
    static constexpr int kComPort = 120;
    QString portLink() const
    {
        return QDir(m_data.path()).filePath(QStringLiteral("ports/COM%1").arg(kComPort));
    }

    QTemporaryDir m_data;
    bench::SimulatorProcess m_sim;
    SteadyClock m_clock;
    EventLoopWaiter m_waiter {m_clock};
    FakePrompts m_prompts;
    QtSerialPortFactory m_serialPorts {m_waiter};
    QtLanConnectionFactory m_lanConnections {m_waiter};
    FakeHostAddresses m_hosts;

public:
    CTavrinApp app {Services {&m_clock, &m_waiter, &m_prompts, &m_serialPorts, &m_lanConnections, &m_hosts}};
};

double secondsOf(const std::function<bool()>& run, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void load(benchmark::State& state, bool serial)
{
    Wall wall(serial);
    if (!wall.ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const double floorMs = loadFloorMs(serial);
    double totalMs = 0;
    for (auto _ : state) {
        BackupTable table;
        NoReport report;
        bool ok = false;
        const double seconds = secondsOf([&] { return LoadFromDisplays(wall.app, table, report); }, ok);
        if (!ok) {
            state.SkipWithError(report.last.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = meanMs / floorMs;
}

void restore(benchmark::State& state, bool serial)
{
    Wall wall(serial);
    if (!wall.ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    BackupTable table;
    NoReport report;
    if (!LoadFromDisplays(wall.app, table, report)) {
        state.SkipWithError(report.last.toStdString().c_str());
        return;
    }
    const double recordsMs = kDisplays * restoreRecordFloorMs(serial);
    const double floorMs = recordsMs + powerReadFloorMs(serial);
    double totalMs = 0;
    for (auto _ : state) {
        bool ok = false;
        const double seconds = secondsOf([&] { return RestoreToDisplays(wall.app, table, report); }, ok);
        if (!ok) {
            state.SkipWithError(report.last.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        totalMs += seconds * 1000;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = meanMs / floorMs;
    state.counters["ratio_restore_records"] = meanMs / recordsMs;
}

void BM_SerialLoad25(benchmark::State& state)
{
    load(state, true);
}
void BM_LanLoad25(benchmark::State& state)
{
    load(state, false);
}
void BM_SerialRestore25(benchmark::State& state)
{
    restore(state, true);
}
void BM_LanRestore25(benchmark::State& state)
{
    restore(state, false);
}

BENCHMARK(BM_SerialLoad25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LanLoad25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SerialRestore25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LanRestore25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
