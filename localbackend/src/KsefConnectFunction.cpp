/*
 * Lets a company's owner view, recheck or replace the KSeF token stored for the company. handle()
 * checks session, route, body and ownership, then passes the action to a ConnectRequest. "check"
 * and "connect" each run in one transaction: they read the connection with a lock, compare it with
 * what the device last saw, write, read the row back and commit. All three actions answer through
 * settings(), which does not include the token.
 */
#include "KsefConnectFunction.h"

#include "KsefCompanyOwner.h"
#include "KsefDocumentArchive.h"

#include <QDateTime>
#include <QRegularExpression>

namespace tinctoria::localbackend {

namespace {

using Json = nlohmann::ordered_json;

// The longest token taken; KSeF's are a few hundred characters.
constexpr qsizetype maxTokenLength = 4096;

HttpResponse refusal(int status, const char* code) { return HttpResponse::json(status, {{"code", code}}); }

// A missing key and a value of another type both give an empty string, so callers need only one
// test for unusable input.
QString memberText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The NIP a token names after "nip-", or empty.
QString tokenNip(const QString& token)
{
    // The name must fill a whole field between bars: "a|nip-1234567890|b" gives 1234567890, while
    // eleven digits or "xnip-1234567890" give nothing.
    static const QRegularExpression pattern(QStringLiteral("(?:^|\\|)nip-(\\d{10})(?:\\||$)"));
    const QRegularExpressionMatch match = pattern.match(token);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The defaults describe a company without a stored connection. Revision 0 is then what a device
// has to send back with its first "connect".
struct Connection {
    bool configured = false;
    qint64 revision = 0;
    QString tokenNip;
    Json permissions = Json::array();
    QString checkedAt;
};

// Carries out the actions for one company. It does not check ownership itself, so handle() must do
// that before creating one.
class ConnectRequest {
public:
    ConnectRequest(FunctionContext& context, QString companyId)
        : m_context(context)
        , m_database(context.database)
        , m_companyId(std::move(companyId))
    {
    }

    // The tax number KSeF knows the company by (as the archive files its invoices).
    QString companyNip() { return KsefDocumentArchive::companyNip(m_database, m_companyId); }

    // With `lock` the row stays locked until the transaction ends, so a second check or connect
    // waits and then sees the new revision. Where no row exists yet, there is nothing to lock.
    Connection connection(bool lock)
    {
        Connection out;
        QSqlQuery& row = m_database.exec(
            QStringLiteral("select revision, token_nip, permissions::text, "
                           "to_char(checked_at at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
                           "from ksef.connections where company_id = ?::uuid")
                + (lock ? QStringLiteral(" for update") : QString()),
            {m_companyId});
        if (!row.next())
            return out;
        out.configured = true;
        out.revision = row.value(0).toLongLong();
        out.tokenNip = row.value(1).toString();
        // Text that does not parse gives a discarded value instead of an exception; settings()
        // then answers with an empty array.
        out.permissions = Json::parse(row.value(2).toString().toStdString(), nullptr, false);
        out.checkedAt = row.value(3).toString();
        row.finish();
        return out;
    }

    HttpResponse settings(const Connection& connection, const QString& nip)
    {
        Json answer = Json::object();
        answer["environment"] = "PROD";
        answer["sendingEnabled"] = false;
        answer["configured"] = connection.configured;
        answer["companyNip"] = nip.toStdString();
        answer["revision"] = connection.revision;
        if (connection.configured) {
            answer["checkedAt"] = connection.checkedAt.toStdString();
            answer["permissions"] = connection.permissions.is_array() ? connection.permissions : Json::array();
        }
        // Without a connection there is nothing to contradict, so this is true. It turns false
        // when the company's NIP has changed since the token was stored.
        answer["identityMatches"] = !connection.configured || connection.tokenNip == nip;
        return HttpResponse::json(200, answer);
    }

    // What the device read before it acted is still what stands: the same revision and the same NIP.
    static bool stale(const Json& body, const Connection& connection, const QString& nip)
    {
        // A missing or non-integer revision counts as stale too. A device that sends 3 while the
        // row stands at 4 is told to reload instead of overwriting the newer state.
        const auto revision = body.find("revision");
        const bool sameRevision =
            revision != body.end() && revision->is_number_integer() && revision->get<qint64>() == connection.revision;
        return !sameRevision || memberText(body, "nip") != nip;
    }

    // Tests that the stored token can still be decrypted, then renews the check time and the NIP
    // read from it. The revision stays as it is, so other devices' copies do not become stale.
    HttpResponse check(const Json& body)
    {
        Database::Transaction transaction(m_database);
        const QString nip = companyNip();
        const Connection connection = this->connection(true);
        if (!connection.configured)
            return refusal(400, "invalid_input");
        // Compared after the row is locked, so the answer cannot become outdated before the update
        // below.
        if (stale(body, connection, nip))
            return refusal(409, "configuration_changed");
        // Logging in again needs the saved token back, which only the server's key opens.
        if (m_context.settings.ksefTokenKey.isEmpty())
            return refusal(503, "storage_unavailable");
        std::optional<QString> token;
        try {
            token = m_database.scalar(QStringLiteral("select pgp_sym_decrypt(token_encrypted, ?) from ksef.connections "
                                                     "where company_id = ?::uuid"),
                                      {QString::fromUtf8(m_context.settings.ksefTokenKey), m_companyId});
        } catch (const DatabaseError&) {
            // Stored under another key: what is kept cannot be opened, and the transaction ends with nothing changed.
            return refusal(503, "storage_unavailable");
        }
        if (!token)
            return refusal(503, "storage_unavailable");
        const QString named = tokenNip(*token);
        // A token that names no NIP keeps the one stored before instead of blanking it.
        m_database.exec(QStringLiteral("update ksef.connections set checked_at = now(), token_nip = ? "
                                       "where company_id = ?::uuid"),
                        {named.isEmpty() ? connection.tokenNip : named, m_companyId});
        // Reads the row again because the database sets checked_at; no lock is asked for, as this
        // transaction already holds it.
        const Connection checked = this->connection(false);
        transaction.commit();
        return settings(checked, nip);
    }

    // Stores a new token or replaces the old one. Input is tested before the transaction opens,
    // and each refusal after that comes before the write.
    HttpResponse connect(const Json& body)
    {
        const QString token = memberText(body, "token").trimmed();
        const auto confirmed = body.find("confirmed");
        // Only a JSON true counts as confirmation; "true" as text or the number 1 is refused.
        if (token.isEmpty() || token.size() > maxTokenLength || confirmed == body.end() || !confirmed->is_boolean()
            || !confirmed->get<bool>())
            return refusal(400, "invalid_input");
        Database::Transaction transaction(m_database);
        const QString nip = companyNip();
        const Connection connection = this->connection(true);
        if (stale(body, connection, nip))
            return refusal(409, "configuration_changed");
        static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
        const QString named = tokenNip(token);
        // The company needs a ten-digit NIP of its own. A token naming a different one is refused,
        // but a token that names none is accepted.
        if (!tenDigits.match(nip).hasMatch() || (!named.isEmpty() && named != nip))
            return refusal(409, "nip_mismatch");
        if (m_context.settings.ksefTokenKey.isEmpty())
            return refusal(503, "storage_unavailable");
        // The token goes to the database only as a bound value and is stored only encrypted.
        m_database.exec(
            QStringLiteral(
                "insert into ksef.connections (company_id, token_encrypted, token_nip, permissions, checked_at) "
                "values (?::uuid, pgp_sym_encrypt(?, ?, 'cipher-algo=aes256'), ?, ?::json, now()) "
                "on conflict (company_id) do update set token_encrypted = excluded.token_encrypted, "
                "token_nip = excluded.token_nip, permissions = excluded.permissions, checked_at = now(), "
                "revision = ksef.connections.revision + 1, updated_at = now()"),
            {m_companyId, token, QString::fromUtf8(m_context.settings.ksefTokenKey), nip,
             QStringLiteral("[\"InvoiceRead\", \"InvoiceWrite\"]")});
        // Read back so that the answer carries the new revision, which the device needs for its
        // next check or connect.
        const Connection saved = this->connection(false);
        transaction.commit();
        return settings(saved, nip);
    }

private:
    FunctionContext& m_context;
    Database& m_database;
    QString m_companyId;
};

} // namespace

HttpResponse KsefConnectFunction::handle(FunctionContext& context)
{
    if (!context.caller.signedIn())
        return refusal(401, "session_required");
    // The whole path has to match. The registry looks only at the first segment, so a longer path
    // could reach this point and gets 404 here.
    if (context.request.method != "POST" || context.request.path != u"/functions/v1/ksef-connect")
        return refusal(404, "invalid_input");
    const auto body = Json::parse(context.request.body.toStdString(), nullptr, false);
    if (!body.is_object())
        return refusal(400, "invalid_input");
    const QString companyId = memberText(body, "company");
    // Members who are not the owner, other companies and ids of no company are told the same.
    if (!ownsCompany(context.database, companyId, context.caller.userId))
        return refusal(403, "owner_required");
    ConnectRequest request(context, companyId);
    const QString action = memberText(body, "action");
    // Only reads, so it needs neither the lock nor a revision from the device; this is where a
    // device learns the revision and NIP to send later.
    if (action == u"settings")
        return request.settings(request.connection(false), request.companyNip());
    if (action == u"check")
        return request.check(body);
    if (action == u"connect")
        return request.connect(body);
    return refusal(400, "invalid_input");
}

} // namespace tinctoria::localbackend
