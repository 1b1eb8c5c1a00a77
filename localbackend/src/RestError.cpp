/*
 * Turns a failed request into the JSON error a REST client reads. A database failure comes in
 * through fromFailure, which derives the HTTP status from its SQLSTATE; other refusals carry a
 * status and code chosen where they are raised. Either way response() writes the body at the end.
 */
#include "RestError.h"

namespace tinctoria::localbackend {

namespace {

nlohmann::ordered_json optionalText(const std::optional<QString>& value)
{
    if (!value)
        return nullptr;
    return value->toStdString();
}

} // namespace

// The base class is initialised before the members, so the text for what() is copied out of
// message before message is moved into m_message.
RestError::RestError(int status, QString code, QString message, std::optional<QString> details,
                     std::optional<QString> hint)
    : std::runtime_error(message.toStdString())
    , m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{
}

int RestError::statusForSqlState(const QString& sqlState, bool signedIn)
{
    if (sqlState == u"42501")
        return signedIn ? 403 : 401;
    if (sqlState == u"23503" || sqlState == u"23505")
        return 409;
    if (sqlState == u"P0001")
        return 400;
    if (sqlState == u"42883" || sqlState == u"42P01")
        return 404;
    if (sqlState == u"25006")
        return 405;
    if (sqlState == u"42P17")
        return 500;
    // A statement stopped at the server's time limit asked for more than one request may take.
    if (sqlState == u"57014")
        return 408;
    // The first two characters of an SQLSTATE name its class. The exact codes above have to be
    // tested first, as they are exceptions to their class: 57014 gives 408, while any other 57
    // code gives 500; P0001 gives 400, other P0 codes 500.
    const QString group = sqlState.left(2);
    if (group == u"08" || group == u"53")
        return 503;
    if (group == u"54")
        return 413;
    if (group == u"0L" || group == u"0P" || group == u"28")
        return 403;
    if (group == u"09" || group == u"25" || group == u"2D" || group == u"38" || group == u"39" || group == u"3B"
        || group == u"40" || group == u"55" || group == u"57" || group == u"58" || group == u"F0" || group == u"HV"
        || group == u"P0" || group == u"XX") {
        return 500;
    }
    return 400;
}

RestError RestError::fromFailure(const SqlFailure& failure, bool signedIn)
{
    std::optional<QString> hint = failure.hint;
    // A hint from the database itself wins; this text only fills the gap.
    if (failure.code == u"57014" && !hint) {
        hint = QStringLiteral("The request ran past the time the server gives one request. Ask for less at a time "
                              "(fewer rows, a narrower filter).");
    }
    return RestError(statusForSqlState(failure.code, signedIn), failure.code, failure.message, failure.details, hint);
}

RestError RestError::badRequest(const QString& message, const std::optional<QString>& details)
{
    return RestError(400, QStringLiteral("PGRST100"), message, details);
}

HttpResponse RestError::response() const
{
    // ordered_json keeps insertion order, so the keys go out as written here; an absent detail or
    // hint is sent as null.
    nlohmann::ordered_json body;
    body["code"] = m_code.toStdString();
    body["details"] = optionalText(m_details);
    body["hint"] = optionalText(m_hint);
    body["message"] = m_message.toStdString();
    return HttpResponse::json(m_status, body);
}

} // namespace tinctoria::localbackend
