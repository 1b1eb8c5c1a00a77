/*
 * Runs the connection screen's actions against "ksef-connect" and turns the last accepted settings
 * into values the screen can show. run() lets one action through, waits for request() and alone
 * writes the outcome into the state; request() builds and sends the call and reports failure by
 * throwing. Accepted settings replace the old ones as a whole, and a failed action leaves the old
 * ones standing. "check" and "connect" send back the "companyNip" and "revision" of the settings
 * held, so a "settings" action has to succeed first for these to be filled in.
 */
#include "einvoicing/KsefConnectionState.h"

#include "base/Utf8Text.h"
#include "einvoicing/KsefCallError.h"
#include "einvoicing/KsefConnectError.h"
#include "einvoicing/KsefTokenField.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace tinctoria {

namespace {

// "settings" has no message: loading the state is not a result to announce.
std::optional<QString> actionMessage(const QString& action)
{
    if (action == u"check")
        return QStringLiteral("Ponowne logowanie zapisanym tokenem powiodło się.");
    if (action == u"connect")
        return QStringLiteral("Połączenie potwierdzone. Token zapisano bezpiecznie na serwerze.");
    return std::nullopt;
}

// Missing settings and a missing member both read as null, so callers only have to test the type.
Json memberOrNull(const std::optional<Json>& settings, const char* key)
{
    if (!settings)
        return nullptr;
    const auto it = settings->find(key);
    return it == settings->end() ? Json(nullptr) : *it;
}

// A 200 answer counts only from production with sending switched off, the boolean itself.
bool isProductionSettings(const Json& answer)
{
    const auto environment = answer.find("environment");
    const auto sending = answer.find("sendingEnabled");
    return environment != answer.end() && environment->is_string() && environment->get<std::string>() == "PROD"
           && sending != answer.end() && sending->is_boolean() && !sending->get<bool>();
}

} // namespace

// An empty session source is replaced by the backend's own. The backend is held by reference and
// has to outlive this object.
KsefConnectionState::KsefConnectionState(BackendClient& backend, QString companyId, QString companyName,
                                         QString connectAddress, KsefSessionSource sessions, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_companyId(std::move(companyId))
    , m_companyName(std::move(companyName))
    , m_connectAddress(std::move(connectAddress))
    , m_sessions(sessions ? std::move(sessions) : sessionOf(backend))
{
}

KsefConnectionState::~KsefConnectionState() = default;

bool KsefConnectionState::configured() const { return m_settings && json::isTrue(*m_settings, "configured"); }

QString KsefConnectionState::companyNip() const
{
    const Json nip = memberOrNull(m_settings, "companyNip");
    return nip.is_string() ? json::qstr(nip.get<std::string>()) : QString();
}

// A "companyNip" that is not a string reads as empty and so fails the ten digits as well.
bool KsefConnectionState::ready() const
{
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    return m_settings && tenDigits.match(companyNip()).hasMatch() && json::isTrue(*m_settings, "identityMatches");
}

// A missing or non-boolean member is no mismatch, so before the first answer both this and ready()
// are false.
bool KsefConnectionState::identityMismatch() const
{
    const Json matches = memberOrNull(m_settings, "identityMatches");
    return matches.is_boolean() && !matches.get<bool>();
}

std::optional<QDateTime> KsefConnectionState::lastLogin() const
{
    const Json checkedAt = memberOrNull(m_settings, "checkedAt");
    if (!checkedAt.is_string())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(json::qstr(checkedAt.get<std::string>()), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    // The shown day can differ from the one in the text: at UTC+1, "2024-01-10T23:30:00Z" becomes
    // 00:30 on 11 January.
    return at.toLocalTime();
}

QString KsefConnectionState::lastLoginText() const
{
    const std::optional<QDateTime> at = lastLogin();
    if (!at)
        return {};
    // The locale is fixed so that the names of day and month are Polish whatever the system's
    // language.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    return QStringLiteral("Ostatnie poprawne logowanie  ") + polish.toString(at->date(), QStringLiteral("ddd, d MMM"))
           + QLatin1Char(' ') + at->toString(QStringLiteral("HH:mm"));
}

QString KsefConnectionState::permissionsText() const
{
    if (!lastLogin())
        return {};
    const Json permissions = memberOrNull(m_settings, "permissions");
    // No list means the permissions are unknown, while an empty list is an answer and is worded
    // below as no invoice permissions.
    if (!permissions.is_array())
        return QStringLiteral("KSeF potwierdził logowanie. Lista uprawnień pozostaje niepotwierdzona.");
    QStringList labels;
    for (const Json& permission : permissions) {
        const bool read = permission.is_string() && permission.get<std::string>() == "InvoiceRead";
        labels.append(read ? QStringLiteral("odczyt faktur") : QStringLiteral("wystawianie faktur"));
    }
    return QStringLiteral("Uprawnienia zgłoszone przez KSeF  ")
           + (labels.isEmpty() ? QStringLiteral("brak uprawnień do faktur na zwróconej liście")
                               : labels.join(QStringLiteral(", ")));
}

void KsefConnectionState::setConfirmed(bool confirmed)
{
    // The tick is frozen while an action runs, and setting the same value again sends no signal.
    if (m_busy || m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    notify();
}

void KsefConnectionState::clearToken()
{
    if (m_tokenField)
        m_tokenField->clear();
}

// The order matters: clearToken() needs the field pointer, so it comes before the pointer is
// dropped, or the token would stay in the field. m_closed then silences notify() and stops run()
// from starting or storing anything.
void KsefConnectionState::close()
{
    clearToken();
    m_tokenField = nullptr;
    m_closed = true;
    m_client.reset();
}

void KsefConnectionState::notify()
{
    if (!m_closed)
        emit changed();
}

QCoro::Task<void> KsefConnectionState::run(QString action)
{
    if (m_busy || m_closed)
        co_return;
    // Becomes null if this object is deleted during the wait, which is how the code after it knows
    // whether members may still be touched.
    QPointer<KsefConnectionState> self = this;
    m_busy = true;
    m_errorText.reset();
    m_message.reset();
    notify();
    std::optional<Json> settings;
    // The outcome is kept in locals because the handlers may run after this object is gone;
    // members are written only after the check that follows.
    std::optional<QString> failure;
    try {
        QCoro::Task<Json> asking = request(action);
        settings = co_await std::move(asking);
    } catch (const KsefConnectError& error) {
        failure = ksefConnectErrorText(error.code());
    } catch (...) {
        // Time-outs, lost connections and answers that are not JSON: the general message.
        failure = ksefConnectErrorText(std::nullopt);
    }
    if (!self || m_closed)
        co_return;
    // Success clears the confirmation, so each further "connect" needs a new tick. After a failure
    // the tick and the earlier settings stay, and only the error text is new.
    if (settings) {
        m_settings = std::move(settings);
        m_confirmed = false;
        m_message = actionMessage(action);
    }
    m_errorText = failure;
    m_busy = false;
    notify();
}

// Members are used only before the wait for the answer; afterwards the code works on locals, so it
// can finish even if the state has been deleted meanwhile.
QCoro::Task<Json> KsefConnectionState::request(QString action)
{
    if (!m_client)
        m_client = std::make_unique<KsefHttpClient>(m_backend, m_sessions);
    KsefPreparedCall prepared;
    try {
        // This comes before the token is read or the field emptied, so a missing session or a
        // refused address leaves the pasted token in place for another try.
        prepared = m_client->prepare(m_connectAddress, QString(), true);
    } catch (const KsefCallError& error) {
        throw KsefConnectError(error.failure() == KsefCallFailure::NoSession
                                   ? QStringLiteral("session_required")
                                   : QStringLiteral("connection_unavailable"));
    }
    json::MapBuilder body(6);
    body.add("company", json::value(m_companyId));
    body.add("action", json::value(action));
    // The body has two members for "settings", four for "check" and six for "connect".
    if (action != u"settings") {
        body.add("nip", memberOrNull(m_settings, "companyNip"));
        body.add("revision", memberOrNull(m_settings, "revision"));
    }
    if (action == u"connect") {
        // Trimmed because a pasted token may bring blanks or a line break with it.
        body.add("token", json::value(m_tokenField ? m_tokenField->text().trimmed() : QString()));
        body.add("confirmed", m_confirmed);
    }
    QByteArray bytes = json::dump(body.take());
    // From here on the token is in the request alone, whatever the action and whatever its outcome.
    clearToken();
    KsefAnswer answer;
    try {
        QCoro::Task<KsefAnswer> sending = m_client->send(prepared, "POST", std::move(bytes));
        answer = co_await std::move(sending);
    } catch (const KsefCallError&) {
        // The address has already passed, so the KsefCallError that send() itself raises is a
        // changed session, told to the user as an expired one.
        throw KsefConnectError(QStringLiteral("session_required"));
    }
    requireUtf8(answer.body);
    const Json decoded = json::parse(answer.body);
    if (answer.status == 200 && decoded.is_object()) {
        // An answer from another environment, or one with sending on, is treated as a failure, and
        // its settings are not taken over.
        if (!isProductionSettings(decoded))
            throw KsefConnectError(QStringLiteral("connection_unavailable"));
        co_return decoded;
    }
    // Reached by any other status and by a 200 that is no object. A 403 with
    // {"code":"owner_required"} gives the message for the owner; without a text in "code" the
    // general message follows.
    const Json code = decoded.is_object() ? json::valueOrNull(decoded, "code") : Json(nullptr);
    throw KsefConnectError(code.is_string() ? std::optional<QString>(json::qstr(code.get<std::string>()))
                                            : std::nullopt);
}

} // namespace tinctoria
