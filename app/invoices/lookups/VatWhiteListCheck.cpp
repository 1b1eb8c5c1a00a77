/*
 * Looks a tax number up in the VAT white list, records the outcome in the settings and prepares
 * the text to show. check() runs the steps in order: validate the account, ask the service, load
 * the settings, append the new entry to "vatChecks", save, and only then word the result. An
 * exception at any of these steps becomes the shown text instead. The free functions above it
 * shape the entry, the bounded list and the message without touching the object.
 */
#include "invoices/lookups/VatWhiteListCheck.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "invoices/lookups/VatWhiteListClient.h"
#include "invoices/model/PolishAccountNumber.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/InvoiceStore.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>

namespace tinctoria {

Json vatCheckEntry(const VatWhiteListResult& result, const QString& account)
{
    const QString typed = account.trimmed();
    json::MapBuilder entry(6);
    entry.add("nip", json::value(result.nip));
    entry.add("date", json::value(result.date));
    entry.add("requestId", json::value(result.requestId));
    entry.add("status", json::value(result.statusVat));
    entry.add("account", json::value(typed));
    // Null means that no account was given to look for, which differs from false, where one was
    // given but is not listed.
    entry.add("accountFound", typed.isEmpty() ? Json(nullptr) : Json(result.listsAccount(typed)));
    return entry.take();
}

Json withVatCheck(const Json& checks, Json entry)
{
    // Anything but a list, such as null when no check was stored before, starts a new one.
    Json list = Json::array();
    if (checks.is_array()) {
        // Leaves room for the new entry by keeping the last ones, as the oldest stand first. With
        // a limit of 3, the list a, b, c plus d becomes b, c, d. The minimum keeps the start
        // iterator inside a shorter list.
        const qsizetype kept = std::min<qsizetype>(qsizetype(checks.size()), maxVatChecks - 1);
        for (auto it = checks.end() - kept; it != checks.end(); ++it)
            list.push_back(*it);
    }
    list.push_back(std::move(entry));
    return list;
}

QString vatWhiteListResultText(const VatWhiteListResult& result, const QString& account)
{
    QString text = result.name + QStringLiteral("\nVAT: ") + result.statusVat + QStringLiteral("\nData: ") + result.date
                   + QStringLiteral("\nIdentyfikator MF: ") + result.requestId;
    const QString typed = account.trimmed();
    // The account line appears only when an account was typed, matching the null that
    // vatCheckEntry() stores otherwise.
    if (!typed.isEmpty()) {
        text +=
            QStringLiteral("\nRachunek: ")
            + (result.listsAccount(typed) ? QStringLiteral("widnieje w zwróconym wykazie")
                                          : QStringLiteral("nie występuje w zwróconym wykazie — wymaga wyjaśnienia"));
    }
    return text;
}

VatWhiteListCheck::VatWhiteListCheck(InvoiceRegisterStateBase& register_, QUrl host, QObject* parent)
    : QObject(parent)
    , m_register(register_)
    , m_host(std::move(host))
{
}

QCoro::Task<void> VatWhiteListCheck::check()
{
    if (m_checking)
        co_return;
    // The object can be destroyed during any of the waits below, so self is tested before members
    // are used again.
    QPointer<VatWhiteListCheck> self = this;
    m_checking = true;
    emit changed();
    // Copies taken before the first wait, so the request, the stored entry and the message all
    // speak of the same input even if the fields change meanwhile.
    const QString nip = m_nip;
    const QString account = m_account;
    auto http = std::make_unique<QNetworkAccessManager>();
    QString text;
    try {
        // A blank account is allowed and simply not checked. A malformed one ends here, before any
        // request is sent.
        if (!account.trimmed().isEmpty() && !isValidPolishAccountNumber(account))
            throw StateError(QStringLiteral("Sprawdź numer rachunku."));
        VatWhiteListClient client(*http, m_host);
        QCoro::Task<VatWhiteListResult> checking = client.check(nip, formatDateIso(Clock::nowLocal()));
        const VatWhiteListResult result = co_await std::move(checking);
        if (!self)
            co_return;
        // Asked for after the lookup, since the store may have become unavailable during the wait.
        // The error then replaces the result, although the service has answered.
        InvoiceStore* store = m_register.invoiceStore();
        if (!store)
            throw StateError(QStringLiteral("Utracono dostęp do ustawień tej lakierni."));
        // The list is loaded after the lookup because the patch carries all of "vatChecks", not
        // just the new entry.
        QCoro::Task<Json> reading = store->loadSettings();
        const Json settings = co_await std::move(reading);
        if (!self)
            co_return;
        json::MapBuilder patch(1);
        patch.add("vatChecks", withVatCheck(json::valueOrNull(settings, "vatChecks"), vatCheckEntry(result, account)));
        QCoro::Task<void> saving = m_register.saveSettingsPatch(patch.take());
        co_await std::move(saving);
        // Reached only after a successful save, so a result is never shown without having been
        // recorded. It uses locals alone and needs no test of self.
        text = vatWhiteListResultText(result, account);
    } catch (const std::exception& error) {
        text = invoiceErrorMessage(error);
    }
    // The client that refers to this manager lived inside the try block and is already gone.
    http.reset();
    // Success and failure both arrive here. If the object is gone or m_closed is set, the text is
    // dropped and no signal is sent.
    if (!self || m_closed)
        co_return;
    m_result = text;
    m_checking = false;
    emit changed();
}

} // namespace tinctoria
