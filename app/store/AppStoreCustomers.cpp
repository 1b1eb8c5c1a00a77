// Customer operations: one queued change each, sorted into the list by name.

#include "store/AppStore.h"

#include "store/AppStoreRules.h"

namespace tinctoria {

QCoro::Task<std::optional<QString>> AppStore::addCustomer(Customer customer)
{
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
    QCoro::Task<bool> queued = queueChange(std::move(operations), [this, customer] {
        rules::replaceRecord(m_data.customers, customer);
        rules::sortCustomers(m_data.customers);
    });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deleteCustomer(Customer customer)
{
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
    QCoro::Task<bool> queued = queueChange(std::move(operations), [this, customerId] {
        m_data.customers.removeIf([&customerId](const Customer& held) { return held.id == customerId; });
    });
    co_await std::move(queued);
}

} // namespace tinctoria
