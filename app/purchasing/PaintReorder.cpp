/*
 * Turns paint shortages into draft purchase orders and checks the quantities typed for them. Each
 * short paint becomes an editable line whose quantity is held as text; reorderQuantityError()
 * judges that text and reorderDraft() converts it into the order. Orders still open for the same
 * paint are summed separately for a warning. The functions work on the values passed in and save
 * nothing.
 */
#include "purchasing/PaintReorder.h"

#include "documents/TrimmedDecimal.h"
#include "stock/PaintLayers.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

// Orders with any other status count as closed; the match is exact, including case.
const QStringList openStatuses = {QStringLiteral("draft"), QStringLiteral("sent"), QStringLiteral("confirmed")};

// Keeps the order of first appearance: entries for 12, 15 and 12 give 12, 15.
QStringList distinctOrderNumbers(const PaintDemandLine& line)
{
    QStringList numbers;
    for (const PaintDemandEntry& entry : line.entries) {
        if (!numbers.contains(entry.orderNumber))
            numbers.append(entry.orderNumber);
    }
    return numbers;
}

} // namespace

QList<PaintReorderLine> buildReorderLines(const QList<PaintDemandLine>& lines, const std::function<QString()>& newId)
{
    QList<PaintReorderLine> result;
    for (const PaintDemandLine& line : lines) {
        if (!line.hasShortage())
            continue;
        PaintReorderLine reorder;
        reorder.line = line;
        // The id is fixed when the line is made, so repeated drafts of one line share it and
        // openPurchaseOrders() can leave that draft out.
        reorder.draftId = newId();
        reorder.quantityText = formatGramsAsKg(line.shortageGrams().value_or(0));
        reorder.supplierId = line.powder ? line.powder->supplierId : std::nullopt;
        result.append(reorder);
    }
    return result;
}

QList<PowderPurchaseOrder> openPurchaseOrders(const QList<PowderPurchaseOrder>& orders, const QString& paintId,
                                              const QString& draftId)
{
    QList<PowderPurchaseOrder> open;
    for (const PowderPurchaseOrder& order : orders) {
        if (order.powderId == paintId && order.id != draftId && openStatuses.contains(order.status))
            open.append(order);
    }
    return open;
}

double openQuantityKg(const QList<PowderPurchaseOrder>& orders, const QString& paintId, const QString& draftId)
{
    double sum = 0;
    for (const PowderPurchaseOrder& order : openPurchaseOrders(orders, paintId, draftId))
        sum += order.quantityKg;
    return sum;
}

QString openOrdersWarning(double kg)
{
    return QStringLiteral("Otwarte szkice / zamówienia: ") + formatTrimmedDecimal(kg)
           + QStringLiteral(" kg. Sprawdź je przed ponownym zamówieniem.");
}

std::optional<double> reorderQuantityKg(const QString& text)
{
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> reorderQuantityError(const QString& text)
{
    const std::optional<double> kg = reorderQuantityKg(text);
    if (!kg || !std::isfinite(*kg) || *kg < 0.001 || *kg > 1000000)
        return QStringLiteral("Podaj ilość od 0,001 do 1 000 000 kg.");
    // Compares the value with itself rounded to three places: 1.234 passes, 1.2345 is off by about
    // 0.0005 and is refused. The small tolerance absorbs binary rounding.
    const double rounded = QString::number(*kg, 'f', 3).toDouble();
    if (std::abs(*kg - rounded) > 0.000000001)
        return QStringLiteral("Podaj ilość z dokładnością do 3 miejsc po przecinku.");
    return std::nullopt;
}

QList<PaintSupplier> offeredSuppliers(const QList<PaintSupplier>& suppliers)
{
    QList<PaintSupplier> sorted = suppliers;
    // Sorts a copy by character code, so capitals come before small letters; suppliers with equal
    // names keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PaintSupplier& a, const PaintSupplier& b) { return a.name < b.name; });
    return sorted;
}

QString reorderDraftNotes(const PaintDemandLine& line)
{
    return QStringLiteral("Z listy brakujących farb. Zlecenia: ")
           + distinctOrderNumbers(line).join(QStringLiteral(", "));
}

PowderPurchaseOrder reorderDraft(const PaintReorderLine& line, const QString& supplierId, const Instant& createdAt)
{
    PowderPurchaseOrder draft;
    draft.id = line.draftId;
    draft.supplierId = supplierId;
    draft.powderId = line.line.powder ? std::optional<QString>(line.line.powder->id) : std::nullopt;
    draft.ralColor = line.line.powder ? line.line.powder->ralColor : QString();
    draft.finish = line.line.powder ? line.line.powder->finish : QString();
    // Text that is not a number silently becomes 0 kg here, so run reorderQuantityError() on it
    // first.
    draft.quantityKg = reorderQuantityKg(line.quantityText).value_or(0.0);
    draft.createdAt = createdAt;
    draft.notes = reorderDraftNotes(line.line);
    draft.status = QStringLiteral("draft");
    return draft;
}

} // namespace tinctoria
