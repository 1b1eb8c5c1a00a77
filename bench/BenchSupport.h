#pragma once
// The main function every benchmark program of the store shares: the benchmarks run inside a Qt application,
// since the store's tasks and objects need one.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>

namespace tinctoria::bench {

// Runs the benchmarks named on the command line. `beforeShutdown` runs after them while the application (and so
// the event loop) still exists, for whatever must be released before it goes.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeShutdown = {})
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (beforeShutdown)
        beforeShutdown();
    benchmark::Shutdown();
    return 0;
}

} // namespace tinctoria::bench
