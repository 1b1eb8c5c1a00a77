#pragma once

#include "sync/TaskChain.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <utility>

namespace tinctoria {

// The one load of a store's file: read off the UI thread, once. Loads asked for while one runs wait for it and then
// find the store loaded; a load that fails leaves the store unloaded, so the caller can refuse to write until a
// later load succeeds and a damaged file is never replaced by what was read of it.
class OnceLoader {
public:
    bool isLoaded() const noexcept { return m_loaded; }

    // `read` runs on a worker thread and gives the content; `apply` takes it on the calling thread. Nothing is
    // applied once `owner` (the store holding this loader) is gone.
    template<typename Read, typename Apply>
    QCoro::Task<void> load(QPointer<QObject> owner, Read read, Apply apply)
    {
        QCoro::Task<void> loading =
            m_chain.run([this, owner, read = std::move(read), apply = std::move(apply)]() mutable -> QCoro::Task<void> {
                if (!owner || m_loaded)
                    co_return;
                auto reading = runOnWorker(std::move(read));
                auto content = co_await reading;
                if (!owner)
                    co_return;
                m_loaded = true;
                apply(std::move(content));
            });
        co_await std::move(loading);
    }

private:
    TaskChain m_chain;
    bool m_loaded = false;
};

} // namespace tinctoria
