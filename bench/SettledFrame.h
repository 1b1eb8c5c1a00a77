#pragma once
// What a user waits for after an action on a page: the frame that shows its outcome. One turn of the event loop is
// not that frame: a render posts its layout requests and repaints to the next turns, so a benchmark that stops after
// one turn times the page's own code and leaves out Qt's layout and painting. Here the loop runs turn after turn
// until the window has painted and a turn finds nothing left to do; the time is that until the end of the last turn
// that painted or worked, with the UI thread's processor time until then beside it (on a loaded machine the wall time
// also holds the time the thread waited for a processor). What follows an idle turn is not the answer: a fade of a
// line edit's clear button repaints it for a fifth of a second after the frame that shows the result.
// Any widget's paint counts: a benchmark shows one page.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace tinctoria::bench {

class SettledFrame : public QObject {
public:
    struct Timing {
        double seconds = 0;    // until the end of the last turn that painted or worked
        double cpuSeconds = 0; // of the UI thread's own work until then
        int paintedTurns = 0;
        // The same end as monotonic and thread processor clocks read (monotonicNs, threadCpuNs), to time a part
        // of the answer that began at a moment of its own.
        qint64 endMonotonicNs = 0;
        qint64 endThreadCpuNs = 0;
    };

    // Runs `action`, then the event loop until a widget has painted (unless `mustPaint` is false: a change that may
    // show nothing new), `ready` holds (a page that waits for a worker) and a turn found nothing to do.
    static Timing measure(const std::function<void()>& action, const std::function<bool()>& ready = {},
                          bool mustPaint = true)
    {
        SettledFrame watch;
        QCoreApplication::instance()->installEventFilter(&watch);
        QElapsedTimer clock;
        clock.start();
        const qint64 monotonicStart = monotonicNs();
        const qint64 cpuStart = threadCpuNs();
        action();
        Timing timing;
        qint64 lastNs = clock.nsecsElapsed();
        qint64 lastCpuNs = threadCpuNs();
        while (clock.elapsed() < 10'000) {
            watch.m_painted = false;
            const qint64 turnCpuStart = threadCpuNs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 turnCpuEnd = threadCpuNs();
            if (qEnvironmentVariableIsSet("FRAME_DEBUG"))
                fprintf(stderr, "turn at %.3f ms cpu %.3f painted %d\n", clock.nsecsElapsed() / 1e6,
                        (turnCpuEnd - turnCpuStart) / 1e6, int(watch.m_painted));
            // A turn that only went round the loop costs a few microseconds; one that laid out, filled or painted
            // anything is part of the answer.
            if (watch.m_painted || turnCpuEnd - turnCpuStart > workNs) {
                lastNs = clock.nsecsElapsed();
                lastCpuNs = turnCpuEnd;
                if (watch.m_painted)
                    ++timing.paintedTurns;
                continue;
            }
            // A change that turned out to show nothing new paints nothing: it is over a while after its last work.
            const bool nothingToPaint = clock.nsecsElapsed() - lastNs > giveUpOnPaintNs;
            if ((timing.paintedTurns > 0 || !mustPaint || nothingToPaint) && (!ready || ready()))
                break;
            QThread::usleep(200);
        }
        QCoreApplication::instance()->removeEventFilter(&watch);
        timing.endMonotonicNs = monotonicStart + lastNs;
        timing.endThreadCpuNs = lastCpuNs;
        timing.seconds = double(lastNs) / 1e9;
        timing.cpuSeconds = double(lastCpuNs - cpuStart) / 1e9;
        return timing;
    }

    // Times every iteration of `state` (a benchmark on manual time) to its settled frame: `before` runs untimed,
    // then `action` is measured. The counter "cpu_ms" is the UI thread's own time per iteration.
    static void timeIterations(benchmark::State& state, const std::function<void()>& action,
                               const std::function<void()>& before = {})
    {
        double cpuSeconds = 0;
        for (auto _ : state) {
            if (before)
                before();
            const Timing timing = measure(action);
            state.SetIterationTime(timing.seconds);
            cpuSeconds += timing.cpuSeconds;
        }
        state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    }

    static qint64 threadCpuNs() { return clockNs(CLOCK_THREAD_CPUTIME_ID); }
    static qint64 monotonicNs() { return clockNs(CLOCK_MONOTONIC); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_painted = true;
        return false;
    }

private:
    static qint64 clockNs(clockid_t id)
    {
        timespec now{};
        clock_gettime(id, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    static constexpr qint64 workNs = 100'000;
    static constexpr qint64 giveUpOnPaintNs = 1'000'000'000;

    SettledFrame() = default;

    bool m_painted = false;
};

} // namespace tinctoria::bench
