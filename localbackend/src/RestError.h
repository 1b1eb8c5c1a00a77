#pragma once

#include "DatabaseError.h"
#include "HttpResponse.h"
#include "SqlFailure.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tinctoria::localbackend {

// A refusal of the REST interface in its own wire form: {code, details, hint, message} with an HTTP status.
class RestError : public std::runtime_error {
public:
    RestError(int status, QString code, QString message, std::optional<QString> details = std::nullopt,
              std::optional<QString> hint = std::nullopt);

    // The HTTP status PostgREST gives a statement failure of this SQLSTATE; `signedIn` tells 403 from 401.
    static int statusForSqlState(const QString& sqlState, bool signedIn);
    static RestError fromFailure(const SqlFailure& failure, bool signedIn);
    // A request the translation cannot accept (syntax of the query string or body).
    static RestError badRequest(const QString& message, const std::optional<QString>& details = std::nullopt);

    int status() const noexcept { return m_status; }
    const QString& code() const noexcept { return m_code; }
    HttpResponse response() const;

private:
    int m_status;
    QString m_code;
    QString m_message;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
};

} // namespace tinctoria::localbackend
