#pragma once
// The main function every benchmark program of the store shares: the benchmarks run inside a Qt application,
// since the store's tasks and objects need one.

#include "base/FreedMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <ctime>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace tinctoria::bench {

// Runs the benchmarks named on the command line. `beforeShutdown` runs after them while the application (and so
// the event loop) still exists, for whatever must be released before it goes. Benchmarks that draw (documents,
// pictures) run in a QGuiApplication on the offscreen platform.
template<typename Application = QCoreApplication>
int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeShutdown = {})
{
    if constexpr (!std::is_same_v<Application, QCoreApplication>)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The process-wide allocator setting the application's entry makes, so that memory is measured as it behaves.
    useFewAllocatorHeaps();
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (beforeShutdown)
        beforeShutdown();
    benchmark::Shutdown();
    return 0;
}

// The least any durable replacement of a file costs: the bytes written to a sibling, flushed to disk and renamed
// over the file, with nothing kept and nothing checked. Saves are measured against it.
inline void replaceFileDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray sibling = target + ".floor";
    const int fd = ::open(sibling.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("open failed");
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written <= 0) {
            ::close(fd);
            throw std::runtime_error("write failed");
        }
        done += written;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(sibling.constData(), target.constData()) != 0)
        throw std::runtime_error("fsync or rename failed");
}

// The longest gap between ticks of a 1 ms timer: how long the event loop was held at a stretch. On a shared
// machine a gap also holds the time the thread waited for a processor; the UI thread's own processor time between
// two ticks is what the application held it for.
class EventLoopWatch {
public:
    EventLoopWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_lastBusyNs = threadCpuNs();
        m_timer.start();
    }
    // Counts the stretch since the last tick too, for work that ended between two ticks.
    void finish()
    {
        tick();
        m_timer.stop();
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    double longestBusyMs() const { return double(m_longestBusyNs) / 1e6; }
    // Stretches of the thread's own work longer than a frame at 60 Hz.
    int busyFrames() const { return m_busyFrames; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 busy = threadCpuNs();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_longestBusyNs = std::max(m_longestBusyNs, busy - m_lastBusyNs);
        if (busy - m_lastBusyNs > frameNs)
            ++m_busyFrames;
        m_lastNs = now;
        m_lastBusyNs = busy;
    }

    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    static constexpr qint64 frameNs = 16'000'000;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_lastBusyNs = 0;
    qint64 m_longestBusyNs = 0;
    int m_busyFrames = 0;
};

} // namespace tinctoria::bench
