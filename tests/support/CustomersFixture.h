/*
 * Builds a fixed set of customers and orders, as records and as the JSON arrays of a data file.
 * Orders point to customers by repeating the id text, so an id changed in one list must be changed
 * in the other. The JSON is made from the same records through toJson, so both forms describe the
 * same workshop. Each call builds new values with the same ids, and nothing is shared between
 * calls.
 */
#pragma once
// Customers with orders of every stage, for the customers screens in tests and in the gallery.

#include "base/Json.h"
#include "records/Customer.h"
#include "records/Order.h"

#include <QList>

namespace tinctoria::test {

// All parameters have the same type, so the compiler will not notice swapped arguments. The text
// is decoded as UTF-8 because names and addresses hold Polish letters.
inline Customer sampleCustomer(const char* id, const char* name, const char* taxId, const char* phone,
                               const char* email, const char* address)
{
    Customer customer;
    customer.id = QString::fromUtf8(id);
    customer.name = QString::fromUtf8(name);
    customer.taxId = QString::fromUtf8(taxId);
    customer.phone = QString::fromUtf8(phone);
    customer.email = QString::fromUtf8(email);
    customer.address = QString::fromUtf8(address);
    return customer;
}

inline QList<Customer> sampleCustomers()
{
    // The contact details differ on purpose of coverage: the first customer has them all, the
    // second only a phone, the third a tax number and an address, the fourth only an e-mail. The
    // second and fourth have no orders in sampleOrders.
    return {
        sampleCustomer("c1000000-0000-4000-8000-000000000001", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "5261041727",
                       "22 610 40 17", "biuro@ferrum.pl", "ul. Przemysłowa 14, 02-232 Warszawa"),
        sampleCustomer("c1000000-0000-4000-8000-000000000002", "Jan Kowalski", "", "600 100 200", "", ""),
        sampleCustomer("c1000000-0000-4000-8000-000000000003", "Zakład Ślusarski Józef Wiśniewski", "7792389217", "",
                       "", "ul. Grunwaldzka 7, 60-783 Poznań"),
        sampleCustomer("c1000000-0000-4000-8000-000000000004", "Łukasz Żak", "", "", "lukasz.zak@example.com", ""),
    };
}

inline Order sampleOrder(const char* id, const char* number, const char* customerId, OrderStatus status, double revenue,
                         double powder, double labour)
{
    Order order;
    order.id = QString::fromUtf8(id);
    order.number = QString::fromUtf8(number);
    order.customerId = QString::fromUtf8(customerId);
    order.itemName = QStringLiteral("Brama przesuwna");
    order.quantity = 1;
    order.areaM2 = 6.5;
    order.status = status;
    order.revenueGross = revenue;
    order.powderCost = powder;
    order.laborCost = labour;
    // This is 2026-01-01T00:00:00Z in microseconds. It is the same for every sample order, so the
    // received time cannot tell them apart.
    order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
    return order;
}

// Ferrum: two collected orders with a profit and one open; Wiśniewski: one collected at a loss.
inline QList<Order> sampleOrders()
{
    // Revenue less powder and labour gives 1200 - 240.5 - 180 = 779.5 and 850 - 150 - 120.25 =
    // 579.75 for Ferrum's collected orders, 1359.25 together. Wiśniewski's gives 300 - 280 - 95 =
    // -75. Counting the painted order as well would add its whole 640, as its costs are zero.
    return {
        sampleOrder("d1000000-0000-4000-8000-000000000001", "ZL/2026/0001", "c1000000-0000-4000-8000-000000000001",
                    OrderStatus::collected, 1200, 240.5, 180),
        sampleOrder("d1000000-0000-4000-8000-000000000002", "ZL/2026/0002", "c1000000-0000-4000-8000-000000000001",
                    OrderStatus::collected, 850, 150, 120.25),
        sampleOrder("d1000000-0000-4000-8000-000000000003", "ZL/2026/0003", "c1000000-0000-4000-8000-000000000001",
                    OrderStatus::painted, 640, 0, 0),
        sampleOrder("d1000000-0000-4000-8000-000000000004", "ZL/2026/0004", "c1000000-0000-4000-8000-000000000003",
                    OrderStatus::collected, 300, 280, 95),
    };
}

// The data-file keys of the sample customers and orders.
inline Json sampleCustomersData()
{
    // Starting from an explicit array keeps the value a JSON list even with no customers; a
    // default Json would be null.
    Json customers = Json::array();
    for (const Customer& customer : sampleCustomers())
        customers.push_back(customer.toJson());
    Json orders = Json::array();
    for (const Order& order : sampleOrders())
        orders.push_back(order.toJson());
    return Json{{"customers", customers}, {"orders", orders}};
}

} // namespace tinctoria::test
