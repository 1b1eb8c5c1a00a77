#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <memory>

namespace tinctoria {

// Base of every failure the application raises itself. what() gives the UTF-8 form of text().
class AppError : public std::exception {
public:
    explicit AppError(QString message);
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const noexcept { return m_message; }
    // The error's text form, as shown in logs and tested by isNetworkError.
    virtual QString text() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Validation failed; the message is the Polish text shown to the user.
class StateError : public AppError {
public:
    using AppError::AppError;
};

// A stored or received value is missing or has the wrong type.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

enum class BackendErrorKind { Rest, Auth, Function, Storage };

// The backend answered and refused (or failed) the request.
class BackendError : public AppError {
public:
    BackendError(BackendErrorKind kind, int httpStatus, QString code, QString message, QString details = {},
                 QString hint = {});
    BackendErrorKind kind() const noexcept { return m_kind; }
    int httpStatus() const noexcept { return m_httpStatus; }
    const QString& code() const noexcept { return m_code; }
    const QString& details() const noexcept { return m_details; }
    const QString& hint() const noexcept { return m_hint; }
    // The decoded reply body a server function answered with (or the transport failure's text when it could not
    // be reached); null for other kinds. details() holds its text form.
    const nlohmann::ordered_json& detailsJson() const noexcept;
    void setDetailsJson(const nlohmann::ordered_json& details);
    QString text() const override;

private:
    BackendErrorKind m_kind;
    int m_httpStatus;
    QString m_code;
    QString m_details;
    QString m_hint;
    std::shared_ptr<const nlohmann::ordered_json> m_detailsJson;
};

enum class NetworkErrorKind { Socket, TlsHandshake, Timeout };

// The server could not be reached: no connection, a broken one, a failed TLS handshake or a time-out.
class NetworkError : public AppError {
public:
    NetworkError(NetworkErrorKind kind, QString message);
    NetworkErrorKind kind() const noexcept { return m_kind; }
    QString text() const override;

private:
    NetworkErrorKind m_kind;
};

// Text form of any exception, for logs and for the phrase tests of isNetworkError.
QString errorText(const std::exception& error);
// The same for a caught failure; a failure that is no std::exception reads "nieznany błąd".
QString errorText(const std::exception_ptr& failure);

} // namespace tinctoria
