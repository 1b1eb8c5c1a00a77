/*
 * Turns the typed prices and quantities of a new order into amounts and the text that shows them.
 * pricePreview() first checks the texts, then computes one amount per service, sums them, adds VAT
 * and finally decides whether the result can be shown as a price. Amounts are held as whole grosze
 * and go back to złote just for the VAT helper. The layer totals take a shorter path through the
 * same line calculation, without the validity check.
 */
#include "orders/PricePreview.h"

#include "base/Formatting.h"
#include "base/MoneyUnits.h"
#include "base/Validation.h"
#include "records/OrderPricing.h"

#include <algorithm>

namespace tinctoria {

namespace {

// Each line becomes whole grosze on its own before anything is summed, so the net total is an
// exact sum of integers.
qint64 lineGrosze(double quantity, const QString& price)
{
    return moneyToMinorUnits(lineNet(quantity, decimalOrZero(price)));
}

bool amountsAreValid(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    // The list holds pointers to the texts in pricing, not copies. Fields of a service that is
    // switched off are left out, so unreadable text remaining there does not block the preview.
    QList<const QString*> amounts{&pricing.paintingPrice};
    if (pricing.primer)
        amounts.append(&pricing.primerPrice);
    if (pricing.clearcoat)
        amounts.append(&pricing.clearcoatPrice);
    if (pricing.sandblasting)
        amounts << &pricing.sandblastingPrice << &pricing.sandblastingHours;
    if (pricing.surfacePreparation)
        amounts << &pricing.surfacePreparationPrice << &pricing.surfacePreparationHours;
    return quantities.areaValid && std::all_of(amounts.cbegin(), amounts.cend(), [](const QString* text) {
               return isValidNonNegativeDecimal(*text);
           });
}

// Painting first, then primer, clear coat, surface preparation and sandblasting, as the order itself sums them.
QList<qint64> linesGrosze(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    QList<qint64> lines{lineGrosze(paintingQuantity(pricing, quantities), pricing.paintingPrice)};
    // Rim renovation is priced by the painting line alone; the layers and treatments below add
    // nothing to it, even when switched on.
    if (pricing.wheelRenovation)
        return lines;
    const qint64 pieces = quantities.totalQuantity;
    const double area = quantities.totalArea;
    if (pricing.primer)
        lines.append(lineGrosze(billing::billedQuantity(pricing.primerMode, pieces, area), pricing.primerPrice));
    if (pricing.clearcoat)
        lines.append(lineGrosze(billing::billedQuantity(pricing.clearcoatMode, pieces, area), pricing.clearcoatPrice));
    // Preparation and sandblasting also pass their hours to the quantity calculation, which primer
    // and clear coat do not have.
    if (pricing.surfacePreparation)
        lines.append(lineGrosze(billing::billedQuantity(pricing.surfacePreparationMode, pieces, area,
                                                        decimalOrZero(pricing.surfacePreparationHours)),
                                pricing.surfacePreparationPrice));
    if (pricing.sandblasting)
        lines.append(lineGrosze(
            billing::billedQuantity(pricing.sandblastingMode, pieces, area, decimalOrZero(pricing.sandblastingHours)),
            pricing.sandblastingPrice));
    return lines;
}

QString layerTotalText(const QString& prefix, const QString& mode, const QString& price,
                       const OrderQuantities& quantities)
{
    // The service's on/off switch is not consulted, so the caller decides whether the text is
    // shown.
    const double quantity = billing::billedQuantity(mode, quantities.totalQuantity, quantities.totalArea);
    return prefix + groszeText(lineGrosze(quantity, price)) + QStringLiteral(" zł");
}

} // namespace

QString groszeText(qint64 grosze) { return formatMinorUnitsBig(grosze); }

double paintingQuantity(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    return billing::billedQuantity(pricing.paintingMode, quantities.totalQuantity, quantities.totalArea);
}

PricePreview pricePreview(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    PricePreview preview;
    // Leaving here keeps all three sums at 0, so no partial amount goes out with the invalid
    // state.
    if (!amountsAreValid(pricing, quantities)) {
        preview.state = PricePreview::State::invalidInput;
        preview.lines = QStringList{QStringLiteral("Sprawdź powierzchnię, ceny i czas pracy.")};
        return preview;
    }

    const QList<qint64> lines = linesGrosze(pricing, quantities);
    QList<double> lineValues;
    for (const qint64 line : lines) {
        preview.netGrosze += line;
        // The VAT helper gets the line values in złote, rebuilt from whole grosze so that it works
        // on the same amounts as the net sum. Lines of 12300 and 4550 grosze give a net of 16850
        // and the values 123.0 and 45.5.
        lineValues.append(double(line) / 100.0);
    }
    preview.vatGrosze = pricing.addVat ? moneyToMinorUnits(vatOfLines(lineValues)) : 0;
    preview.grossGrosze = preview.netGrosze + preview.vatGrosze;

    // This comes after the sums, so an incomplete preview still carries the amounts worked out so
    // far, for example a primer line without a painting price. A missing area counts as incomplete
    // just when painting itself is billed per m².
    if (!(decimalOrZero(pricing.paintingPrice) > 0.0)
        || (pricing.paintingMode == billing::perM2 && !(quantities.totalArea > 0.0))) {
        preview.state = PricePreview::State::incomplete;
        preview.lines = QStringList{QStringLiteral("Wycena do uzupełnienia — zlecenie można przyjąć.")};
        return preview;
    }
    preview.state = PricePreview::State::priced;
    if (pricing.addVat)
        preview.lines =
            QStringList{QStringLiteral("Netto: ") + groszeText(preview.netGrosze) + QStringLiteral(" zł  •  VAT: ")
                            + groszeText(preview.vatGrosze) + QStringLiteral(" zł"),
                        QStringLiteral("Brutto: ") + groszeText(preview.grossGrosze) + QStringLiteral(" zł")};
    else
        preview.lines =
            QStringList{QStringLiteral("Cena netto: ") + groszeText(preview.netGrosze) + QStringLiteral(" zł")};
    return preview;
}

// Unlike pricePreview(), this gives an amount even while other fields of the form are invalid.
QString primerTotalText(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    return layerTotalText(QStringLiteral("Podkład razem: "), pricing.primerMode, pricing.primerPrice, quantities);
}

QString clearcoatTotalText(const NewOrderPricing& pricing, const OrderQuantities& quantities)
{
    return layerTotalText(QStringLiteral("Klar razem: "), pricing.clearcoatMode, pricing.clearcoatPrice, quantities);
}

} // namespace tinctoria
