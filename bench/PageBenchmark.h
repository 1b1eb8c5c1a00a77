#pragma once
// What every page benchmark shares: one fixture made at the first benchmark and released while the application
// still runs (its widgets and store need it), and a main that runs the benchmarks offscreen under the app's theme.

#include "shell/ui/AppTheme.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace tinctoria::bench {

template<typename Fixture>
std::unique_ptr<Fixture>& sharedFixtureHolder()
{
    static std::unique_ptr<Fixture> holder;
    return holder;
}

template<typename Fixture>
Fixture& sharedFixture()
{
    std::unique_ptr<Fixture>& holder = sharedFixtureHolder<Fixture>();
    if (!holder)
        holder = std::make_unique<Fixture>();
    return *holder;
}

template<typename Fixture>
int runPageBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppTheme(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    sharedFixtureHolder<Fixture>().reset();
    QCoreApplication::processEvents();
    benchmark::Shutdown();
    return 0;
}

} // namespace tinctoria::bench
