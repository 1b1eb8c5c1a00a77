#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <exception>

namespace tinctoria {

// Waits for one task of a group that was started together; its failure is kept (the first one wins) and a default
// value given instead, so that every member of the group has ended before the group fails.
template<typename T>
QCoro::Task<T> settle(QCoro::Task<T>& task, std::exception_ptr& firstFailure)
{
    try {
        co_return co_await task;
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    co_return T{};
}

// The same for work running on a worker thread.
template<typename T>
QCoro::Task<T> settleFuture(QFuture<T> future, std::exception_ptr& firstFailure)
{
    try {
        co_return co_await future;
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    co_return T{};
}

} // namespace tinctoria
