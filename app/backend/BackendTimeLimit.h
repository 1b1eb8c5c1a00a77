#pragma once

#include "base/Errors.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace tinctoria {

inline constexpr std::chrono::milliseconds backendTimeLimit{20'000};

namespace detail {

// Shared between the caller and the request so that a late answer lands in memory that is still alive: the
// request keeps the state until it ends, whoever finishes first.
template<typename T>
struct TimeLimitState {
    bool done = false;
    bool abandoned = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
};

template<typename T>
QCoro::Task<void> runUnderTimeLimit(QCoro::Task<T> task, std::shared_ptr<TimeLimitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    // Wake the waiting caller at once, unless it already gave up and went away.
    if (!state->abandoned)
        state->timer->start(0);
}

} // namespace detail

// Gives the task's result, or fails with a time-out when none arrives within the limit. The request is not
// cancelled: it runs on and its late answer (or failure) is dropped.
template<typename T>
QCoro::Task<T> withBackendTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit = backendTimeLimit)
{
    auto state = std::make_shared<detail::TimeLimitState<T>>();
    state->timer->setSingleShot(true);
    state->timer->setInterval(limit);
    state->timer->start();
    detail::runUnderTimeLimit<T>(std::move(task), state);
    if (!state->done)
        co_await *state->timer;
    if (!state->done) {
        state->abandoned = true;
        state->timer->stop();
        throw NetworkError(NetworkErrorKind::Timeout,
                           QStringLiteral("no answer within %1 s").arg(double(limit.count()) / 1000.0));
    }
    state->timer->stop();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

} // namespace tinctoria
