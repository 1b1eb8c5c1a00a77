#pragma once
// A workshop with own production for the installation screens' tests and their gallery: three own-production
// orders and one customer order, two customers, and the appointments given, as a refresh would leave them in the
// data file. The member is "user-1", the user the store fixture signs in.

#include "support/InstallationFixtures.h"

#include "base/Json.h"
#include "records/Customer.h"

#include <QList>

namespace tinctoria::test {

inline const QString installationCompany = QStringLiteral("3f6c1e0a-8b7d-4c2e-9a10-5e4d3c2b1a00");

inline QList<Order> installationOrders()
{
    Order gate =
        internalOrder(QStringLiteral("o-gate"), QStringLiteral("PW/12/2026"), QStringLiteral("Brama przesuwna"));
    gate.status = OrderStatus::painted;
    gate.areaM2 = 14.5;
    gate.ralColor = QStringLiteral("RAL 7016");
    Order fence =
        internalOrder(QStringLiteral("o-fence"), QStringLiteral("PW/13/2026"), QStringLiteral("Przęsła ogrodzenia"));
    fence.quantity = 8;
    Order railing = internalOrder(QStringLiteral("o-rail"), QStringLiteral("PW/14/2026"), QStringLiteral("Balustrada"));
    Order customer;
    customer.id = QStringLiteral("o-customer");
    customer.number = QStringLiteral("ZL/101/2026");
    customer.itemName = QStringLiteral("Felgi");
    customer.quantity = 4;
    return {gate, fence, railing, customer};
}

inline QList<Customer> installationCustomers()
{
    Customer nowak;
    nowak.id = QStringLiteral("k-nowak");
    nowak.name = QStringLiteral("Piotr Nowak");
    nowak.address = QStringLiteral("ul. Leśna 4, 05-500 Piaseczno");
    nowak.phone = QStringLiteral("601 202 303");
    Customer zajac;
    zajac.id = QStringLiteral("k-zajac");
    zajac.name = QStringLiteral("Zofia Zając");
    zajac.address = QStringLiteral("ul. Różana 18, Łódź");
    return {nowak, zajac};
}

// The data file of the workshop; the member is the owner, or a worker with own production and, when `editOrders`, the
// right to edit orders.
inline Json installationWorkshopData(const QList<InstallationAppointment>& appointments, bool owner = true,
                                     bool editOrders = true, const Json& outbox = Json::array())
{
    Json data = Json::object();
    data["companyId"] = json::utf8(installationCompany);
    data["companyName"] = "Lakiernia Proszkowa Orzeł";
    data["memberUserId"] = "user-1";
    data["memberRole"] = owner ? "owner" : "worker";
    data["canManageInternalProduction"] = true;
    data["canEditOrders"] = editOrders;
    data["canManageCustomers"] = true;
    Json orders = Json::array();
    for (const Order& order : installationOrders())
        orders.push_back(order.toJson());
    data["orders"] = orders;
    Json customers = Json::array();
    for (const Customer& customer : installationCustomers())
        customers.push_back(customer.toJson());
    data["customers"] = customers;
    Json records = Json::array();
    for (const InstallationAppointment& appointment : appointments)
        records.push_back(appointment.toJson());
    data["installationsWorkspace"] = Json{{"company", json::utf8(installationCompany)},
                                          {"principal", "user-1"},
                                          {"records", records},
                                          {"outbox", outbox}};
    return data;
}

} // namespace tinctoria::test
