// The production data as files the member keeps: the full JSON copy of the records held on this device and the CSV
// summary of the batches.
#include "store/ProductionExport.h"
#include "store/ProductionStore.h"

#include "base/JsonText.h"
#include "records/ProductionFields.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace tinctoria {

// Turns one value into a quoted CSV cell. The formula check runs on the raw text, before the
// quotes are added, because afterwards the first character would be a quote and the pattern could
// not match. The text =1+2 leaves as "'=1+2".
QString productionCsvCell(const Json& value)
{
    // Without the multiline option ^ matches only at the very start of the text, so an = after a
    // line break inside the cell is left alone.
    static const QRegularExpression formula(QStringLiteral("^[=+\\-@\\t\\r]"));
    QString text = json::textForm(value);
    if (formula.match(text).hasMatch())
        text.prepend(QLatin1Char('\''));
    // A quote inside the text is doubled so that it does not end the cell: a"b becomes "a""b".
    // Semicolons and line breaks need no escape inside the outer quotes.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString productionCsvNumber(double value) { return json::textForm(Json(value)); }

QString ProductionStore::exportJson(const Instant& now) const
{
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    // Read once before the loop, so one answer about the cost right covers the whole file.
    const bool costs = canSeeCosts();
    std::string text;
    json::JsonText out(text);
    out.openMap();
    out.key("companyId");
    out.value(json::value(company));
    out.key("exportedAt");
    out.value(json::value(now.toUtc().toIso()));
    out.key("records");
    out.openList();
    for (const ProductionRecord& record : m_block.records) {
        // Without the cost right these records are left out whole, and nothing in the file marks
        // the gap.
        if (record.kind() == u"cost" && !costs)
            continue;
        record.writeJson(out);
    }
    out.closeList();
    out.closeMap();
    return QString::fromStdString(text);
}

QString ProductionStore::exportBatchesCsv() const
{
    // The order of the titles must match the order of the cells: the first six belong to the cells
    // listed when a row is created, the other eight to the keys in numbers. A column added to one
    // place has to be added to the other at the same position.
    static const char* const titles[] = {"Partia", "Zlecenie",   "Stanowisko",      "Etap",    "Sztuki",
                                         "Termin", "Plan minut", "Wykonanie minut", "Plan kg", "Wykonanie kg",
                                         "Dobre",  "Poprawki",   "Braki",           "Wydane"};
    static const char* const numbers[] = {"plannedMinutes", "actualMinutes", "plannedPowderKg", "actualPowderKg",
                                          "goodQty",        "reworkQty",     "scrapQty",        "releasedQty"};
    // Built once so that each batch finds its order number by id without a search through the
    // orders. For a repeated id the first order wins; an unknown id gives an empty cell.
    QHash<QString, QString> orderNumbers;
    if (m_context.orders) {
        for (const Order& order : m_context.orders()) {
            if (!orderNumbers.contains(order.id))
                orderNumbers.insert(order.id, order.number);
        }
    }
    const auto cell = [](const QString& text) { return productionCsvCell(json::value(text)); };
    QStringList rows;
    QStringList header;
    for (const char* title : titles)
        header.append(cell(QString::fromUtf8(title)));
    rows.append(header.join(QLatin1Char(';')));
    for (const ProductionRecord& batch : recordsOfKind(QStringLiteral("batch"))) {
        const QString stage = batch.text("status");
        const QString stageLabel = batchStageLabel(stage);
        // A batch whose station is not among the records still gets its row, with the station cell
        // empty.
        const std::optional<ProductionRecord> station = recordById(batch.text("resourceId"));
        QStringList row = {cell(batch.text("code")), cell(orderNumbers.value(batch.text("orderId"))),
                           cell(station ? station->text("name") : QString()),
                           // An unknown stage has no label: its cell stays empty.
                           cell(stageLabel == stage ? QString() : stageLabel),
                           cell(productionCsvNumber(batch.number("quantity"))), cell(batch.text("plannedStart"))};
        for (const char* key : numbers)
            row.append(cell(productionCsvNumber(batch.number(key))));
        rows.append(row.join(QLatin1Char(';')));
    }
    // The byte order mark in front lets spreadsheet programs recognise the text as Unicode. Rows
    // are joined with CRLF, with none after the last; without batches only the header is left.
    return QChar(0xFEFF) + rows.join(QStringLiteral("\r\n"));
}

} // namespace tinctoria
