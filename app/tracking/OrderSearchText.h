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

// The lower-case search texts of a list's orders, made once and kept, so a keystroke searches prepared texts instead
// of gathering and lower-casing thousands of scattered ones.
//
// When the store's lists change the texts are brought up to date with update(): each order's text is gathered
// again, and only an order whose gathered text differs from the one its lower-case text was made from is lower-cased
// again. The texts keep their own copies, not the store's lists, which stay the store's own to change in place.
class OrderSearchTexts {
public:
    OrderSearchTexts() = default;
    // Texts for the orders of one kind of list; the others get none.
    OrderSearchTexts(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction);

    // Brings the texts up to these lists; gives the number of orders whose text was made again.
    qsizetype update(const QList<Order>& orders, const QList<Customer>& customers);

    // Whether the texts were last made or brought up to date for this kind of list and lists at these places. A
    // list changed in place keeps its place: whoever changes it in place must call update().
    bool isFor(const QList<Order>& orders, const QList<Customer>& customers, bool ownProduction) const;
    bool isEmpty() const noexcept { return m_starts.isEmpty(); }
    bool ownProduction() const noexcept { return m_ownProduction; }
    // The lower-case search text of the order at that position of the list.
    QStringView textOf(qsizetype index) const;

private:
    QStringView gatheredOf(qsizetype index) const;

    bool m_ownProduction = false;
    QList<QString> m_ids;              // each order's id, to find it again when orders moved
    QString m_gathered;                // each order's text as gathered, one after the other
    QList<qsizetype> m_gatheredStarts; // where each gathered text starts, and the end
    QString m_text;                    // the same texts in lower case
    QList<qsizetype> m_starts;         // where each lower-case text starts, and the end
    // Where the lists were, to tell them apart from others (never dereferenced).
    const void* m_ordersData = nullptr;
    qsizetype m_ordersSize = -1;
    const void* m_customersData = nullptr;
    qsizetype m_customersSize = -1;
};

} // namespace tinctoria
