#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace tinctoria {

class TaskChain;

// Actions queued per register file: each runs after every action queued earlier for the same path, first come
// first served, whichever store object queued it; a failed action goes to its caller only and does not hold up
// the next. Paths with nothing queued are forgotten.
class RegisterQueue {
public:
    RegisterQueue();
    ~RegisterQueue();
    RegisterQueue(const RegisterQueue&) = delete;
    RegisterQueue& operator=(const RegisterQueue&) = delete;

    QCoro::Task<void> run(QString path, std::function<QCoro::Task<void>()> action);
    // How many paths have actions queued or running.
    std::size_t activePaths() const { return m_chains.size(); }

private:
    std::map<QString, std::shared_ptr<TaskChain>> m_chains;
};

// The two queues of the process: local writes of a register and its backend operations. Every store of a company
// (two screens of one window) must meet in the same queue, which is why these two live for the whole process; they
// are touched only from the UI thread.
RegisterQueue& registerWriteQueue();
RegisterQueue& registerBackendQueue();

} // namespace tinctoria
