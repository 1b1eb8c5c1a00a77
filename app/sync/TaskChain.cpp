#include "sync/TaskChain.h"

#include <QObject>

namespace tinctoria {

struct TaskChain::State {
    bool busy = false;
    std::deque<std::coroutine_handle<>> waiting;
    // Receives the queued resumptions; lives as long as any action of the chain runs or waits.
    QObject context;
};

TaskChain::TaskChain()
    : m_state(std::make_shared<State>())
{
}

TaskChain::~TaskChain() = default;

bool TaskChain::isBusy() const { return m_state->busy; }

bool TaskChain::Turn::await_ready() const noexcept
{
    if (m_state->busy)
        return false;
    m_state->busy = true;
    return true;
}

void TaskChain::Turn::await_suspend(std::coroutine_handle<> waiting) { m_state->waiting.push_back(waiting); }

TaskChain::TurnGuard::~TurnGuard()
{
    if (m_state->waiting.empty()) {
        m_state->busy = false;
        return;
    }
    // The chain stays busy while the next action's resumption is on its way, so a newcomer queues behind it.
    const auto next = m_state->waiting.front();
    m_state->waiting.pop_front();
    QMetaObject::invokeMethod(
        &m_state->context, [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace tinctoria
