#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>

class QObject;

namespace tinctoria {

// Runs tasks one at a time in the order they were handed in: each action starts only after every earlier one has
// finished, whether it succeeded or failed. A failure goes to the caller of that one action and does not stop the
// actions after it. Used for the store's saves, its exclusive operations, order creations, status changes and
// workspace changes.
//
// Waiting actions are resumed from the event loop, never from inside the action that finished before them, so a
// long chain does not grow the stack. Queued actions still run when the chain object itself is destroyed first.
class TaskChain {
public:
    TaskChain();
    TaskChain(const TaskChain&) = delete;
    TaskChain& operator=(const TaskChain&) = delete;
    ~TaskChain();

    // `action` is a callable returning QCoro::Task<T>; it is kept until its task ends and called only when its
    // turn comes. The returned task gives the action's own result or failure.
    template<typename Action>
    auto run(Action action) -> std::invoke_result_t<Action&>
    {
        return runInTurn(m_state, std::move(action));
    }

    // True while an action runs or waits.
    bool isBusy() const;

private:
    struct State;

    class Turn {
    public:
        explicit Turn(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<State> m_state;
    };

    // Hands the turn on when the action's coroutine leaves, by any way.
    class TurnGuard {
    public:
        explicit TurnGuard(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        TurnGuard(const TurnGuard&) = delete;
        TurnGuard& operator=(const TurnGuard&) = delete;
        ~TurnGuard();

    private:
        std::shared_ptr<State> m_state;
    };

    template<typename Action>
    static auto runInTurn(std::shared_ptr<State> state, Action action) -> std::invoke_result_t<Action&>
    {
        co_await Turn(state);
        TurnGuard guard(state);
        co_return co_await action();
    }

    std::shared_ptr<State> m_state;
};

} // namespace tinctoria
