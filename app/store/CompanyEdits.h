#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// The seven rights of a company member, in the order of their company_members columns.
struct MemberRights {
    bool canViewStatistics = false;
    bool canViewPrices = false;
    bool canManageCustomers = true;
    bool canManageInventory = false;
    bool canEditOrders = true;
    bool canManageInternalProduction = false;
    bool canManageEmployees = false;

    bool operator==(const MemberRights&) const = default;
};

// The company's profile as the owner edits it; a new logo comes with its bytes and file extension.
struct CompanyProfileEdit {
    QString name;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    double vatRate = 23.0;
    double powderKgPerM2 = 0.25;
    double powderKgPerWheel = 0.0;
    QString currency = QStringLiteral("PLN");
    QString areaUnit = QStringLiteral("m²");
    QString weightUnit = QStringLiteral("kg");
    std::optional<QByteArray> logoBytes;
    std::optional<QString> logoExtension;
};

} // namespace tinctoria
