#pragma once
// The matching, ordering and validity rules that the store's operations share.

#include "base/Json.h"
#include "records/Applicator.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderAssignee.h"
#include "records/OrderAssignment.h"
#include "records/OrderItem.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "records/WorkshopSupplier.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria::rules {

// Two records are the same when their ids are equal, exactly.
template<typename Record>
bool sameRecord(const Record& a, const Record& b)
{
    return a.id == b.id;
}

// Replaces the record with the same id, or appends it when there is none. True when one was replaced.
template<typename Record>
bool replaceRecord(QList<Record>& list, const Record& record)
{
    for (Record& known : list) {
        if (sameRecord(known, record)) {
            known = record;
            return true;
        }
    }
    list.append(record);
    return false;
}

// Customers by their lower-cased names, in code-unit order (stable for equal names).
void sortCustomers(QList<Customer>& customers);
// Case-sensitive code-unit order of the names.
void sortByName(QList<Applicator>& applicators);
void sortByName(QList<PaintSupplier>& suppliers);
// Preferred suppliers first, each group by name in code-unit order.
void sortWorkshopSuppliers(QList<WorkshopSupplier>& suppliers);
// By RAL colour text in code-unit order (stable for equal colours).
void sortPowdersByRal(QList<Powder>& powders);

// Removes every record with the id; true when there was one.
template<typename Record>
bool removeRecord(QList<Record>& list, const QString& id)
{
    return list.removeIf([&id](const Record& known) { return known.id == id; }) > 0;
}

// Restored records merged into a held list: each replaces the first held record with its id in place, or is
// appended when none has it. Held records the restored list lacks stay.
template<typename Record>
void upsertAllByKey(QList<Record>& list, const QList<Record>& restored)
{
    for (const Record& record : restored)
        replaceRecord(list, record);
}

QString duplicateTaxNumberMessage(); // "Klient o tym numerze NIP jest już zapisany."
// The ASCII digits of a tax number as typed or stored ("123-456-78-90" -> "1234567890").
QString taxNumberDigits(const QString& text);
// Another customer (different id) with the same tax-number digits; never when the candidate has no digits.
bool hasDuplicateTaxNumber(const QList<Customer>& customers, const Customer& candidate);
// Throws StateError with the message above.
void checkDuplicateTaxNumber(const QList<Customer>& customers, const Customer& candidate);

bool isCustomerInUse(const QList<Order>& orders, const QString& customerId);

// Another applicator whose model, trimmed and lower-cased, equals the candidate's.
bool hasDuplicateApplicatorModel(const QList<Applicator>& applicators, const Applicator& candidate);

// Finite, not negative, at most two decimals.
bool isMoneyAmount(double amount);

// One paint used by an order: which powder (maybe none) and how many kilograms.
struct PaintUse {
    std::optional<QString> powderId;
    double kg = 0.0;
};
// Sum of kilograms × the powder's unit cost; a paint without a known powder costs nothing.
double powderCost(const QList<PaintUse>& uses, const QList<Powder>& powders);

// A new item needs a non-blank name, at least one piece and a finite area of at least 0.
bool isValidNewItem(const OrderItem& item);
// The item with a new UUID when it has no id yet.
OrderItem withItemId(OrderItem item);
QList<OrderItem> remainingItems(const QList<OrderItem>& items, const QString& deletedItemId);

// Adds the measurement to the order with that id unless the order already holds one with the measurement's id.
void addCoatingMeasurement(QList<Order>& orders, const QString& orderId, const CoatingMeasurement& measurement);

// A company_members row as an assignee. Throws FormatError without a user_id.
OrderAssignee memberAsAssignee(const Json& memberRow);
// The name under which the signed-in person is recorded: the member's own name, else a name of at least two
// characters from the account's metadata, else the role's generic name.
QString signedInDisplayName(const QString& memberDisplayName, const Json& userMetadata, bool owner);

// Whether the member may change the order's work (its workspace): the owner always; any other member needs order
// editing, internal production for an internal order, and without the employees right the order must be assigned
// to them.
struct WorkRights {
    bool owner = false;
    bool canEditOrders = false;
    bool canManageInternalProduction = false;
    bool canManageEmployees = false;
};
bool mayUpdateOrderWork(const Order& order, const WorkRights& rights, const std::optional<OrderAssignment>& assignment,
                        const QString& userId);

// The orders assigned to the user; internal orders only when the member may manage internal production.
QList<Order> assignedOrders(const QList<Order>& orders, const QList<OrderAssignment>& assignments,
                            const QString& userId, bool mayManageInternalProduction);

// The highest n of the numbers "ZL/<year>/n", 0 when none matches.
qint64 highestNumberOfYear(const QList<Order>& orders, int year);

} // namespace tinctoria::rules
