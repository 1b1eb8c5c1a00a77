/*
 * Turns an invitation code and a PIN into a working staff login within one database transaction.
 * The input checks come first, so a malformed request is answered before it counts as a guess or
 * reaches the database. From there on, the guess opened by inviteCodes.begin is closed as failed
 * or successful, or abandoned when an exception leaves the function. The account, the membership
 * and the used mark on the invitation are committed together, and success is recorded only after
 * that commit.
 */
#include "StaffAccountFunction.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <variant>

namespace tinctoria::localbackend {

namespace {

HttpResponse refusal(int status, const char* code) { return HttpResponse::json(status, {{"error", code}}); }

// A missing member and one of another JSON type both come back as a null string, so the pattern
// and length checks in handle refuse them without a branch of their own.
QString memberText(const nlohmann::ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Only the JSON literal true counts: the text "true", the number 1 and a missing member are all
// taken as no.
bool isTrue(const nlohmann::ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

HttpResponse StaffAccountFunction::handle(FunctionContext& context)
{
    if (context.request.method != "POST")
        return refusal(405, "method_not_allowed");
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so gets
    // the same 400 as a list or a bare number.
    const auto body = nlohmann::ordered_json::parse(context.request.body.toStdString(), nullptr, false);
    if (!body.is_object())
        return refusal(400, "invalid_request");

    static const QRegularExpression codePattern(QStringLiteral("^[A-Z2-9]{10}$"));
    static const QRegularExpression pinPattern(QStringLiteral("^\\d{6}$"));
    // Upper case comes before the pattern check, so abcde23456 is accepted as ABCDE23456, and that
    // one form is used for the guess count, the row lookup and the password.
    const QString code = memberText(body, "invite_code").trimmed().toUpper();
    const QString pin = memberText(body, "pin").trimmed();
    const QString displayName = memberText(body, "display_name").trimmed();
    if (!codePattern.match(code).hasMatch())
        return refusal(400, "invite_invalid_or_expired");
    if (!pinPattern.match(pin).hasMatch())
        return refusal(400, "pin_invalid");
    if (displayName.size() < 2)
        return refusal(400, "display_name_invalid");
    if (!isTrue(body, "accepted_terms") || !isTrue(body, "accepted_privacy"))
        return refusal(400, "terms_not_accepted");

    // Every code that does not activate counts as a guess, of that code and of codes at all, so codes cannot be
    // tried at speed from any number of addresses.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto begun = context.inviteCodes.begin(code, now);
    if (const auto* until = std::get_if<QDateTime>(&begun)) {
        HttpResponse refused = refusal(429, "over_request_rate_limit");
        // secsTo drops fractions of a second: with 400 ms left it gives 0, which would invite an
        // immediate retry, so the header says at least 1.
        refused.setHeader("retry-after", QByteArray::number(std::max<qint64>(1, now.secsTo(*until))));
        return refused;
    }
    const InviteCodeGuard::Attempt attempt = std::get<InviteCodeGuard::Attempt>(begun);
    bool guessEnded = false;
    const auto endGuess = [&](bool success) {
        guessEnded = true;
        context.inviteCodes.end(attempt, success, QDateTime::currentDateTimeUtc());
    };
    // Covers the exits that call no endGuess, such as a database exception: the guess is handed
    // back instead of staying open.
    const auto abandonGuess = qScopeGuard([&] {
        if (!guessEnded)
            context.inviteCodes.abandon(attempt);
    });

    // Code ABCDE23456 gives an address starting with staff-abcde23456@. The address must be
    // entirely lower case, because it is compared with lower(email) below.
    const QString email = QLatin1String("staff-") + code.toLower() + u'@' + context.settings.staffDomain.toLower();
    const QString password = context.settings.workerPasswordPrefix + code + u':' + pin;
    Database& database = context.database;
    Database::Transaction transaction(database);
    // The invitation row is locked first so two activations of one code cannot both pass the checks below.
    QSqlQuery& invite = database.exec(
        QStringLiteral("select company_id::text, role, can_view_statistics, can_view_prices, can_manage_customers, "
                       "can_manage_inventory, can_edit_orders, can_manage_internal_production, can_manage_employees, "
                       "used_at is null and expires_at > now() from public.company_invites where code = ? "
                       "for update"),
        {code});
    const bool inviteFound = invite.next();
    const bool accountExists =
        database.scalar(QStringLiteral("select 1 from auth.users where lower(email) = ?"), {email}).has_value();
    // Tested before the invitation's state: a code that was already activated has an account as
    // well as a used row, and this order answers it with 409 instead of 400.
    if (accountExists) {
        endGuess(false);
        return refusal(409, "staff_account_exists");
    }
    // Column 9 is the query's own verdict, unused and not expired by the database's clock. It may
    // be read only when next() found a row.
    if (!inviteFound || !invite.value(9).toBool()) {
        endGuess(false);
        return refusal(400, "invite_invalid_or_expired");
    }

    nlohmann::ordered_json metadata;
    metadata["staff_account"] = true;
    metadata["display_name"] = displayName.toStdString();
    const QString userId =
        *database.scalar(QStringLiteral("insert into auth.users (email, encrypted_password, raw_user_meta_data) "
                                        "values (?, crypt(?, gen_salt('bf')), ?::jsonb) returning id::text"),
                         {email, password, QString::fromStdString(metadata.dump())});
    // Must follow the placeholders of the insert below: company, user, role, seven rights, name,
    // code. Columns 2 to 8 are the rights in that same order, so adding one means changing both
    // statements and this loop, and moves column 9.
    QVariantList member = {invite.value(0), userId, invite.value(1)};
    for (int column = 2; column <= 8; ++column)
        member.append(invite.value(column).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    member.append(displayName);
    member.append(code);
    invite.finish();
    database.exec(QStringLiteral("insert into public.company_members (company_id, user_id, role, "
                                 "can_view_statistics, can_view_prices, can_manage_customers, can_manage_inventory, "
                                 "can_edit_orders, can_manage_internal_production, can_manage_employees, "
                                 "display_name, staff_login_code) values (?::uuid, ?::uuid, ?, ?::boolean, "
                                 "?::boolean, ?::boolean, ?::boolean, ?::boolean, ?::boolean, ?::boolean, ?, ?)"),
                  member);
    database.exec(QStringLiteral("update public.company_invites set used_at = now(), used_by = ?::uuid where code = ?"),
                  {userId, code});
    transaction.commit();
    // Comes after the commit: if that throws, the scope guard abandons the guess and no success is
    // counted.
    endGuess(true);
    return HttpResponse::json(200, {{"user_id", userId.toStdString()}, {"email", email.toStdString()}});
}

} // namespace tinctoria::localbackend
