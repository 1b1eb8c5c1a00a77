#pragma once

// The new-order editor against the local backend: a workshop with one register customer and one paint in stock on
// both sides, and every dialog closed again when a test ends.

#include "support/NewOrderDialogDriver.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Ids.h"
#include "records/Customer.h"
#include "records/Powder.h"

#include <QApplication>
#include <QDialog>

namespace tinctoria::test {

class NewOrderBackendTest : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_customerId = generateUuid();
        m_powderId = generateUuid();
        server().sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, "
                                    "'Jan Kowalski')"),
                     {utf8(m_customerId), utf8(m_companyId)});
        server().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, "
                                    "quantity_kg, minimum_kg, unit_cost) values ($1::uuid, $2::uuid, 'Czarny mat', "
                                    "'RAL 9005', 10, 1, 40)"),
                     {utf8(m_powderId), utf8(m_companyId)});
    }

    void TearDown() override
    {
        closeOpenDialogs();
        TwoSidedStoreTest::TearDown();
    }

    // The device's side of the same workshop.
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

    QString m_customerId;
    QString m_powderId;
};

} // namespace tinctoria::test
