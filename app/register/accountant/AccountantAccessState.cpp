/*
 * Keeps the list of accountant grants and the end day for the next grant, and carries out changes
 * to them as coroutines. A change goes through the host's confirmation, then the backend call,
 * then a fresh read of the grants, with the busy flag held from the confirmation to the end. Since
 * the object may be destroyed during a wait, the coroutines go on through a guarded pointer after
 * resuming, and the changed signal tells the view to read the state again.
 */
#include "register/accountant/AccountantAccessState.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"
#include "base/Formatting.h"
#include "register/accountant/AccountantAccessHost.h"

namespace tinctoria {

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

} // namespace

// The default end day is counted in elapsed seconds, 90 × 86,400 = 7,776,000, so the local time of
// day can shift by an hour when the clocks change in between.
AccountantAccessState::AccountantAccessState(BackendClient& backend, QString companyId,
                                             std::function<bool()> accessCheck, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_companyId(std::move(companyId))
    , m_accessCheck(std::move(accessCheck))
    , m_endDay(Clock::nowLocal().addSecs(defaultGrantDays * secondsPerDay))
{
}

QCoro::Task<void> AccountantAccessState::loadGrants()
{
    if (!hasAccess())
        co_return;
    // Becomes null when the object is destroyed, so it must be tested before any member is touched
    // after a wait; using this directly there could reach freed memory.
    QPointer<AccountantAccessState> self(this);
    try {
        QCoro::Task<Json> reading = m_backend.from(QStringLiteral("invoice_accountant_grants"))
                                        .select(QStringLiteral("email,valid_until,revoked_at"))
                                        .eq(QStringLiteral("company_id"), m_companyId)
                                        .execute();
        Json rows = co_await std::move(reading);
        if (!self || !self->shown() || !self->hasAccess())
            co_return;
        // The new list is filled aside and put in place in one move, so an exception on the way
        // leaves the old one whole. An answer that is not an array counts as an empty list.
        QList<Json> grants;
        if (rows.is_array()) {
            for (Json& row : rows)
                grants.append(std::move(row));
        }
        self->m_grants = std::move(grants);
    } catch (...) {
        if (!self || !self->shown())
            co_return;
        self->m_message = QStringLiteral("Nie odczytano dostępów księgowości.");
    }
    emit self->changed();
}

QCoro::Task<void> AccountantAccessState::setAccess(QString email, bool enabled, Instant endDay)
{
    if (m_busy || !hasAccess() || !m_host)
        co_return;
    QPointer<AccountantAccessState> self(this);
    // The question is built from the same email, flag and day that are sent later, so what the
    // owner confirms is what goes out, apart from the trimming of the email.
    QCoro::Task<bool> confirming =
        m_host->confirmAccessChange(confirmTitle(enabled), confirmContent(email, enabled, endDay));
    const bool confirmed = co_await std::move(confirming);
    // A change confirmed after the screen closed or the member lost the company is not sent.
    if (!confirmed || !self || !self->shown() || !self->hasAccess())
        co_return;
    // Set after the confirmation, so a cancelled dialog leaves the busy flag and the previous
    // message as they were.
    self->m_busy = true;
    self->m_message.reset();
    emit self->changed();
    try {
        // The end day is sent for a revocation too, where enabled is false.
        const Json arguments = {{"c", json::utf8(self->m_companyId)},
                                {"target_email", json::utf8(email.trimmed())},
                                {"until_day", json::utf8(formatDateIso(endDay))},
                                {"enabled", enabled}};
        QCoro::Task<Json> sending = self->m_backend.rpc(QStringLiteral("invoice_accountant_manage"), arguments);
        co_await std::move(sending);
        if (self) {
            // Runs while the busy flag is still set, so no other change starts before the list is
            // read again. A failed read is caught inside loadGrants and sets its own message, so
            // it is not reported as a failed change.
            QCoro::Task<void> reloading = self->loadGrants();
            co_await std::move(reloading);
        }
    } catch (...) {
        if (self && self->shown())
            self->m_message = grantErrorText(std::current_exception());
    }
    if (!self || !self->shown())
        co_return;
    // Reached after success and after a caught failure alike; without it one failed change would
    // block the later ones.
    self->m_busy = false;
    emit self->changed();
}

QCoro::Task<void> AccountantAccessState::chooseUntilDay()
{
    if (m_busy || !m_host)
        co_return;
    QPointer<AccountantAccessState> self(this);
    const QDate today = Clock::nowLocal().toDateTime().date();
    QCoro::Task<std::optional<QDate>> picking =
        m_host->pickUntilDay(today, m_endDay.toDateTime().date(), today.addDays(longestGrantDays));
    const std::optional<QDate> chosen = co_await std::move(picking);
    if (!chosen || !self || !self->shown())
        co_return;
    // A day that cannot be turned into an instant leaves the previous end day in place.
    const std::optional<Instant> day = Instant::fromLocalFields(chosen->year(), chosen->month(), chosen->day());
    if (!day)
        co_return;
    self->m_endDay = *day;
    emit self->changed();
}

// The exception is rethrown so that its type can be tested. A null pointer, another error kind or
// code, or an empty message falls through to the general text; a Rest error with code 42501 and a
// message gives that message.
QString AccountantAccessState::grantErrorText(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        if (error.kind() == BackendErrorKind::Rest && (error.code() == u"22023" || error.code() == u"42501")
            && !error.message().isEmpty())
            return error.message();
    } catch (...) {
    }
    return QStringLiteral("Nie potwierdzono zmiany dostępu. Odśwież listę.");
}

// A missing "revoked_at" and a null one both mean that the grant was not revoked.
bool AccountantAccessState::isRevoked(const Json& grant)
{
    return grant.is_object() && grant.contains("revoked_at") && !grant.at("revoked_at").is_null();
}

// The closing word depends on "revoked_at" alone; "valid_until" is shown as received and is not
// compared with today.
QString AccountantAccessState::grantLine(const Json& grant)
{
    return QStringLiteral("Do ") + json::textForm(json::valueOrNull(grant, "valid_until")) + QStringLiteral(" · ")
           + (isRevoked(grant) ? QStringLiteral("cofnięty") : QStringLiteral("przyznany"));
}

QString AccountantAccessState::grantEmail(const Json& grant)
{
    return json::textForm(json::valueOrNull(grant, "email"));
}

QString AccountantAccessState::confirmTitle(bool enabled)
{
    return enabled ? QStringLiteral("Udostępnić faktury księgowości?") : QStringLiteral("Cofnąć dostęp?");
}

QString AccountantAccessState::confirmContent(const QString& email, bool enabled, const Instant& endDay)
{
    const QString detail =
        enabled ? QStringLiteral("Odczyt wystawionych faktur i podgląd PDF do ") + formatDateIso(endDay)
                      + QStringLiteral(". Bez uprawnień do pozostałych modułów. Konto musi już istnieć i mieć "
                                       "potwierdzony e-mail. Wiadomość nie zostanie wysłana automatycznie.")
                : QStringLiteral("Nowe odczyty zostaną zablokowane. Wcześniej pobranych plików nie można zdalnie "
                                 "usunąć.");
    return email + QLatin1Char('\n') + detail;
}

} // namespace tinctoria
