/*
 * Carries a paint card into editable texts and back. `PaintEditorFields::from` fills the fields,
 * and `readPaintEditor` checks them and answers with an outcome, the card to write and any stock
 * change to book. Both directions need the same `edited` card, because the stock change is the
 * difference between the typed quantity and that card's.
 */
#include "stock/PaintEditorForm.h"

#include "stock/PaintTileText.h"

#include <QLocale>

#include <cmath>

namespace tinctoria {

PaintEditorFields PaintEditorFields::from(const std::optional<Powder>& edited)
{
    PaintEditorFields fields;
    if (!edited)
        return fields;
    fields.name = edited->name;
    fields.ral = edited->ralColor;
    fields.finish = edited->finish;
    fields.quantity = shortestPointDecimal(edited->quantityKg);
    fields.minimum = shortestPointDecimal(edited->minimumKg);
    // A cost of 0 is shown as an empty field, which `readPaintEditor` reads back as 0.
    fields.unitCost = edited->unitCost == 0 ? QString() : formatPointDecimal(edited->unitCost, 2);
    fields.isPrimer = edited->isPrimer;
    fields.category = edited->category;
    fields.supplierId = edited->supplierId.value_or(QString());
    fields.sampleBase64 = edited->sampleImageBase64;
    return fields;
}

QStringList paintFinishes()
{
    return {QStringLiteral("Gładka matowa"), QStringLiteral("Gładka satynowa"), QStringLiteral("Gładka połysk"),
            QStringLiteral("Drobna struktura"), QStringLiteral("Gruba struktura")};
}

QString shortestPointDecimal(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Whole numbers come out without a point and get ".0"; infinities and NaN are left as they
    // are.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> readEditorNumber(const QString& text)
{
    QString normalized = text.trimmed();
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Exactly 0 would give "loss"; `readPaintEditor` asks only once the quantities differ.
QString correctionKind(double deltaKg) { return deltaKg > 0 ? QStringLiteral("correction") : QStringLiteral("loss"); }

PaintEditorSave readPaintEditor(const PaintEditorFields& fields, const std::optional<Powder>& edited,
                                const QString& newId)
{
    PaintEditorSave result;
    // Letters in "Stan kg" used to save 0 kg and wipe the stock; an empty field is still 0 kg.
    const std::optional<double> quantity =
        fields.quantity.trimmed().isEmpty() ? std::optional<double>(0.0) : readEditorNumber(fields.quantity);
    const double minimum = readEditorNumber(fields.minimum).value_or(0.0);
    const double unitCost = readEditorNumber(fields.unitCost).value_or(0.0);
    const QString name = fields.name.trimmed();
    const QString ral = fields.ral.trimmed();
    // Checked before the unreadable quantity, so a form that also lacks a name or colour stays
    // silently incomplete instead of being refused.
    if (name.isEmpty() || ral.isEmpty() || minimum < 0 || (quantity && *quantity < 0))
        return result;
    if (!quantity) {
        result.outcome = PaintEditorSave::Outcome::refused;
        result.refusal = invalidQuantityText;
        return result;
    }

    // The card is built anew, not copied from `edited`, so a field added to the card must be set
    // here as well.
    Powder& powder = result.powder;
    powder.id = edited ? edited->id : newId;
    powder.name = name;
    powder.ralColor = ral;
    powder.finish = fields.finish.trimmed();
    powder.quantityKg = edited ? edited->quantityKg : *quantity;
    powder.minimumKg = minimum;
    powder.unitCost = unitCost;
    powder.isPrimer = fields.isPrimer;
    powder.category = fields.category;
    if (!fields.supplierId.isEmpty())
        powder.supplierId = fields.supplierId;
    powder.sampleImageBase64 = fields.sampleBase64;
    // The field showed the card's quantity as a text that reads back exactly, so an untouched field books nothing.
    if (edited && *quantity != edited->quantityKg) {
        // With 25 kg on the card, typing "27,5" books +2.5 as "correction" and typing "20" books
        // -5 as "loss"; the card itself keeps 25.
        result.stockChangeKg = *quantity - edited->quantityKg;
        result.stockChangeKind = correctionKind(result.stockChangeKg);
    }
    result.outcome = PaintEditorSave::Outcome::save;
    return result;
}

} // namespace tinctoria
