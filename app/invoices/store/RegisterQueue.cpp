/*
 * Runs actions one after another per path by giving each path its own TaskChain.
 */
#include "invoices/store/RegisterQueue.h"

#include "sync/TaskChain.h"

#include <exception>

namespace tinctoria {

RegisterQueue::RegisterQueue() = default;

RegisterQueue::~RegisterQueue() = default;

QCoro::Task<void> RegisterQueue::run(QString path, std::function<QCoro::Task<void>()> action)
{
    std::shared_ptr<TaskChain>& slot = m_chains[path];
    if (!slot)
        slot = std::make_shared<TaskChain>();
    // This own reference keeps the chain alive through the wait, when other calls may change the
    // map.
    const std::shared_ptr<TaskChain> chain = slot;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> turn = chain->run(std::move(action));
        co_await std::move(turn);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tidying comes before the rethrow so that a failed action also frees its path; a chain that
    // is still busy stays for those waiting.
    const auto it = m_chains.find(path);
    if (it != m_chains.end() && it->second == chain && !chain->isBusy())
        m_chains.erase(it);
    if (failure)
        std::rethrow_exception(failure);
}

RegisterQueue& registerWriteQueue()
{
    static RegisterQueue queue;
    return queue;
}

RegisterQueue& registerBackendQueue()
{
    static RegisterQueue queue;
    return queue;
}

} // namespace tinctoria
