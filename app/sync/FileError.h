#pragma once

#include "base/Errors.h"

#include <QString>

#include <system_error>

namespace tinctoria {

// A file of ours could not be created, written, read, copied or renamed. Kept apart from the backend's errors so
// that the pending queue can tell a failed save of the data file from a server's refusal.
class FileError : public AppError {
public:
    // `action` says in a few Polish words what could not be done ("nie można zapisać pliku").
    FileError(const QString& action, QString path, std::error_code code);
    const QString& path() const noexcept { return m_path; }
    std::error_code code() const noexcept { return m_code; }
    QString text() const override;

private:
    QString m_path;
    std::error_code m_code;
};

} // namespace tinctoria
