#pragma once
// Everything an order card writes about its order, worked out apart from the widgets: which lines it shows and
// what they say.

#include "base/Instant.h"
#include "orders/OrderCardRights.h"
#include "orders/OrderServiceScope.h"
#include "records/CoatingRecord.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderAssignment.h"
#include "records/Powder.h"
#include "tracking/LocalDays.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

enum class ServiceLineKind { surfacePreparation, sandblasting, clearcoat, primer };

struct ServiceLine {
    ServiceLineKind kind;
    QString text;
    bool operator==(const ServiceLine&) const = default;
};

struct PaymentBadge {
    QString text;
    bool paid = false;
    bool operator==(const PaymentBadge&) const = default;
};

// What the card's information column and badge show, line by line; an absent optional is a line not shown.
struct OrderCardText {
    QString title;                 // "<number> • <items>"
    QString customerLine;          // "<customer> • <n> szt.[ • <area> m²]"
    std::optional<QString> colour; // the RAL colour of the swatch line
    QString colourFinish;          // the finish of the first element, for the swatch
    bool contactPanel = false;     // not own production
    QStringList badges;
    std::optional<QString> assignedTo;   // "Odpowiedzialny: <name>"
    std::optional<QString> measurements; // "Pomiary powłoki (<n>)"
    QList<ServiceScopeRow> serviceScope; // empty: "Nie wybrano czynności."
    std::optional<QString> wheelPrice;   // the single price of a wheel renovation
    QStringList paintWarnings;           // the "Niski stan farby" lines
    QList<ServiceLine> serviceLines;
    std::optional<QString> priceLine;
    std::optional<QString> weightLine;
    QString acceptedLine;
    std::optional<QString> deadlineLine;
    bool deadlineOverdue = false;
    std::optional<PaymentBadge> payment;
};

// The workshop facts a card reads besides the order.
struct OrderCardFacts {
    std::optional<Customer> customer; // AppStore::customerForOrder
    std::optional<OrderAssignment> assignment;
    QList<Powder> powders;
    QList<CoatingRecord> coatingRecords;
    double powderKgPerM2 = 0.25;
    double powderKgPerWheel = 0.0;
};

OrderCardText describeOrderCard(const Order& order, const OrderCardFacts& facts, const OrderCardRights& rights,
                                const LocalDays& days);

// The customer text of the second line: "Produkcja własna", the customer's (or walk-in) name, or "Nieznany klient".
QString orderCardCustomerName(const Order& order, const std::optional<Customer>& customer);
// An amount with two decimals and a decimal point.
QString formatCardAmount(double amount);

} // namespace tinctoria
