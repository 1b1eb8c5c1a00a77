// Customer operations: one queued change each, sorted into the list by name.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "store/AppStoreRules.h"

#include "backend/BackendClient.h"
#include "backend/FunctionsClient.h"
#include "base/Errors.h"
#include "base/Validation.h"

namespace tinctoria {

namespace {

// Adds, updates and deletes customers, finds one by tax number and looks up a company's data on
// the server. The writes check the member's right and the rules on the list first and return a
// text on refusal; what passes goes through runAsAction to a Now coroutine. That coroutine gives
// m_queue the operation together with a lambda that makes the same change in m_data.customers. The
// lookup bypasses the queue: it calls a server function directly, needs a session and throws its
// texts.
QString manageCustomersDenied() { return QStringLiteral("Brak uprawnień do zarządzania klientami."); }

} // namespace

// The owner passes whatever the flag says; for other members the flag decides.
bool AppStore::mayManageCustomers() const { return isOwner() || m_data.canManageCustomers; }

QCoro::Task<std::optional<QString>> AppStore::addCustomer(Customer customer)
{
    // Both checks come before runAsAction, so a refused customer is neither queued nor put in the
    // list.
    if (!mayManageCustomers())
        co_return manageCustomersDenied();
    if (rules::hasDuplicateTaxNumber(m_data.customers, customer))
        co_return rules::duplicateTaxNumberMessage();
    QCoro::Task<std::optional<QString>> action = runAsAction(&AppStore::saveCustomerNow, std::move(customer));
    co_return co_await std::move(action);
}

QCoro::Task<std::optional<QString>> AppStore::updateCustomer(Customer customer)
{
    // The same write: the record replaces the one with its id, or joins the list when another device removed it.
    return addCustomer(std::move(customer));
}

QCoro::Task<void> AppStore::saveCustomerNow(Customer customer)
{
    Json payload = Json::object();
    payload["table"] = "customers";
    payload["data"] = customer.toRow(m_data.companyId.value_or(QString()));
    QList<NewOperation> operations{{QStringLiteral("upsert"), std::move(payload)}};
    // The lambda captures its own copy of the customer, so it does not depend on this coroutine's
    // parameter when queueChange applies it.
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, customer] {
        rules::replaceRecord(m_data.customers, customer);
        // Sorted after each replacement, since a changed name can move the record to another
        // place.
        rules::sortCustomers(m_data.customers);
    });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deleteCustomer(Customer customer)
{
    if (!mayManageCustomers())
        co_return manageCustomersDenied();
    // Orders refer to their customer by id, so deleting one in use would leave them pointing at
    // nobody.
    if (rules::isCustomerInUse(m_data.orders, customer.id))
        co_return QStringLiteral("Nie można usunąć klienta, który ma zlecenia.");
    QCoro::Task<std::optional<QString>> action = runAsAction(&AppStore::deleteCustomerNow, customer.id);
    co_return co_await std::move(action);
}

QCoro::Task<void> AppStore::deleteCustomerNow(QString customerId)
{
    Json payload = Json::object();
    payload["table"] = "customers";
    payload["id"] = json::utf8(customerId);
    QList<NewOperation> operations{{QStringLiteral("delete"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, customerId] {
        // Matches by id and removes nothing when the customer has already left the list.
        m_data.customers.removeIf([&customerId](const Customer& held) { return held.id == customerId; });
    });
    co_await std::move(queued);
}

// Both numbers pass through taxNumberDigits before they are compared, so a difference which that
// step removes does not hide a match. The first match in list order is returned, as a copy.
std::optional<Customer> AppStore::findCustomerByNip(const QString& nip) const
{
    const QString digits = rules::taxNumberDigits(nip);
    // Without this, a search text with no digits would match the first customer that has no tax
    // number.
    if (digits.isEmpty())
        return std::nullopt;
    for (const Customer& customer : m_data.customers) {
        if (rules::taxNumberDigits(customer.taxId) == digits)
            return customer;
    }
    return std::nullopt;
}

QCoro::Task<CompanyLookupResult> AppStore::lookupCompanyByNip(QString nip)
{
    const QString digits = rules::taxNumberDigits(nip);
    // Checked before the session and the request, so a mistyped number costs no call.
    if (!isValidNip(digits))
        throw FormatError(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));
    if (!hasSession())
        throw StateError(QStringLiteral("Zaloguj się, aby pobrać dane firmy."));
    Json body = Json::object();
    body["nip"] = json::utf8(digits);
    FunctionReply reply;
    std::optional<int> failedStatus;
    try {
        QCoro::Task<FunctionReply> call = m_backend->functions().invoke(QStringLiteral("lookup-company"), body);
        reply = co_await std::move(call);
    } catch (const BackendError& error) {
        // Only failures of the function call are reworded below; other kinds pass to the caller
        // unchanged.
        if (error.kind() != BackendErrorKind::Function)
            throw;
        failedStatus = error.httpStatus();
    }
    // The transport's and the server's own failure texts are English and technical; the user gets a Polish one.
    if (failedStatus) {
        // Status 0 means that no HTTP answer arrived, which is told apart from a server error such
        // as 500.
        if (*failedStatus == 0)
            throw StateError(QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."));
        throw StateError(
            QStringLiteral("Nie udało się pobrać danych firmy (błąd serwera %1). Spróbuj ponownie później.")
                .arg(*failedStatus));
    }
    if (!reply.body.is_object())
        throw StateError(QStringLiteral("Serwer zwrócił nieprawidłową odpowiedź."));
    const auto error = reply.body.find("error");
    // A call that succeeded can still carry an "error" field in its body. A null there counts as
    // no error.
    if (error != reply.body.end() && !error->is_null())
        throw StateError(json::textForm(*error));
    co_return CompanyLookupResult::fromJson(reply.body);
}

} // namespace tinctoria
