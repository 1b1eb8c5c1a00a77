#pragma once
// How an order's services are billed: the mode values the order keeps, the choices the forms offer for each service
// and the texts of the price fields that go with a mode.

#include <QList>
#include <QString>

namespace tinctoria::billing {

// The mode values stored with an order.
inline const QString perM2 = QStringLiteral("m2");
inline const QString perItem = QStringLiteral("item");
inline const QString perSet = QStringLiteral("set");   // wheel renovation painting only: a set of four rims
inline const QString perHour = QStringLiteral("hour"); // sandblasting and surface preparation only

struct Choice {
    QString value;
    QString label;

    bool operator==(const Choice&) const = default;
};

// "Malowanie za m²" / "Malowanie za sztukę"; for a wheel renovation "Za komplet (4 felgi)" / "Za felgę".
QList<Choice> paintingChoices(bool wheelRenovation);
QList<Choice> primerChoices();
QList<Choice> clearcoatChoices();
// Sandblasting and surface preparation: "Za m²" / "Za godzinę".
QList<Choice> serviceChoices();

struct PriceField {
    QString label;
    QString unit; // shown after the value
    QString help; // empty when the field has no fixed help text

    bool operator==(const PriceField&) const = default;
};

PriceField paintingPriceField(bool wheelRenovation, const QString& mode);
// "Cena podkładu za m² *" / "Cena podkładu za sztukę *"; the help text is the layer's running total.
PriceField primerPriceField(const QString& mode);
// "Cena klaru za m²" / "Cena klaru za sztukę": the clear coat's price is not marked as required.
PriceField clearcoatPriceField(const QString& mode);
// The rate of a service billed per m² or per hour.
PriceField serviceRateField(const QString& mode);
PriceField serviceHoursField();

// The quantity a unit price of the mode is multiplied by: pieces for "item", pieces / 4 for "set", the hours for
// "hour" and the area otherwise.
double billedQuantity(const QString& mode, qint64 pieces, double areaM2, double hours = 0.0);

} // namespace tinctoria::billing
