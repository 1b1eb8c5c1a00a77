/*
 * The rules here work on lists and records handed in by the caller and keep no state between
 * calls. The sorters and addCoatingMeasurement change the given list in place, while the others
 * answer a question or return a new value and leave their input alone. A restore calls
 * sortCustomers and sortPowdersByRal after it has merged its records by id, and gives items their
 * ids through withItemId before they are sent. Sorting is stable throughout, so entries that
 * compare equal keep the order they came in.
 */
#include "store/AppStoreRules.h"

#include "base/Ids.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tinctoria::rules {

void sortCustomers(QList<Customer>& customers)
{
    // Both names are lowered first, so "adam" and "Adam" tie. The comparison goes by character
    // code, not by the rules of a language: "Łukasz" comes after "Zenon".
    std::stable_sort(customers.begin(), customers.end(), [](const Customer& a, const Customer& b) {
        return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive) < 0;
    });
}

void sortByName(QList<Applicator>& applicators)
{
    // Case counts here, unlike for customers: "Zen" comes before "adam".
    std::stable_sort(applicators.begin(), applicators.end(),
                     [](const Applicator& a, const Applicator& b) { return a.name < b.name; });
}

void sortByName(QList<PaintSupplier>& suppliers)
{
    std::stable_sort(suppliers.begin(), suppliers.end(),
                     [](const PaintSupplier& a, const PaintSupplier& b) { return a.name < b.name; });
}

void sortWorkshopSuppliers(QList<WorkshopSupplier>& suppliers)
{
    std::stable_sort(suppliers.begin(), suppliers.end(), [](const WorkshopSupplier& a, const WorkshopSupplier& b) {
        // Preferred suppliers form the first group; names decide only within a group.
        if (a.preferred != b.preferred)
            return a.preferred;
        return a.name < b.name;
    });
}

void sortPowdersByRal(QList<Powder>& powders)
{
    std::stable_sort(powders.begin(), powders.end(),
                     [](const Powder& a, const Powder& b) { return a.ralColor < b.ralColor; });
}

bool mayUpdateOrderWork(const Order& order, const WorkRights& rights, const std::optional<OrderAssignment>& assignment,
                        const QString& userId)
{
    if (rights.owner)
        return true;
    // Checked before the employee right, so even a member who manages employees needs the internal
    // production right for an internal order.
    if (!rights.canEditOrders || (order.isInternal && !rights.canManageInternalProduction))
        return false;
    if (rights.canManageEmployees)
        return true;
    // What is left is the member's own assignment; an empty user id matches no assignment.
    return assignment && !userId.isEmpty() && assignment->assignedUserId == userId;
}

QString duplicateTaxNumberMessage() { return QStringLiteral("Klient o tym numerze NIP jest już zapisany."); }

QString taxNumberDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Only the ASCII digits count, so "PL 123-456-78-90" and "1234567890" give the same text.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

bool hasDuplicateTaxNumber(const QList<Customer>& customers, const Customer& candidate)
{
    const QString digits = taxNumberDigits(candidate.taxId);
    // Without digits there is nothing to compare, so many customers may go without a tax number.
    if (digits.isEmpty())
        return false;
    return std::any_of(customers.cbegin(), customers.cend(), [&](const Customer& other) {
        // The candidate's own id is passed over, or saving an edited customer would clash with its
        // held copy.
        return other.id != candidate.id && taxNumberDigits(other.taxId) == digits;
    });
}

void checkDuplicateTaxNumber(const QList<Customer>& customers, const Customer& candidate)
{
    if (hasDuplicateTaxNumber(customers, candidate))
        throw StateError(duplicateTaxNumberMessage());
}

bool isCustomerInUse(const QList<Order>& orders, const QString& customerId)
{
    return std::any_of(orders.cbegin(), orders.cend(),
                       [&](const Order& order) { return order.customerId == customerId; });
}

bool hasDuplicateApplicatorModel(const QList<Applicator>& applicators, const Applicator& candidate)
{
    const QString model = candidate.model.trimmed().toLower();
    return std::any_of(applicators.cbegin(), applicators.cend(), [&](const Applicator& other) {
        return other.id != candidate.id && other.model.trimmed().toLower() == model;
    });
}

bool isMoneyAmount(double amount)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(amount) || amount < 0)
        return false;
    const double cents = amount * 100.0;
    // The tolerance absorbs binary rounding: 19.99 times 100 may land just beside 1999 and still
    // passes, while 10.005 gives about 1000.5 and is refused.
    return std::abs(cents - std::round(cents)) < 0.000001;
}

double powderCost(const QList<PaintUse>& uses, const QList<Powder>& powders)
{
    double cost = 0.0;
    for (const PaintUse& use : uses) {
        if (!use.powderId)
            continue;
        // A use whose powder is not in the list adds nothing; 2.5 kg at a unit cost of 40 adds
        // 100.
        for (const Powder& powder : powders) {
            if (powder.id == *use.powderId) {
                cost += use.kg * powder.unitCost;
                break;
            }
        }
    }
    return cost;
}

bool isValidNewItem(const OrderItem& item)
{
    // A name of spaces only is refused, an area of zero is accepted.
    return !item.name.trimmed().isEmpty() && item.quantity >= 1 && std::isfinite(item.areaM2) && item.areaM2 >= 0;
}

OrderItem withItemId(OrderItem item)
{
    // An id already present is kept, so calling this again doesn't turn the item into another one.
    if (item.id.isEmpty())
        item.id = generateUuid();
    return item;
}

QList<OrderItem> remainingItems(const QList<OrderItem>& items, const QString& deletedItemId)
{
    QList<OrderItem> remaining;
    for (const OrderItem& item : items) {
        if (item.id != deletedItemId)
            remaining.append(item);
    }
    return remaining;
}

void addCoatingMeasurement(QList<Order>& orders, const QString& orderId, const CoatingMeasurement& measurement)
{
    for (Order& held : orders) {
        if (held.id != orderId)
            continue;
        for (const CoatingMeasurement& existing : std::as_const(held.coatingMeasurements)) {
            // A measurement already held under this id leaves the order as it is, so adding it
            // twice has no further effect.
            if (existing.id == measurement.id)
                return;
        }
        Order::Changes changes;
        // The change starts from the full held list, so the new measurement goes after the earlier
        // ones.
        changes.coatingMeasurements = held.coatingMeasurements;
        changes.coatingMeasurements->append(measurement);
        held = held.copyWith(changes);
        return;
    }
}

QString signedInDisplayName(const QString& memberDisplayName, const Json& userMetadata, bool owner)
{
    if (!memberDisplayName.isEmpty())
        return memberDisplayName;
    if (userMetadata.is_object()) {
        // The keys are tried in this order; a missing, null or shorter than two characters value
        // passes the turn to the next.
        for (const char* key : {"display_name", "full_name", "name"}) {
            const auto it = userMetadata.find(key);
            if (it == userMetadata.end() || it->is_null())
                continue;
            const QString text = json::textForm(*it).trimmed();
            if (text.size() >= 2)
                return text;
        }
    }
    return owner ? QStringLiteral("Właściciel lakierni") : QStringLiteral("Pracownik");
}

OrderAssignee memberAsAssignee(const Json& memberRow)
{
    const Json& row = json::requireMap(memberRow, "company_members");
    const bool owner = json::optString(row, "role") == QLatin1StringView("owner");
    OrderAssignee assignee;
    assignee.id = json::requireString(row, "user_id");
    assignee.name = json::optString(row, "display_name").trimmed();
    if (assignee.name.isEmpty())
        assignee.name = owner ? QStringLiteral("Właściciel") : QStringLiteral("Pracownik bez nazwy");
    // A right that is absent or null counts as not given; an owner has both regardless of the
    // columns.
    assignee.canEdit = owner || json::optNullableBool(row, "can_edit_orders") == true;
    assignee.canInternal = owner || json::optNullableBool(row, "can_manage_internal_production") == true;
    return assignee;
}

QList<Order> assignedOrders(const QList<Order>& orders, const QList<OrderAssignment>& assignments,
                            const QString& userId, bool mayManageInternalProduction)
{
    QSet<QString> ids;
    for (const OrderAssignment& assignment : assignments) {
        if (assignment.assignedUserId == userId)
            ids.insert(assignment.orderId);
    }
    QList<Order> mine;
    for (const Order& order : orders) {
        // The result follows the order of the orders list, and an order assigned twice appears
        // once.
        if (ids.contains(order.id) && (!order.isInternal || mayManageInternalProduction))
            mine.append(order);
    }
    return mine;
}

qint64 highestNumberOfYear(const QList<Order>& orders, int year)
{
    // The anchors demand the whole number: for 2025, "ZL/2025/12" matches and "ZL/2025/12A" does
    // not.
    const QRegularExpression pattern(QStringLiteral("^ZL/%1/([0-9]+)$").arg(year));
    qint64 highest = 0;
    for (const Order& order : orders) {
        const QRegularExpressionMatch match = pattern.match(order.number);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 number = match.captured(1).toLongLong(&ok);
        // Digits too long for 64 bits are skipped. Comparing as numbers puts 10 above 9, and zero
        // means the year has no matching order.
        if (ok)
            highest = std::max(highest, number);
    }
    return highest;
}

} // namespace tinctoria::rules
