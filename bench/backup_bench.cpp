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
#include "backup/backup_fields.h"
#include "link/lan_link.h"
#include "link/link_backends.h"
#include "link/serial_link.h"
#include "platform/event_loop_waiter.h"
#include "rules/backup_operations.h"
#include "run_benchmarks.h"
#include "simulated_wall.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

// The application on the real link to 25 simulated displays, a 5 x 5 wall, answering at once.
class Wall : public bench::SimulatedWall<EventLoopWaiter>
{
public:
    explicit Wall(bool serial)
        : SimulatedWall(
            serial, {"--displays", QString::number(kDisplays), "--latency", "0", "--latency-step", "0"}, 5, 5)
    {
    }
};

// Times a load or a restore of the wall and reports the mean over its floor.
void measure(benchmark::State& state, bool serial, bool restoring)
{
    Wall wall(serial);
    if (!wall.ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    BackupTable table;
    NoReport report;
    // A restore writes back what a load read.
    if (restoring && !LoadFromDisplays(wall.app, table, report)) {
        state.SkipWithError(report.last.toStdString().c_str());
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = restoring ? RestoreToDisplays(wall.app, table, report)
                                  : LoadFromDisplays(wall.app, table, report);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!ok) {
            state.SkipWithError(report.last.toStdString().c_str());
            return;
        }
        state.SetIterationTime(spent.count());
        totalMs += spent.count() * 1000;
    }
    const double meanMs = totalMs / double(state.iterations());
    const double recordsMs = kDisplays * restoreRecordFloorMs(serial);
    const double floorMs = restoring ? recordsMs + powerReadFloorMs(serial) : loadFloorMs(serial);
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = meanMs / floorMs;
    if (restoring)
        state.counters["ratio_restore_records"] = meanMs / recordsMs;
}

void BM_SerialLoad25(benchmark::State& state)
{
    measure(state, true, false);
}
void BM_LanLoad25(benchmark::State& state)
{
    measure(state, false, false);
}
void BM_SerialRestore25(benchmark::State& state)
{
    measure(state, true, true);
}
void BM_LanRestore25(benchmark::State& state)
{
    measure(state, false, true);
}

BENCHMARK(BM_SerialLoad25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LanLoad25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SerialRestore25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LanRestore25)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ordalis::bench::runBenchmarks(argc, argv);
}
