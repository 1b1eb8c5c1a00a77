#pragma once

#include "records/Customer.h"
#include "records/Order.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <string>

namespace tinctoria {

// What the search field of an order list looks in, joined by single spaces: the order number, the item summary,
// each item's name and colour, the order's colours, the customer's name and phone. Not the notes.
void appendOrderSearchText(std::u16string& out, const Order& order, const QString& customerName,
                           const QString& customerPhone);

// The lower-case search texts of a list's orders, made once and kept while the list and the customers stay the same,
// so a keystroke searches prepared texts instead of gathering and lower-casing thousands of scattered ones.
//
// The texts keep the lists they were made from (Qt lists share their data): the moment the store changes either
// list it gets a list of its own, and isFor() tells the texts are stale. No change can slip by unseen.
class OrderSearchTexts {
public:
    OrderSearchTexts() = default;
    // Texts for the orders of one kind of list; the others get none.
    OrderSearchTexts(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction);

    bool isFor(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction) const;
    // The lower-case search text of the order at that position of the list.
    QStringView textOf(qsizetype index) const;

private:
    QList<Order> m_orders;
    QList<Customer> m_customers;
    bool m_ownProduction = false;
    QString m_text;            // every order's text, one after the other
    QList<qsizetype> m_starts; // where each order's text starts, and the end
};

} // namespace tinctoria
