#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <utility>

namespace tinctoria {

namespace detail {
void logDetachedFailure(const std::exception_ptr& error, bool contextAlive);

template<typename T>
QCoro::Task<void> runDetached(QCoro::Task<T> task, QPointer<QObject> context, bool hadContext,
                              std::function<void(std::exception_ptr)> onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const bool alive = !hadContext || !context.isNull();
        if (alive && onError)
            onError(std::current_exception());
        else
            logDetachedFailure(std::current_exception(), alive);
    }
}
} // namespace detail

// Starts a task nobody awaits. Its result is dropped; a failure goes to onError while the context lives, and is
// logged otherwise (QCoro would silently lose it). The context is only watched, not kept alive: the task itself
// must not touch the context after it died.
template<typename T>
void startDetached(QCoro::Task<T> task, QObject* context = nullptr,
                   std::function<void(std::exception_ptr)> onError = {})
{
    ::tinctoria::detail::runDetached<T>(std::move(task), QPointer<QObject>(context), context != nullptr,
                                        std::move(onError));
}

} // namespace tinctoria
