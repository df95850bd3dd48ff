// The PC test patterns drawn whole, as the full-screen window draws one on every click: each
// pattern at 1920 x 1080 and 3840 x 2160, repeated, with the median reported. Run, for example:
//   build/ci/bench/ordalis_pattern_bench
#include "patterns/test_pattern_renderer.h"
#include "run_benchmarks.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace ordalis;

constexpr const char* kNames[kTestPatternCount] = {"Black", "25% Gray", "50% Gray", "75% Gray", "White",
    "Red", "Green", "Blue", "Crosshatch", "Gray 16 - Split", "Gray 8", "SMPTE Bar"};

// A new picture each time, allocated and drawn from nothing, as a click or a resize asks for.
void BM_RenderPattern(benchmark::State& state)
{
    const int pattern = int(state.range(0));
    const QSize size(int(state.range(1)), int(state.range(1)) * 9 / 16);
    for (auto _ : state) {
        RenderedPattern drawn = renderTestPattern(pattern, size);
        benchmark::DoNotOptimize(drawn.image.constBits());
    }
    state.SetLabel(kNames[pattern]);
}

BENCHMARK(BM_RenderPattern)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kTestPatternCount - 1, 1), {1920, 3840}})
    ->ArgNames({"pattern", "width"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The labels need fonts, and fonts a GUI application; never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return ordalis::bench::runBenchmarks(argc, argv);
}
