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
// When the store's lists change the texts are brought up to date with update(), at a cost that follows what changed:
// an order whose searched fields (number, items, colours, who it is for) equal those its text was made from keeps
// its text, which is found by comparing the fields themselves (unchanged ones share their data, so that costs a few
// pointer comparisons); the others are gathered and lower-cased again, and so are the orders of each customer whose
// name or phone changed. The texts keep their own copies of those fields and of the customer register, not the
// store's order list, which stays the store's own to change in place.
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
    // What an order's text was made from.
    struct Source {
        QString id;
        QString number;
        QString itemName;
        QString ralColor;
        QList<OrderItem> items;
        QString customerId;
        QString walkInName;
        QString walkInPhone;
        bool isInternal = false;

        explicit Source(const Order& order);
        bool sameText(const Order& order) const;
    };

    bool m_ownProduction = false;
    QList<Source> m_sources;
    QString m_text;            // each order's lower-case text, one after the other
    QList<qsizetype> m_starts; // where each text starts, and the end
    // The register the texts were made with, to tell which customers changed.
    QList<Customer> m_customers;
    // Where the order list was, to tell it apart from others (never dereferenced).
    const void* m_ordersData = nullptr;
    qsizetype m_ordersSize = -1;
};

} // namespace tinctoria
