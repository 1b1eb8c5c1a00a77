/*
 * Works out an order's lines, totals and paint plan. Each line has a helper that picks price and
 * quantity from the order's billing mode and multiplies them in integers; the totals sum those
 * helpers' grosze, and the public functions convert to złoty only on return. The price texts
 * repeat the same mode tests, so a change to a billing rule has to be made in both places for text
 * and amount to agree. The paint plan uses no prices: it only fills a request and hands it on with
 * the stock cards.
 */
#include "records/OrderPricing.h"

#include "base/DivideRounded.h"
#include "base/MoneyUnits.h"
#include "records/PaintConsumption.h"

#include <array>
#include <cmath>

namespace tinctoria {

namespace {

constexpr qint64 vatPercent = 23;

// Both factors become integers before the multiplication, so the only rounding after that is the
// final division. For 1.255 m² at 7.50 zł: 1255 × 750 = 941250, divided by 1000 gives 941 grosze.
// A quantity finer than a thousandth is rounded first.
qint64 lineMinorUnits(double quantity, double unitPrice)
{
    const qint64 thousandths = std::llround(quantity * 1000.0);
    return divideRounded(moneyToMinorUnits(unitPrice) * thousandths, 1000);
}

double fromMinorUnits(qint64 grosze) { return double(grosze) / 100.0; }

// Takes one line, not a total: 50 grosze give 1150 / 100 = 11.5, rounded to 12.
qint64 vatMinorUnits(qint64 lineGrosze) { return divideRounded(lineGrosze * vatPercent, 100); }

qint64 paintingMinorUnits(const Order& order)
{
    // A wheel order is billed by billedQuantity() whatever its mode says; the other per-item lines
    // use the plain quantity.
    if (order.isWheelRenovation || order.paintingBillingMode == u"item")
        return lineMinorUnits(order.billedQuantity(), order.paintingPricePerItem);
    return lineMinorUnits(order.areaM2, order.paintingPricePerM2);
}

qint64 primerMinorUnits(const Order& order)
{
    // The wheel test comes first, so a wheel order with the primer flag set still adds nothing
    // here. The clear coat, sandblasting and preparation helpers open with the same guard.
    if (order.isWheelRenovation || !order.requiresPrimer)
        return 0;
    if (order.primerBillingMode == u"item")
        return lineMinorUnits(double(order.quantity), order.primerPricePerItem);
    return lineMinorUnits(order.areaM2, order.primerPricePerM2);
}

qint64 clearcoatMinorUnits(const Order& order)
{
    if (order.isWheelRenovation || !order.requiresClearcoat)
        return 0;
    if (order.clearcoatBillingMode == u"item")
        return lineMinorUnits(double(order.quantity), order.clearcoatPricePerItem);
    return lineMinorUnits(order.areaM2, order.clearcoatPricePerM2);
}

qint64 sandblastingMinorUnits(const Order& order)
{
    if (order.isWheelRenovation || !order.requiresSandblasting)
        return 0;
    // Hours replace the area as the quantity, so 1.5 hours are taken as 1500 thousandths.
    if (order.sandblastingBillingMode == u"hour")
        return lineMinorUnits(order.sandblastingHours, order.sandblastingHourlyRate);
    return lineMinorUnits(order.areaM2, order.sandblastingPricePerM2);
}

qint64 surfacePreparationMinorUnits(const Order& order)
{
    if (order.isWheelRenovation || !order.requiresSurfacePreparation)
        return 0;
    if (order.surfacePreparationBillingMode == u"hour")
        return lineMinorUnits(order.surfacePreparationHours, order.surfacePreparationHourlyRate);
    return lineMinorUnits(order.areaM2, order.surfacePreparationPricePerM2);
}

// In the order the VAT is summed: painting, primer, clear coat, surface preparation, sandblasting.
std::array<qint64, 5> linesMinorUnits(const Order& order)
{
    return {paintingMinorUnits(order), primerMinorUnits(order), clearcoatMinorUnits(order),
            surfacePreparationMinorUnits(order), sandblastingMinorUnits(order)};
}

QString fixed2(double value) { return QString::number(value, 'f', 2); }

QString perAreaText(double areaM2, double pricePerM2)
{
    return fixed2(areaM2) + u" m² × " + fixed2(pricePerM2) + u" zł/m²";
}

QString perHourText(double hours, double hourlyRate)
{
    return fixed2(hours) + u" godz. × " + fixed2(hourlyRate) + u" zł/godz.";
}

} // namespace

double roundToGrosze(double amount) { return fromMinorUnits(moneyToMinorUnits(amount)); }

double lineNet(double quantity, double unitPrice) { return fromMinorUnits(lineMinorUnits(quantity, unitPrice)); }

double vatOfLines(const QList<double>& lineValues)
{
    // Rounding per line can differ from the VAT of the sum: two lines of 0.50 zł give 12 + 12 = 24
    // grosze, while 23 % of 1.00 zł is 23.
    qint64 vat = 0;
    for (const double line : lineValues)
        vat += vatMinorUnits(moneyToMinorUnits(line));
    return fromMinorUnits(vat);
}

double paintingLineNet(const Order& order) { return fromMinorUnits(paintingMinorUnits(order)); }
double primerLineNet(const Order& order) { return fromMinorUnits(primerMinorUnits(order)); }
double clearcoatLineNet(const Order& order) { return fromMinorUnits(clearcoatMinorUnits(order)); }
double sandblastingLineNet(const Order& order) { return fromMinorUnits(sandblastingMinorUnits(order)); }
double surfacePreparationLineNet(const Order& order) { return fromMinorUnits(surfacePreparationMinorUnits(order)); }

double netTotal(const Order& order)
{
    // Summed in grosze: adding the złoty values as reals could leave a stray fraction of a grosz.
    qint64 net = 0;
    for (const qint64 line : linesMinorUnits(order))
        net += line;
    return fromMinorUnits(net);
}

double vatTotal(const Order& order)
{
    if (!order.addVat)
        return 0.0;
    // Works on the lines' grosze directly, which gives the same per-line rounding as vatOfLines
    // without a detour through złoty.
    qint64 vat = 0;
    for (const qint64 line : linesMinorUnits(order))
        vat += vatMinorUnits(line);
    return fromMinorUnits(vat);
}

// Tests only the billing mode, not whether the primer is ordered or the order is for wheels, so it
// returns a text even where primerLineNet gives 0. The two texts below behave the same way.
QString primerPriceText(const Order& order)
{
    if (order.primerBillingMode == u"item")
        return QString::number(order.quantity) + u" szt. × " + fixed2(order.primerPricePerItem) + u" zł/szt.";
    return perAreaText(order.areaM2, order.primerPricePerM2);
}

QString sandblastingPriceText(const Order& order)
{
    if (order.sandblastingBillingMode == u"hour")
        return perHourText(order.sandblastingHours, order.sandblastingHourlyRate);
    return perAreaText(order.areaM2, order.sandblastingPricePerM2);
}

QString surfacePreparationPriceText(const Order& order)
{
    if (order.surfacePreparationBillingMode == u"hour")
        return perHourText(order.surfacePreparationHours, order.surfacePreparationHourlyRate);
    return perAreaText(order.areaM2, order.surfacePreparationPricePerM2);
}

QList<PaintPlanRow> plannedPaintUsage(const Order& order, const QList<Powder>& powders,
                                      const QList<CoatingRecord>& coatingRecords, double powderKgPerM2,
                                      double powderKgPerWheel)
{
    // Both early returns mean that there is nothing to warn about, so an empty list does not prove
    // that enough paint is in stock.
    if (order.status != OrderStatus::accepted)
        return {};
    // A recorded painting run means the paint has already been booked out for this order.
    for (const CoatingRecord& record : coatingRecords) {
        if (record.orderId == order.id)
            return {};
    }

    PaintPlanRequest request;
    request.requiresTopcoat = order.requiresTopcoat;
    request.requiresPrimer = order.requiresPrimer;
    request.requiresClearcoat = order.requiresClearcoat;
    // The top coat's stock card is the order's reserved powder; the other two layers have ids of
    // their own.
    request.topcoatPowderId = order.reservedPowderId;
    request.primerPowderId = order.primerPowderId;
    request.clearcoatPowderId = order.clearcoatPowderId;
    request.areaM2 = order.areaM2;
    request.powderKgPerM2 = powderKgPerM2;
    // Wheels are planned per rim; a general order's need (area × norm) is left unrounded.
    if (order.isWheelRenovation)
        request.plannedKg = estimateLayerKg(order.quantity, true, order.areaM2, powderKgPerM2, powderKgPerWheel);
    return planPaintConsumption(request, powders);
}

} // namespace tinctoria
