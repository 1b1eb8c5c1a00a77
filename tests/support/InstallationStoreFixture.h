#pragma once
// An installation store on its own, without the central store: the account it reads (company, user, rights, orders)
// is a plain struct the test changes, and the save of the data file only counts (or fails when told).

#include "support/InstallationFixtures.h"

#include "base/Errors.h"
#include "store/InstallationStore.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tinctoria::test {

struct InstallationAccount {
    std::optional<QString> company = QStringLiteral("c1");
    std::optional<QString> user = QStringLiteral("u1");
    bool canRead = true;
    bool canEdit = true;
    QList<Order> orders;
    int saves = 0;
    bool failSave = false;
    BackendClient* backend = nullptr;
};

inline QCoro::Task<void> countInstallationSave(InstallationAccount* account)
{
    ++account->saves;
    if (account->failSave)
        throw AppError(QStringLiteral("Nie można zapisać pliku danych."));
    co_return;
}

inline std::unique_ptr<InstallationStore> makeInstallationStore(InstallationAccount& account)
{
    InstallationStore::Context context;
    context.backend = account.backend;
    context.companyId = [&account] { return account.company; };
    context.userId = [&account] { return account.user; };
    context.canRead = [&account] { return account.company.has_value() && account.canRead; };
    context.canEdit = [&account] { return account.company.has_value() && account.canRead && account.canEdit; };
    context.orders = [&account] { return account.orders; };
    context.save = [&account] { return countInstallationSave(&account); };
    return std::make_unique<InstallationStore>(std::move(context));
}

} // namespace tinctoria::test
