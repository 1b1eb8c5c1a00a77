/*
 * Converts between the texts of the stocktake dialogs and the stored values. fromLine() and
 * fromDocument() fill a form; toLine() parses and checks it into a line, while changes() gives a
 * map of new fields to merge into the document. Quantities are typed in kilograms and kept in
 * grams, prices typed in złoty and kept in cents.
 */
#include "stock/StocktakeForms.h"

#include "base/Errors.h"
#include "stock/FixedPoint.h"
#include "stock/StocktakeDocument.h"

namespace tinctoria {

StocktakeLineForm StocktakeLineForm::fromLine(const std::optional<StocktakeLine>& line)
{
    StocktakeLineForm form;
    if (!line) {
        form.price = formatFixedPoint(0, 2);
        return form;
    }
    form.name = line->name();
    // An uncounted line leaves the text empty, so it can't be mistaken for a count of zero. The
    // three decimals turn 1250 g into 1.25 kg.
    if (const std::optional<qint64> counted = line->countedGrams())
        form.counted = formatFixedPoint(*counted, 3);
    form.price = formatFixedPoint(line->priceCents(), 2);
    form.notes = line->notes();
    form.owner = line->owner();
    form.foreign = line->isForeign();
    form.priceConfirmed = line->priceConfirmed();
    return form;
}

StocktakeLine StocktakeLineForm::toLine(const std::optional<StocktakeLine>& line) const
{
    // Parsed before the name and owner are checked, so an unreadable number is the first thing
    // reported.
    const qint64 countedGrams = parseFixedPoint(counted, 3);
    // The price is read even while hidden for a foreign paint: it keeps its last text.
    const qint64 priceCents = parseFixedPoint(price, 2);
    if ((!line && name.trimmed().isEmpty()) || (foreign && owner.trimmed().isEmpty()))
        throw StateError(QStringLiteral("Uzupełnij nazwę farby i właściciela farby obcej."));
    // The typed name is used for a new paint only; an edited line keeps the name it has.
    const StocktakeLine base = line ? *line : StocktakeLine::added(name);
    return base.copyWith(Json{{"countedGrams", countedGrams},
                              {"priceCents", priceCents},
                              {"priceConfirmed", priceConfirmed},
                              {"foreign", foreign},
                              {"owner", json::utf8(owner.trimmed())},
                              {"notes", json::utf8(notes.trimmed())}});
}

StocktakeHeaderForm StocktakeHeaderForm::fromDocument(const StocktakeDocument& document)
{
    StocktakeHeaderForm form;
    form.companyName = document.companyName();
    form.taxId = document.taxId();
    form.address = document.address();
    form.preparedBy = document.preparedBy();
    form.day = QDate::fromString(document.day(), Qt::ISODate);
    form.priceBasis = document.priceBasis();
    return form;
}

Json StocktakeHeaderForm::changes() const
{
    return Json{{"companyName", json::utf8(companyName.trimmed())},
                {"taxId", json::utf8(taxId.trimmed())},
                {"address", json::utf8(address.trimmed())},
                {"preparedBy", json::utf8(preparedBy.trimmed())},
                {"priceBasis", json::utf8(priceBasis)},
                {"day", json::utf8(day.toString(Qt::ISODate))},
                {"physicalConfirmed", false}};
}

// These texts are themselves what gets stored as priceBasis, so rewording one leaves saved
// documents with a basis no longer on offer.
QStringList stocktakePriceBases() { return {stocktakebasis::net, stocktakebasis::gross, stocktakebasis::agreed}; }

} // namespace tinctoria
