/*
 * Maps a billing mode to the choices a form offers, the texts of its price field and the quantity
 * that is charged. Modes are compared as plain strings, and the functions that take one treat an
 * unrecognised or empty mode as a default case instead of reporting it. A new mode therefore has
 * to be added to the choices, the field texts and billedQuantity() together.
 */
#include "orders/BillingVocabulary.h"

namespace tinctoria::billing {

QList<Choice> paintingChoices(bool wheelRenovation)
{
    if (wheelRenovation)
        return {{perSet, QStringLiteral("Za komplet (4 felgi)")}, {perItem, QStringLiteral("Za felgę")}};
    return {{perM2, QStringLiteral("Malowanie za m²")}, {perItem, QStringLiteral("Malowanie za sztukę")}};
}

QList<Choice> primerChoices()
{
    return {{perM2, QStringLiteral("Podkład za m²")}, {perItem, QStringLiteral("Podkład za sztukę")}};
}

QList<Choice> clearcoatChoices()
{
    return {{perM2, QStringLiteral("Klar za m²")}, {perItem, QStringLiteral("Klar za sztukę")}};
}

QList<Choice> serviceChoices() { return {{perM2, QStringLiteral("Za m²")}, {perHour, QStringLiteral("Za godzinę")}}; }

// The order of the tests matters: the set price is checked first, then any other mode of a wheel
// renovation is described per rim. For other work, a mode other than "item" gets the texts for m².
PriceField paintingPriceField(bool wheelRenovation, const QString& mode)
{
    if (wheelRenovation && mode == perSet)
        return {QStringLiteral("Cena renowacji za komplet (4 felgi)"), QStringLiteral("zł/kompl."),
                QStringLiteral("Cena obejmuje 4 felgi i cały zaznaczony zakres. Niepełny komplet rozliczany "
                               "proporcjonalnie.")};
    if (wheelRenovation)
        return {QStringLiteral("Cena całej renowacji za felgę"), QStringLiteral("zł/szt."),
                QStringLiteral("Jedna stawka za felgę obejmuje zaznaczony zakres. Możesz uzupełnić później.")};
    if (mode == perItem)
        return {QStringLiteral("Cena malowania za sztukę"), QStringLiteral("zł/szt."),
                QStringLiteral("Możesz uzupełnić później. Stawka za 1 sztukę.")};
    return {QStringLiteral("Cena malowania za m²"), QStringLiteral("zł/m²"),
            QStringLiteral("Możesz uzupełnić później. Stawka za 1 m².")};
}

PriceField primerPriceField(const QString& mode)
{
    if (mode == perItem)
        return {QStringLiteral("Cena podkładu za sztukę *"), QStringLiteral("zł/szt."), {}};
    return {QStringLiteral("Cena podkładu za m² *"), QStringLiteral("zł/m²"), {}};
}

PriceField clearcoatPriceField(const QString& mode)
{
    if (mode == perItem)
        return {QStringLiteral("Cena klaru za sztukę"), QStringLiteral("zł/szt."), {}};
    return {QStringLiteral("Cena klaru za m²"), QStringLiteral("zł/m²"), {}};
}

PriceField serviceRateField(const QString& mode)
{
    if (mode == perHour)
        return {QStringLiteral("Stawka netto za godzinę *"), QStringLiteral("zł/godz."), {}};
    return {QStringLiteral("Stawka netto za m² *"), QStringLiteral("zł/m²"), {}};
}

PriceField serviceHoursField() { return {QStringLiteral("Liczba godzin *"), QStringLiteral("godz."), {}}; }

// Picks the one measure that the mode charges for and ignores the others. With "hour" and no hours
// passed, the default makes the quantity 0.
double billedQuantity(const QString& mode, qint64 pieces, double areaM2, double hours)
{
    if (mode == perItem)
        return double(pieces);
    // Dividing by 4.0 keeps the fraction, so an incomplete set is charged in proportion: 6 rims
    // are 1.5 sets, where whole-number division would give 1.
    if (mode == perSet)
        return double(pieces) / 4.0;
    if (mode == perHour)
        return hours;
    return areaM2;
}

} // namespace tinctoria::billing
