// The exchange over the real serial port and sockets against ordalis-wallsim, run as a process
// of its own so that this process's CPU time is the program's alone.
//
// Exchange times are reported without the pauses the exchange must keep (10 ms after a serial
// write, 100 ms after a LAN send): what is left is the program's own work plus the line. The
// simulator answers at once (--latency 0 --latency-step 0 --no-pacing).
// The waiting benchmarks time a read from a display that never answers and report the CPU time
// the process used while it waited, as a fraction of the wait.
#include "link/command_exchange.h"
#include "platform/event_loop_waiter.h"
#include "run_benchmarks.h"
#include "simulated_wall.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace ordalis;

// The real waiter, keeping count of the pauses asked of it.
class PauseCountingWaiter final : public EventLoopWaiter
{
public:
    using EventLoopWaiter::EventLoopWaiter;
    void pause(std::int64_t ms) override
    {
        if (ms > 0)
            m_paused += ms;
        EventLoopWaiter::pause(ms);
    }
    std::int64_t takePaused() { return std::exchange(m_paused, 0); }

private:
    std::int64_t m_paused = 0;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// ordalis-wallsim with three displays, the third silent, and the exchange over its link.
class Session : public bench::SimulatedWall<PauseCountingWaiter>
{
public:
    explicit Session(bool serial)
        : SimulatedWall(serial,
            {"--displays", "3", "--silent", "3", "--set", "2:BRI=3C", "--latency", "0", "--latency-step", "0",
                "--no-pacing"},
            3, 1)
    {
    }
    CommandExchange exchange {app};
};

enum class Op { Write, Read };

// Time of one exchange with display 2, less the pauses it must keep.
void exchangeTime(benchmark::State& state, bool serial, Op op)
{
    Session session(serial);
    if (!session.ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    std::uint8_t value = 0;
    std::int64_t paused = 0;
    session.waiter.takePaused(); // the connect's own pause is not the exchange's
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = op == Op::Write ? session.exchange.WriteValue(2, "BRL", std::uint8_t(value + 1))
                                        : session.exchange.ReadValue(2, "BRI", value);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        const std::int64_t pauses = session.waiter.takePaused();
        paused += pauses;
        if (!ok) {
            state.SkipWithError(session.app.LastErrorText.toStdString().c_str());
            break;
        }
        state.SetIterationTime(std::max(0.0, spent.count() - double(pauses) / 1000.0));
    }
    state.counters["pauses_ms"] = benchmark::Counter(double(paused), benchmark::Counter::kAvgIterations);
}

// A read from the silent display: the whole deadline is waited out.
void waitingCpu(benchmark::State& state, bool serial)
{
    Session session(serial);
    if (!session.ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        std::uint8_t value = 0;
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(session.exchange.ReadValue(3, "BRI", value));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpuSeconds() - cpuBefore;
    }
    state.counters["wait_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cpu_per_wait"] = wall > 0 ? cpu / wall : 0;
}

void BM_SerialWriteValue(benchmark::State& state)
{
    exchangeTime(state, true, Op::Write);
}
void BM_SerialReadValue(benchmark::State& state)
{
    exchangeTime(state, true, Op::Read);
}
void BM_LanWriteValue(benchmark::State& state)
{
    exchangeTime(state, false, Op::Write);
}
void BM_LanReadValue(benchmark::State& state)
{
    exchangeTime(state, false, Op::Read);
}
void BM_SerialMissingReplyCpu(benchmark::State& state)
{
    waitingCpu(state, true);
}
void BM_LanMissingReplyCpu(benchmark::State& state)
{
    waitingCpu(state, false);
}

BENCHMARK(BM_SerialWriteValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_SerialReadValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LanWriteValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_LanReadValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_SerialMissingReplyCpu)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LanMissingReplyCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return ordalis::bench::runBenchmarks(argc, argv);
}
