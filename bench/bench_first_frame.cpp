// The time from starting Tinctoria's program to its first frame on screen, beside the same for a bare Qt window
// (bench/support/BareWindow.cpp). The two start in turns, one pair per iteration, so that both meet the same load
// of a shared machine; the figure is the ratio of their medians. The runner shows its window only on the engine's
// first frame, so the window's mapping on the X server is that frame; the bare window maps as it is shown.
//
// Needs an X server: run it under `xvfb-run -a bin/bench_first_frame`. Each start gets a fresh home and data folder
// of its own, so no start finds what an earlier one left. TINCTORIA_BENCH_DESK names another build's program to
// measure instead of this build's own (a before-and-after comparison in one sitting).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines macros (Status, Bool, None) that Qt's headers must not meet.
#include <X11/Xlib.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double milliseconds = -1.0; // negative: no window came
    double cpuMilliseconds = 0; // the main thread's own time until then (without waiting for a processor)
    int sharedObjects = 0;      // shared libraries mapped when the window appeared
};

// The processor time the process's main thread has had, in milliseconds.
double mainThreadCpuMs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    return double(stat.readAll().split(' ').value(0).toLongLong()) / 1e6;
}

// Shared libraries the process has mapped now (each file once).
int mappedSharedObjects(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.contains(".so"))
            files.insert(path);
    }
    return int(files.size());
}

class XServer {
public:
    XServer()
        : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    void drain()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // Waits for a top-level window to be mapped; false at the deadline.
    bool waitForMappedWindow(Clock::time_point deadline)
    {
        const int fd = ConnectionNumber(m_display);
        while (Clock::now() < deadline) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect)
                    return true;
            }
            pollfd ready{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            ::poll(&ready, 1, int(std::max<long long>(1, left.count())));
        }
        return false;
    }

private:
    Display* m_display;
};

// Starts `program` with a home of its own, waits for its window, then ends it.
Start startOnce(XServer& x, const std::string& program)
{
    QTemporaryDir home;
    const std::string homeDir = home.path().toStdString();
    const std::string appData = homeDir + "/appdata";
    QDir().mkpath(QString::fromStdString(appData));

    std::vector<std::string> variables;
    for (char** it = environ; *it; ++it) {
        const std::string entry(*it);
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("APPDATA=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0
            || entry.rfind("XDG_", 0) == 0)
            continue;
        variables.push_back(entry);
    }
    variables.push_back("HOME=" + homeDir);
    variables.push_back("APPDATA=" + appData);
    variables.push_back("XDG_CONFIG_HOME=" + homeDir + "/.config");
    variables.push_back("XDG_DATA_HOME=" + homeDir + "/.local/share");
    variables.push_back("XDG_CACHE_HOME=" + homeDir + "/.cache");
    variables.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    x.drain();
    Start start;
    pid_t pid = 0;
    const Clock::time_point begun = Clock::now();
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return start;
    if (x.waitForMappedWindow(begun + std::chrono::seconds(30))) {
        start.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
        start.cpuMilliseconds = mainThreadCpuMs(pid);
        start.sharedObjects = mappedSharedObjects(pid);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return start;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void firstFrame(benchmark::State& state)
{
    XServer x;
    if (!x.isOpen()) {
        state.SkipWithError("no X display: run the benchmark under xvfb-run -a");
        return;
    }
    const char* other = std::getenv("TINCTORIA_BENCH_DESK");
    const std::string desk = other && *other ? std::string(other) : std::string(TINCTORIA_DESK_EXECUTABLE);
    const std::string bare = TINCTORIA_BARE_WINDOW_EXECUTABLE;
    // One start of each before counting: the libraries are then in the page cache for both.
    startOnce(x, bare);
    startOnce(x, desk);

    std::vector<double> deskTimes;
    std::vector<double> bareTimes;
    std::vector<double> deskCpu;
    std::vector<double> bareCpu;
    int deskObjects = 0;
    int bareObjects = 0;
    for (auto _ : state) {
        const Start b = startOnce(x, bare);
        const Start d = startOnce(x, desk);
        if (b.milliseconds < 0 || d.milliseconds < 0) {
            state.SkipWithError("a window did not appear within 30 s");
            return;
        }
        bareTimes.push_back(b.milliseconds);
        deskTimes.push_back(d.milliseconds);
        bareCpu.push_back(b.cpuMilliseconds);
        deskCpu.push_back(d.cpuMilliseconds);
        bareObjects = b.sharedObjects;
        deskObjects = d.sharedObjects;
        state.SetIterationTime(d.milliseconds / 1000.0);
    }
    const double deskMedian = median(deskTimes);
    const double bareMedian = median(bareTimes);
    state.counters["desk_ms"] = deskMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? deskMedian / bareMedian : 0.0;
    // The same for the main threads' own work: on a machine whose processors are all busy the wall-clock time is
    // mostly waiting for one.
    const double deskCpuMedian = median(deskCpu);
    const double bareCpuMedian = median(bareCpu);
    state.counters["desk_cpu_ms"] = deskCpuMedian;
    state.counters["bare_cpu_ms"] = bareCpuMedian;
    state.counters["cpu_ratio"] = bareCpuMedian > 0 ? deskCpuMedian / bareCpuMedian : 0.0;
    state.counters["desk_shared_objects"] = deskObjects;
    state.counters["bare_shared_objects"] = bareObjects;
}

BENCHMARK(firstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
