#pragma once

#include "base/Json.h"
#include "store/WorkshopData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

namespace tinctoria {

// The company row embedded in the membership read.
struct CompanyFields {
    MenuPreferences menu;
    OrderFormPreferences orderForm;
    std::optional<QString> name;
    QString taxId, address, phone, email;
    double vatRate = 23.0;
    double powderKgPerWheel = 0.0;
    double powderKgPerM2 = 0.25;
    double fuelCostPerM2 = 0.0;
    QString currency, areaUnit, weightUnit, logoPath;

    static CompanyFields fromRow(const Json& company);
};

// The member's row of company_members, read whole before anything of the store changes.
struct Membership {
    QString companyId;
    QString role;
    QString displayName;
    bool canViewStatistics = false;
    bool canViewPrices = false;
    bool canManageCustomers = true;
    bool canManageInventory = false;
    bool canEditOrders = true;
    bool canManageInternalProduction = false;
    bool canManageEmployees = false;
    std::optional<CompanyFields> company;

    // An owner has every right whatever the row says.
    static Membership fromRow(const Json& row);
};

// The legal acceptances of the member, when there is a row.
struct LegalAcceptance {
    QString termsVersion;
    QString privacyVersion;
    bool productUpdates = false;
};

// Everything one refresh read, turned into records; applied to the store in one step.
struct RefreshedWorkshop {
    QString userId;
    Membership membership;
    QList<Json> accountantCompanies;
    QString logoUrl;
    QList<Customer> customers;
    QList<Order> orders;
    QList<Powder> powders;
    QList<Applicator> applicators;
    QList<CoatingRecord> coatingRecords;
    QList<PaintSupplier> paintSuppliers;
    QList<PowderPurchaseOrder> powderPurchaseOrders;
    QList<SupplierAd> supplierAds;
    QList<WorkshopSupplier> workshopSuppliers;
    QList<BusinessPartner> businessPartners;
    std::optional<LegalAcceptance> legal;
    QList<OrderTemplate> orderTemplates;
    QList<OrderAssignment> orderAssignments;
    QMap<QString, OrderWorkspace> orderWorkspace;
    OrderReleaseRequirements orderReleasePolicy;
};

// Rows of a list answer, each a map; anything else fails the refresh.
QList<Json> rowList(Json answer, const QString& what);

// Reads every row or none: one unreadable row fails the whole list, and the message says which list it was in so
// the log tells where the refresh stopped.
template<typename Record>
QList<Record> readRowRecords(const QList<Json>& rows, const QString& what)
{
    QList<Record> records;
    records.reserve(rows.size());
    for (const Json& row : rows) {
        try {
            records.append(Record::fromRow(row));
        } catch (const FormatError& error) {
            throw FormatError(what + QStringLiteral(": ") + error.message());
        }
    }
    return records;
}

QList<Json> decodeRows(const QByteArray& body, const QString& what, const char* sortColumn);

// Reads a list answer row by row as it is parsed, each row's tree gone once its record is made, so that a large
// answer never stands as a whole tree beside its records. `read` gets each row (a map) and its position and gives
// false when the row fails. Throws what decodeRows and readRowRecords would for the same answer: a parse error
// first, then a row that is no map; a row's own failure only when the rest was readable.
void readRowsStreamed(const QByteArray& body, const QString& what,
                      const std::function<void(qsizetype index, const Json& row)>& read);

// A list answer as it came from the server, decoded into records, with the failures of decodeRows and
// readRowRecords. `sortColumn`, when given, orders the rows by the text form of that column (code-unit order, rows
// with equal keys keeping the server's order).
template<typename Record>
QList<Record> decodeRecords(const QByteArray& body, const QString& what, const char* sortColumn = nullptr)
{
    QList<Record> records;
    QStringList keys;
    // The failure the sorted reading would have met first: the failing row that comes first in the order.
    std::optional<std::pair<QString, qsizetype>> firstFailedAt;
    std::optional<FormatError> failure;
    readRowsStreamed(body, what, [&](qsizetype index, const Json& row) {
        const QString key = sortColumn ? json::textForm(json::valueOrNull(row, sortColumn)) : QString();
        try {
            records.append(Record::fromRow(row));
            if (sortColumn)
                keys.append(key);
        } catch (const FormatError& error) {
            const std::pair<QString, qsizetype> at{key, index};
            if (!firstFailedAt || at < *firstFailedAt) {
                firstFailedAt = at;
                failure = FormatError(what + QStringLiteral(": ") + error.message());
            }
        }
    });
    if (failure)
        throw *failure;
    if (!sortColumn)
        return records;
    QList<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QList<Record> sorted;
    sorted.reserve(records.size());
    for (const qsizetype i : order)
        sorted.append(std::move(records[i]));
    return sorted;
}

} // namespace tinctoria
