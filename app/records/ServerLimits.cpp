/*
 * Judges entered values against fixed bounds and answers with a Polish refusal or with none. The
 * refusal functions share one test for doubles and one piece limit, and return the message of the
 * first rule that fails. The check functions pass the same values through the matching refusal
 * function and turn its text into a StateError, so a caller can choose between a returned message
 * and an exception. Nothing here alters a value or keeps state.
 */
#include "records/ServerLimits.h"

#include "base/Errors.h"

#include <cmath>

namespace tinctoria::limits {

bool isPieceCount(qint64 pieces) { return pieces >= 1 && pieces <= maxPieces; }

QString piecesText() { return QStringLiteral("Liczba sztuk musi wynosić od 1 do %1.").arg(maxPieces); }

// Both ends are accepted: 1e308 passes, while 1.5e308 is still a finite double and is refused.
bool isStorable(double value) { return std::isfinite(value) && std::abs(value) <= maxMagnitude; }

// Stops at the first value that fails. An empty list counts as storable.
bool allStorable(std::initializer_list<double> values)
{
    for (const double value : values) {
        if (!isStorable(value))
            return false;
    }
    return true;
}

QString numbersText()
{
    return QStringLiteral("Wpisane kwoty lub ilości są za duże, aby je zapisać. Sprawdź wpisane wartości.");
}

// The upper piece limit is tested first so that it gets its own message: 2147483648 pieces answers
// with the range text, while 0 pieces falls through to the general message about name, count and
// area.
std::optional<QString> itemRefusal(const OrderItem& item)
{
    if (item.quantity > maxPieces)
        return piecesText();
    // A name of blanks counts as missing. The storable test also catches a NaN area, which the
    // comparison with 0.0 alone would let through.
    if (item.name.trimmed().isEmpty() || item.quantity < 1 || !isStorable(item.areaM2) || item.areaM2 < 0.0)
        return QStringLiteral("Sprawdź nazwę, ilość i powierzchnię elementu.");
    return std::nullopt;
}

// Elements are judged before the order's own numbers, in list order, so with several problems the
// first bad element decides the message.
std::optional<QString> orderRefusal(const Order& order)
{
    for (const OrderItem& item : order.items) {
        if (std::optional<QString> refusal = itemRefusal(item))
            return refusal;
    }
    // Without elements of its own the order's count becomes its one element's.
    if (order.items.isEmpty() && order.quantity > maxPieces)
        return piecesText();
    // A missing weight is tested as 0.0 and so can't cause a refusal. A numeric field added to the
    // order's row has to be added to this list too, or it goes unchecked.
    const bool storable = allStorable({order.areaM2,
                                       order.weightKg.value_or(0.0),
                                       order.revenueGross,
                                       order.paintingPricePerM2,
                                       order.paintingPricePerItem,
                                       order.fuelUsed,
                                       order.powderCost,
                                       order.energyCost,
                                       order.laborCost,
                                       order.otherCost,
                                       order.amountPaid,
                                       order.sandblastingPricePerM2,
                                       order.sandblastingHourlyRate,
                                       order.sandblastingHours,
                                       order.surfacePreparationPricePerM2,
                                       order.surfacePreparationHourlyRate,
                                       order.surfacePreparationHours,
                                       order.primerPricePerM2,
                                       order.primerPricePerItem,
                                       order.primerPowderKg,
                                       order.clearcoatPricePerM2,
                                       order.clearcoatPricePerItem,
                                       order.clearcoatPowderKg,
                                       order.reservedPowderKg});
    if (!storable)
        return numbersText();
    return std::nullopt;
}

std::optional<QString> powderRefusal(const Powder& powder)
{
    if (!allStorable({powder.quantityKg, powder.minimumKg, powder.unitCost}))
        return numbersText();
    // The limit is inclusive: 65536 characters pass and 65537 are refused.
    if (powder.sampleImageBase64.size() > maxSampleImageChars)
        return QStringLiteral("Zdjęcie próbki jest za duże. Wybierz mniejsze zdjęcie.");
    return std::nullopt;
}

std::optional<QString> customerRefusal(const Customer& customer)
{
    if (!allStorable({customer.defaultRateM2}))
        return numbersText();
    return std::nullopt;
}

namespace {

// Shared end of the four record checks: an empty optional means accepted and returns quietly.
void throwRefusal(const std::optional<QString>& refusal)
{
    if (refusal)
        throw StateError(*refusal);
}

} // namespace

void checkItem(const OrderItem& item) { throwRefusal(itemRefusal(item)); }

void checkOrder(const Order& order) { throwRefusal(orderRefusal(order)); }

void checkPowder(const Powder& powder) { throwRefusal(powderRefusal(powder)); }

void checkCustomer(const Customer& customer) { throwRefusal(customerRefusal(customer)); }

void checkStorable(std::initializer_list<double> values)
{
    if (!allStorable(values))
        throw StateError(numbersText());
}

} // namespace tinctoria::limits
