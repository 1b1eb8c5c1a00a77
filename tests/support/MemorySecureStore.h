#pragma once
// A secure store held in memory, for tests: it keeps what the store writes, counts the calls and can be told to
// fail, so a test can restart a store over "the same secure storage" and check what a sign-in left there.

#include "store/SecureStore.h"

#include <QMap>

#include <stdexcept>

namespace tinctoria::test {

class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        if (failReads)
            throw std::runtime_error("secure storage unreadable");
        const auto it = values.constFind(key);
        if (it == values.constEnd())
            co_return std::nullopt;
        co_return it.value();
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        ++writes;
        if (failWrites)
            throw std::runtime_error("secure storage refused the write");
        values.insert(key, value);
        co_return;
    }

    QCoro::Task<void> remove(QString key) override
    {
        ++removals;
        if (failRemovals)
            throw std::runtime_error("secure storage refused the deletion");
        values.remove(key);
        co_return;
    }

    QMap<QString, QString> values;
    int reads = 0;
    int writes = 0;
    int removals = 0;
    bool failReads = false;
    bool failWrites = false;
    bool failRemovals = false;
};

} // namespace tinctoria::test
