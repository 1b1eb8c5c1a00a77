/*
 * Builds the contents of a data file as JSON, writes it and has the store load it, then reads back
 * what the store holds. A test takes baseData(), changes it if it needs to and passes it to load()
 * or loadWithOrders() before it acts on the store. Fixed ids tie the parts together: gateOrder()
 * points at the customer and the top coat card that baseData() puts in the file.
 */
#pragma once
// A workshop on this device only: a company, three paint cards, a customer and the owner's rights, loaded from the
// data file into a store whose backend cannot be reached.

#include "support/StoreFixture.h"

#include "records/Order.h"
#include "records/Powder.h"

#include <QStringList>

namespace tinctoria::test {

inline const QString companyA = QStringLiteral("11111111-1111-4111-8111-111111111111");
inline const QString customerA = QStringLiteral("22222222-2222-4222-8222-222222222222");
inline const QString topcoatCard = QStringLiteral("33333333-3333-4333-8333-333333333331");
inline const QString primerCard = QStringLiteral("33333333-3333-4333-8333-333333333332");
inline const QString clearcoatCard = QStringLiteral("33333333-3333-4333-8333-333333333333");

inline Powder card(const QString& id, const QString& ral, double kg, double unitCost, bool primer,
                   PaintCategory category)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Farba ") + ral;
    powder.ralColor = ral;
    powder.quantityKg = kg;
    powder.minimumKg = 1.0;
    powder.unitCost = unitCost;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

// A gate of 4 m² for the registered customer, top coat from the first card.
inline Order gateOrder(const QString& id = QStringLiteral("44444444-4444-4444-8444-444444444441"))
{
    Order order;
    order.id = id;
    order.number = QStringLiteral("ZL/2026/0001");
    order.customerId = customerA;
    order.itemName = QStringLiteral("Brama");
    order.quantity = 1;
    order.areaM2 = 4.0;
    order.ralColor = QStringLiteral("RAL 9005");
    // The microseconds are midnight UTC on 1 January 2026, the year in the order number.
    order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
    order.reservedPowderId = topcoatCard;
    // Agrees with the 0.25 kg per m² in baseData(): 4 m² × 0.25 = 1 kg, out of the 10 kg on the
    // top coat card.
    order.reservedPowderKg = 1.0;
    return order;
}

class OrdersFixture : public AppStoreFixture {
protected:
    // The data file every test starts from; tests change it before load().
    Json baseData() const
    {
        Json data = Json::object();
        data["companyId"] = companyA.toStdString();
        data["companyName"] = "Lakiernia Test";
        data["memberRole"] = "owner";
        for (const char* flag : {"canViewStatistics", "canViewPrices", "canManageCustomers", "canManageInventory",
                                 "canEditOrders", "canManageInternalProduction", "canManageEmployees"})
            data[flag] = true;
        data["powderKgPerM2"] = 0.25;
        data["powderKgPerWheel"] = 0.0;
        Json powders = Json::array();
        powders.push_back(
            card(topcoatCard, QStringLiteral("RAL 9005"), 10.0, 40.0, false, PaintCategory::powder).toJson());
        powders.push_back(
            card(primerCard, QStringLiteral("RAL 7035"), 5.0, 30.0, true, PaintCategory::powder).toJson());
        powders.push_back(
            card(clearcoatCard, QStringLiteral("Klar"), 3.0, 50.0, false, PaintCategory::clearcoat).toJson());
        data["powders"] = powders;
        Customer customer;
        customer.id = customerA;
        customer.name = QStringLiteral("Jan Kowalski");
        customer.taxId = QStringLiteral("1234567890");
        data["customers"] = Json::array({customer.toJson()});
        data["orders"] = Json::array();
        return data;
    }

    void load(const Json& data)
    {
        // The file has to be written first, because loadLocalData() takes its data from it.
        writeData(data);
        runTask(m_store->loadLocalData());
    }
    void load() { load(baseData()); }

    void loadWithOrders(const QList<Order>& orders, Json data = Json())
    {
        // A default Json is null and stands for the base data; an object passed by the test is
        // kept, even an empty one.
        if (data.is_null())
            data = baseData();
        Json list = Json::array();
        for (const Order& order : orders)
            list.push_back(order.toJson());
        // Replaces the orders already in the data rather than adding to them.
        data["orders"] = list;
        load(data);
    }

    QStringList queuedTypes() const
    {
        QStringList types;
        for (const PendingOperation& entry : m_store->data().pendingOperations)
            types.append(entry.type);
        return types;
    }

    // Needs at least one queued operation, as last() must not be called on an empty list. The
    // result refers into the store's data, so read it before the queue changes.
    const Json& lastPayload() const { return m_store->data().pendingOperations.last().payload; }

    // The id must belong to a loaded card, because the result of the lookup is dereferenced
    // directly.
    double stockOf(const QString& powderId) const { return m_store->powderById(powderId)->quantityKg; }
};

} // namespace tinctoria::test
