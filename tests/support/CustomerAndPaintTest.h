#pragma once

// A workshop with one register customer and one paint in stock (RAL 9005, 10 kg), on the server and in the device's
// data file alike, for the order tests against the local backend.

#include "support/TwoSidedStoreTest.h"

#include "records/Customer.h"
#include "records/Order.h"
#include "records/Powder.h"

namespace tinctoria::test {

class CustomerAndPaintTest : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_customerId = newId();
        m_powderId = newId();
        server().sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, "
                                    "'Jan Kowalski')"),
                     {utf8(m_customerId), utf8(m_companyId)});
        server().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, quantity_kg, "
                                    "minimum_kg, unit_cost) values ($1::uuid, $2::uuid, 'Czarny mat', 'RAL 9005', 10, "
                                    "1, 40)"),
                     {utf8(m_powderId), utf8(m_companyId)});
    }

    // The device's side of the same workshop, as a full refresh would have brought it.
    virtual Json workshop() const
    {
        Customer customer;
        customer.id = m_customerId;
        customer.name = QStringLiteral("Jan Kowalski");
        Powder powder;
        powder.id = m_powderId;
        powder.name = QStringLiteral("Czarny mat");
        powder.ralColor = QStringLiteral("RAL 9005");
        powder.quantityKg = 10.0;
        powder.minimumKg = 1.0;
        powder.unitCost = 40.0;
        Json data = Json::object();
        data["customers"] = Json::array({customer.toJson()});
        data["powders"] = Json::array({powder.toJson()});
        return data;
    }

    // An order of the customer in the paint's colour, with 0.25 kg of it reserved per m².
    Order newOrder(const QString& number, double areaM2 = 4.0) const
    {
        Order order;
        order.id = newId();
        order.number = number;
        order.customerId = m_customerId;
        order.itemName = QStringLiteral("Brama");
        order.quantity = 1;
        order.areaM2 = areaM2;
        order.ralColor = QStringLiteral("RAL 9005");
        order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
        order.reservedPowderId = m_powderId;
        order.reservedPowderKg = areaM2 * 0.25;
        return order;
    }

    // The paint's stock on the server, in kg.
    double serverStock()
    {
        return server()
            .sql(QStringLiteral("select quantity_kg::float8 as kg from public.powders where id = $1::uuid"),
                 {utf8(m_powderId)})
            .at(0)
            .at("kg")
            .get<double>();
    }

    QString m_customerId;
    QString m_powderId;
};

} // namespace tinctoria::test
