#pragma once
// What the "Zakres usługi" panel lists for a saved order: its services with the paints of the layers, and the one
// price of a rim renovation.

#include "records/Order.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct ServiceScopeRow {
    QString title;
    QString detail; // empty: no second line

    bool operator==(const ServiceScopeRow&) const = default;
};

// A layer's paint: "<name> • <RAL colour> • <finish>" without blank parts; "Farba do przypisania z magazynu" without
// an id; "Produkt niedostępny — sprawdź przypisanie" when the id names no paint in stock.
QString paintTextOf(const std::optional<QString>& powderId, const QList<Powder>& powders);

// The services of the order in the panel's order; empty when none applies ("Nie wybrano czynności.").
QList<ServiceScopeRow> serviceScopeRows(const Order& order, const QList<Powder>& powders);

// "Jedna cena za całą usługę: 400.00 zł/kompl. (4 felgi) netto" for a rim renovation that is not own production,
// and only for a viewer who may see prices; empty otherwise.
QString singlePriceLine(const Order& order, bool showPrices);

} // namespace tinctoria
