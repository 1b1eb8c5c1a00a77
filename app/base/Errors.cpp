/*
 * Builds the application's failures and turns them into one line of text. The base class keeps the
 * bare message, and the text() overrides put a prefix chosen by kind, and for backend errors
 * further fields, around it. Both errorText forms lead a caught failure to those overrides.
 */
#include "base/Errors.h"

#include <nlohmann/json.hpp>

namespace tinctoria {

// m_utf8 is made from the member, not from the moved-from parameter, so m_message must stay
// declared before it.
AppError::AppError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

BackendError::BackendError(BackendErrorKind kind, int httpStatus, QString code, QString message, QString details,
                           QString hint)
    : AppError(std::move(message))
    , m_kind(kind)
    , m_httpStatus(httpStatus)
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{
}

const nlohmann::ordered_json& BackendError::detailsJson() const noexcept
{
    // Static, so the returned reference to a null value outlives the call.
    static const nlohmann::ordered_json none;
    return m_detailsJson ? *m_detailsJson : none;
}

void BackendError::setDetailsJson(const nlohmann::ordered_json& details)
{
    // Copies of the error share this one value; a later call replaces only this object's pointer.
    m_detailsJson = std::make_shared<const nlohmann::ordered_json>(details);
}

QString BackendError::text() const
{
    QString prefix;
    switch (m_kind) {
    case BackendErrorKind::Rest:
        prefix = QStringLiteral("PostgrestException");
        break;
    case BackendErrorKind::Auth:
        prefix = QStringLiteral("AuthException");
        break;
    case BackendErrorKind::Function:
        prefix = QStringLiteral("FunctionException");
        break;
    case BackendErrorKind::Storage:
        prefix = QStringLiteral("StorageException");
        break;
    }
    QString out = prefix + QStringLiteral("(message: ") + message() + QStringLiteral(", code: ") + m_code;
    // A Rest error with status 0 omits the field, while the other kinds print even "status: 0".
    if (m_httpStatus != 0 || m_kind != BackendErrorKind::Rest)
        out += QStringLiteral(", status: ") + QString::number(m_httpStatus);
    if (!m_details.isEmpty())
        out += QStringLiteral(", details: ") + m_details;
    if (!m_hint.isEmpty())
        out += QStringLiteral(", hint: ") + m_hint;
    return out + QLatin1Char(')');
}

NetworkError::NetworkError(NetworkErrorKind kind, QString message)
    : AppError(std::move(message))
    , m_kind(kind)
{
}

QString NetworkError::text() const
{
    switch (m_kind) {
    case NetworkErrorKind::Socket:
        return QStringLiteral("SocketException: ") + message();
    case NetworkErrorKind::TlsHandshake:
        return QStringLiteral("HandshakeException: ") + message();
    case NetworkErrorKind::Timeout:
        return QStringLiteral("TimeoutException: ") + message();
    }
    return message();
}

QString errorText(const std::exception& error)
{
    // The cast reaches the virtual text(); what() holds the message alone, without prefix or code.
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->text();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is the way to look inside an exception_ptr; it must not be null.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return errorText(error);
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

} // namespace tinctoria
