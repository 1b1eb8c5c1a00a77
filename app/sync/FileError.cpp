/*
 * Turns a failed file action into one readable message for AppError and keeps the path and error
 * code beside it.
 */
#include "sync/FileError.h"

namespace tinctoria {

namespace {
QString describe(const QString& action, const QString& path, std::error_code code)
{
    QString out = action + QStringLiteral(": ") + path;
    if (code)
        out += QStringLiteral(" (") + QString::fromLocal8Bit(code.message()) + QStringLiteral(", errno = ")
               + QString::number(code.value()) + QLatin1Char(')');
    return out;
}
} // namespace

// The base class is built before the members, so describe() reads path before it is moved.
FileError::FileError(const QString& action, QString path, std::error_code code)
    : AppError(describe(action, path, code))
    , m_path(std::move(path))
    , m_code(code)
{
}

QString FileError::text() const { return QStringLiteral("FileSystemException: ") + message(); }

} // namespace tinctoria
