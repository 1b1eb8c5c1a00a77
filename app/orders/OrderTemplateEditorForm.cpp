/*
 * Converts both ways between an order template and the text fields of its editor. fromTemplate()
 * fills the form, setWheels(), addRow() and removeRow() change it during editing, and build()
 * reads the text back into a template. Typed text stays as it is until build(), which stops at the
 * first problem and returns its message instead of a template. The id is settled in fromTemplate()
 * and passed on unchanged by build(), so building one form twice yields the same id.
 */
#include "orders/OrderTemplateEditorForm.h"

#include "base/Errors.h"
#include "orders/OrderTemplateChoices.h"

namespace tinctoria {

namespace {

// Areas are written as plain decimal numbers; a template without an area leaves the field empty.
QString areaText(double areaM2) { return areaM2 == 0.0 ? QString() : QString::number(areaM2, 'g', 15); }

// The whole trimmed text must be an integer: " 4 " gives 4, while "", "4.5" and "4 szt" give none.
// The sign is not checked here, so "-3" comes back as -3.
std::optional<qint64> integerOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

OrderTemplateEditorForm OrderTemplateEditorForm::fromTemplate(const std::optional<OrderTemplate>& given,
                                                              const std::function<QString()>& newId)
{
    OrderTemplateEditorForm form;
    if (!given) {
        form.id = newId();
        form.rows = {TemplateItemFields{}};
        return form;
    }
    form.id = isBuiltInOrderTemplate(*given) || given->id.isEmpty() ? newId() : given->id;
    form.name = given->name;
    for (const OrderItem& item : given->items)
        form.rows.append({item.name, QString::number(item.quantity), areaText(item.areaM2)});
    // removeRow() never goes below one row; this keeps the same rule for a template without items,
    // which opens with one blank row.
    if (form.rows.isEmpty())
        form.rows = {TemplateItemFields{}};
    form.wheels = given->wheels;
    form.stripping = given->stripping;
    form.cnc = given->cnc;
    form.sandblasting = given->sandblasting;
    form.preparation = given->preparation;
    form.primer = given->primer;
    form.topcoat = given->topcoat;
    form.clearcoat = given->clearcoat;
    form.paintingMode = given->paintingMode;
    form.primerMode = given->primerMode;
    form.clearcoatMode = given->clearcoatMode;
    form.sandblastingMode = given->sandblastingMode;
    form.preparationMode = given->preparationMode;
    form.dueDays = QString::number(given->dueDays);
    return form;
}

void OrderTemplateEditorForm::setWheels(bool on)
{
    wheels = on;
    if (on) {
        paintingMode = QStringLiteral("item");
        return;
    }
    // Leaving rims also clears stripping and turning, which would otherwise stay switched on in a
    // template that is not for rims.
    paintingMode = QStringLiteral("m2");
    stripping = false;
    cnc = false;
    topcoat = true;
}

void OrderTemplateEditorForm::addRow()
{
    if (canAddRow())
        rows.append(TemplateItemFields{});
}

void OrderTemplateEditorForm::removeRow(qsizetype index)
{
    if (canRemoveRow() && index >= 0 && index < rows.size())
        rows.removeAt(index);
}

OrderTemplateEditorForm::Built OrderTemplateEditorForm::build() const
{
    const std::optional<qint64> days = integerOf(dueDays);
    if (!days)
        return {std::nullopt, QStringLiteral("Podaj liczbę dni.")};

    QList<OrderItem> items;
    for (const TemplateItemFields& row : rows) {
        const std::optional<qint64> quantity = integerOf(row.quantity);
        double areaM2 = 0.0;
        bool areaOk = true;
        const QString area = row.area.trimmed();
        // For rims the area text is not read at all, so leftover text there cannot block saving
        // and the area becomes 0. Otherwise "1,25" and "1.25" both read as 1.25.
        if (!wheels && !area.isEmpty())
            areaM2 = QString(area).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&areaOk);
        if (!quantity || !areaOk)
            return {std::nullopt, QStringLiteral("Sprawdź ilość i powierzchnię pozycji.")};
        OrderItem item;
        item.name = row.name.trimmed();
        item.quantity = *quantity;
        item.areaM2 = areaM2;
        items.append(item);
    }

    OrderTemplate built;
    built.id = id;
    built.name = name.trimmed();
    built.items = items;
    built.wheels = wheels;
    built.stripping = stripping;
    built.cnc = cnc;
    built.sandblasting = sandblasting;
    built.preparation = preparation;
    built.primer = primer;
    built.topcoat = topcoat;
    built.clearcoat = clearcoat;
    const QString item = QStringLiteral("item");
    // setWheels() changes just the painting mode, so the primer and clear coat modes may still say
    // "m2" here; for rims all three are forced to per piece or per item, whatever the form holds.
    built.paintingMode = wheels ? item : paintingMode;
    built.primerMode = wheels ? item : primerMode;
    built.clearcoatMode = wheels ? item : clearcoatMode;
    built.sandblastingMode = sandblastingMode;
    built.preparationMode = preparationMode;
    built.dueDays = *days;
    built.archived = false;
    try {
        // A FormatError from the template's own check becomes the message in the result, so the
        // caller handles it like the problems found above.
        built.validate();
    } catch (const FormatError& error) {
        return {std::nullopt, error.message()};
    }
    return {built, QString()};
}

} // namespace tinctoria
