#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tinctoria {

// Text values kept encrypted for the current user under a key: where the store keeps the saved session, a bearer
// credential that must never reach the data file or a log. The application hands the store the secure-storage
// plug-in behind this interface; tests hand it one of their own.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // None when nothing is stored under the key; throws when the storage cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces the value under the key; throws on failure.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deleting a missing entry succeeds; throws on failure.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace tinctoria
