#pragma once
// A production store on its own, without the central store: the account it reads (company, user, role, rights,
// orders) is a plain struct the test changes, and the save of the data file only counts (or fails when told).

#include "base/Errors.h"
#include "base/Json.h"
#include "records/Order.h"
#include "store/ProductionStore.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tinctoria::test {

struct ProductionAccount {
    std::optional<QString> company = QStringLiteral("c1");
    std::optional<QString> user = QStringLiteral("u1");
    bool owner = true;
    bool viewPrices = false;
    bool editOrders = false;
    QList<Order> orders;
    int saves = 0;
    bool failSave = false;
    BackendClient* backend = nullptr;
};

inline QCoro::Task<void> countProductionSave(ProductionAccount* account)
{
    ++account->saves;
    if (account->failSave)
        throw AppError(QStringLiteral("Nie można zapisać pliku danych."));
    co_return;
}

inline std::unique_ptr<ProductionStore> makeProductionStore(ProductionAccount& account)
{
    ProductionStore::Context context;
    context.backend = account.backend;
    context.companyId = [&account] { return account.company; };
    context.userId = [&account] { return account.user; };
    context.isOwner = [&account] { return account.owner; };
    context.canViewPrices = [&account] { return account.owner || account.viewPrices; };
    context.canEditOrders = [&account] { return account.owner || account.editOrders; };
    context.orders = [&account] { return account.orders; };
    context.save = [&account] { return countProductionSave(&account); };
    return std::make_unique<ProductionStore>(std::move(context));
}

inline Order productionOrder(const QString& id, qint64 quantity, const QString& ral = {})
{
    Order order;
    order.id = id;
    order.number = QStringLiteral("ZL/2026/") + id;
    order.quantity = quantity;
    order.ralColor = ral;
    return order;
}

// A record object of the local form.
inline Json productionRecordJson(const QString& id, const char* kind, Json data, qint64 revision = 0,
                                 qint64 generation = 0)
{
    return Json{{"id", json::utf8(id)},
                {"kind", kind},
                {"data", std::move(data)},
                {"revision", revision},
                {"generation", generation}};
}

// A block of the data file holding the records, for restoreFromJson.
inline Json productionBlockJson(const Json& records, const Json& pending = Json::array(), const char* company = "c1",
                                const char* user = "u1")
{
    return Json{{"company", company}, {"user", user},     {"records", records}, {"pending", pending},
                {"flight", nullptr},  {"readable", true}, {"editable", true}};
}

} // namespace tinctoria::test
