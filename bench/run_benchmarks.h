#pragma once

#include <benchmark/benchmark.h>

namespace ordalis::bench {

// Runs the benchmarks the command line picks, once the caller's application object exists; 1 on
// an argument Google Benchmark does not know.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ordalis::bench
