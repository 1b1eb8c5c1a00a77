#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tinctoria {

// Runs `work` on the shared thread pool; the future gives its result, or rethrows what it threw when awaited.
// For work that would hold the UI thread longer than a frame: decoding large answers, building records, encoding and
// writing files. `work` must own everything it touches (copies of Qt's implicitly shared values are fine).
template<typename Work>
auto runOnWorker(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// Lets go of the value on a worker after the current turn of the event loop, by when the UI thread's other holders of
// its shared data have taken their new values: freeing a large value (thousands of records) then costs the UI
// thread nothing.
template<typename Value>
void releaseOnWorker(Value value)
{
    QTimer::singleShot(0, [held = std::make_shared<Value>(std::move(value))]() mutable {
        runOnWorker([held = std::move(held)]() mutable { held.reset(); });
    });
}

} // namespace tinctoria
