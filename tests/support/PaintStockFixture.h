#pragma once
// A workshop's paint stock for the "Farby" page's tests and its gallery: five paint cards (one at its minimum, one
// primer, one without a supplier) and two paint suppliers, as a refresh would leave them in the data file.

#include "base/Json.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QList>

namespace tinctoria::test {

inline const QString paintStockCompany = QStringLiteral("8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11");

inline QList<PaintSupplier> samplePaintSuppliers()
{
    PaintSupplier tiger;
    tiger.id = QStringLiteral("5d7c1a3e-1111-4b0a-9c1e-000000000001");
    tiger.name = QStringLiteral("Tiger Coatings Polska");
    tiger.contactPerson = QStringLiteral("Marek Zieliński");
    tiger.phone = QStringLiteral("600 100 200");
    tiger.email = QStringLiteral("zamowienia@tiger.example.pl");
    tiger.logoId = QStringLiteral("tiger");
    tiger.taxId = QStringLiteral("5260250995");
    PaintSupplier local;
    local.id = QStringLiteral("5d7c1a3e-1111-4b0a-9c1e-000000000002");
    local.name = QStringLiteral("Hurtownia Lakierów Śląsk");
    local.phone = QStringLiteral("32 200 30 40");
    return {local, tiger};
}

inline Powder samplePaint(const QString& idSuffix, const QString& ral, const QString& name, double kg, double minimum,
                          double cost)
{
    Powder powder;
    powder.id = QStringLiteral("7e0d5b2a-2222-4c3d-8e4f-0000000000") + idSuffix;
    powder.ralColor = ral;
    powder.name = name;
    powder.finish = QStringLiteral("Gładka matowa");
    powder.quantityKg = kg;
    powder.minimumKg = minimum;
    powder.unitCost = cost;
    return powder;
}

// In the store's order (by RAL text).
inline QList<Powder> samplePaints()
{
    const QList<PaintSupplier> suppliers = samplePaintSuppliers();
    Powder grey =
        samplePaint(QStringLiteral("01"), QStringLiteral("RAL 7016"), QStringLiteral("Interpon D1036"), 2.5, 1, 52);
    grey.finish = QStringLiteral("Drobna struktura");
    grey.supplierId = suppliers[1].id;
    Powder primer =
        samplePaint(QStringLiteral("02"), QStringLiteral("RAL 7035"), QStringLiteral("Podkład epoksydowy"), 12, 2, 30);
    primer.isPrimer = true;
    primer.category = PaintCategory::liquid;
    primer.supplierId = suppliers[0].id;
    Powder black =
        samplePaint(QStringLiteral("03"), QStringLiteral("RAL 9005"), QStringLiteral("Tiger Drylac"), 25, 5, 45.5);
    black.supplierId = suppliers[1].id;
    Powder silver =
        samplePaint(QStringLiteral("04"), QStringLiteral("RAL 9006"), QStringLiteral("Srebro felgowe"), 0.4, 0, 88);
    silver.category = PaintCategory::wheels;
    silver.finish = QStringLiteral("Gładka połysk");
    Powder white =
        samplePaint(QStringLiteral("05"), QStringLiteral("RAL 9010"), QStringLiteral("Biel połysk"), 5, 5, 41.2);
    white.supplierId = suppliers[1].id;
    return {grey, primer, black, silver, white};
}

// The owner's workshop with the paints and suppliers; `extra` keys replace the defaults.
inline Json paintStockData(bool withStock = true, const Json& extra = Json::object())
{
    Json data = Json::object();
    data["companyId"] = paintStockCompany.toStdString();
    data["companyName"] = "Lakiernia Proszkowa Orzeł";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    data["memberDisplayName"] = "Anna Wiśniewska";
    Json powders = Json::array();
    Json suppliers = Json::array();
    if (withStock) {
        for (const Powder& powder : samplePaints())
            powders.push_back(powder.toJson());
        for (const PaintSupplier& supplier : samplePaintSuppliers())
            suppliers.push_back(supplier.toJson());
    }
    data["powders"] = powders;
    data["paintSuppliers"] = suppliers;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    return data;
}

// A worker who keeps the stock but may not see prices.
inline Json stockWorkerWithoutPrices()
{
    return Json{{"memberRole", "worker"}, {"canManageInventory", true}, {"canViewPrices", false}};
}

} // namespace tinctoria::test
