#pragma once
// The price preview under the VAT switch of a new order, worked out again on every keystroke. Sums in whole grosze.

#include "orders/NewOrderPricing.h"

#include <QStringList>

namespace tinctoria {

struct PricePreview {
    enum class State {
        invalidInput, // an amount that is not a number of at least 0
        incomplete,   // no painting price yet, or per m² without an area
        priced,
    };
    State state = State::incomplete;
    qint64 netGrosze = 0;
    qint64 vatGrosze = 0;
    qint64 grossGrosze = 0;
    // The lines shown: one, or two with VAT ("Netto: … • VAT: …" and "Brutto: …").
    QStringList lines;
};

// The painting quantity of the mode: sets of four rims, the area or the pieces.
double paintingQuantity(const NewOrderPricing& pricing, const OrderQuantities& quantities);

PricePreview pricePreview(const NewOrderPricing& pricing, const OrderQuantities& quantities);

// "Podkład razem: <amount> zł" / "Klar razem: <amount> zł": the layer's price times the pieces (per piece) or the
// area; an empty or unreadable price counts 0.
QString primerTotalText(const NewOrderPricing& pricing, const OrderQuantities& quantities);
QString clearcoatTotalText(const NewOrderPricing& pricing, const OrderQuantities& quantities);

// Grosze written with two decimals and a decimal point: 12300 -> "123.00".
QString groszeText(qint64 grosze);

} // namespace tinctoria
