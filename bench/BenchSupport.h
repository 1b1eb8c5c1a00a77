#pragma once
// The main function every benchmark program of the store shares: the benchmarks run inside a Qt application,
// since the store's tasks and objects need one.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace tinctoria::bench
