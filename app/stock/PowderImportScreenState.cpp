/*
 * Turns a loaded workbook and the choices made on it into the rows the import screen previews and
 * saves. Loading a table, choosing a sheet and choosing a header row each detect the columns again
 * and replace the whole mapping, so columns set through mapField must come after them. Until
 * frozenRows is set, rows parses the sheet anew on each call and nothing is cached. Once it is
 * set, the choices no longer affect the result. confirmedIds changes only the wording of the
 * preview here.
 */
#include "stock/PowderImportScreenState.h"

#include "base/Errors.h"
#include "store/AppStore.h"

namespace tinctoria {

namespace {

// A number as the preview writes it: plain decimals with a point, a whole number with one zero (25 → 25.0).
QString importPreviewNumber(double value)
{
    // Format 'f' with 4 gives four decimals, so 12.5 starts as "12.5000" and is cut to "12.5",
    // while 25 starts as "25.0000" and the ".0" check stops the loop at "25.0".
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

} // namespace

void PowderImportScreenState::loadTable(SpreadsheetWorkbook workbook)
{
    // The table and both indexes must be set before the mapping, because sheet() reads them. A
    // workbook without sheets, or with an empty first sheet, gets an empty mapping. The options,
    // the separator and the message stay as they were.
    table = std::move(workbook);
    sheetIndex = 0;
    headerRow = 0;
    frozenRows.reset();
    confirmedIds.clear();
    newConfirmed = 0;
    existingConfirmed = 0;
    mapping = sheet() && !sheet()->rows.isEmpty() ? detectImportColumns(sheet()->rows.first()) : ImportColumnMapping();
}

void PowderImportScreenState::chooseSheet(int index)
{
    if (!table || index < 0 || index >= table->sheets.size())
        return;
    // The old header row index belonged to the previous sheet, so it returns to the first row
    // before the columns are detected there.
    sheetIndex = index;
    headerRow = 0;
    mapping = detectImportColumns(sheet()->rows.first());
}

void PowderImportScreenState::chooseHeaderRow(int index)
{
    const SpreadsheetSheet* current = sheet();
    if (!current || index < 0 || index >= current->rows.size())
        return;
    headerRow = index;
    mapping = detectImportColumns(current->rows.at(index));
}

void PowderImportScreenState::mapField(ImportField field, std::optional<int> column)
{
    if (column)
        mapping.insert(field, *column);
    else
        mapping.remove(field);
}

void PowderImportScreenState::reset()
{
    table.reset();
    sheetIndex = 0;
    headerRow = 0;
    mapping.clear();
    frozenRows.reset();
    confirmedIds.clear();
    newConfirmed = 0;
    existingConfirmed = 0;
    // The message is cleared here but not by loadTable. skipInvalidRows, busy and companyId are
    // also left alone.
    message.reset();
}

const SpreadsheetSheet* PowderImportScreenState::sheet() const
{
    if (!table || sheetIndex < 0 || sheetIndex >= table->sheets.size())
        return nullptr;
    // The pointer leads into the table held by this object, so it must not be kept across
    // loadTable or reset.
    return &table->sheets.at(sheetIndex);
}

PowderImportRows PowderImportScreenState::rows(const AppStore& store) const
{
    // Frozen rows come before everything else, so a started import keeps its list even when the
    // store's catalogue, the mapping or the options change meanwhile.
    if (frozenRows)
        return PowderImportRows{*frozenRows, std::nullopt};
    const SpreadsheetSheet* current = sheet();
    if (!current)
        return {};
    PowderImportInput input;
    input.mapping = mapping;
    input.options = options;
    // The scope takes the screen's own companyId, while the powders and suppliers below come from
    // the store's current data. The two describe the same company only while hasAccess holds.
    input.scope = powderImportScope(store.backendBaseUrl(), companyId);
    input.powders = store.data().powders;
    input.suppliers = store.data().paintSuppliers;
    try {
        return PowderImportRows{parsePowderImportRows(*current, headerRow, input), std::nullopt};
    } catch (const StateError& failure) {
        // Only a StateError becomes a message with no rows; other exceptions go on to the caller.
        return PowderImportRows{{}, failure.message()};
    }
}

bool PowderImportScreenState::hasAccess(const AppStore& store) const
{
    // The empty check comes first because an unset companyId would otherwise equal an empty one in
    // the store.
    return !companyId.isEmpty() && store.data().companyId == companyId && store.canAccessStocktake();
}

bool PowderImportScreenState::canStartImport(const PowderImportCounts& counts) const
{
    // With 12 rows to save and 2 errors the button works only when skipInvalidRows is set; with
    // nothing to save it stays off either way.
    return !busy && counts.toSave > 0 && (counts.errors == 0 || skipInvalidRows);
}

QStringList PowderImportScreenState::newSupplierNames(const QList<PowderImportRow>& toSave,
                                                      const QList<PaintSupplier>& suppliers)
{
    // Known suppliers are compared by normalised text, but repeats among the new names by the text
    // as written. Two unknown spellings that normalise alike are therefore both listed.
    QSet<QString> known;
    for (const PaintSupplier& supplier : suppliers)
        known.insert(normalizeImportText(supplier.name));
    QStringList names;
    for (const PowderImportRow& row : toSave) {
        if (!row.supplierName.isEmpty() && !known.contains(normalizeImportText(row.supplierName))
            && !names.contains(row.supplierName))
            names.append(row.supplierName);
    }
    return names;
}

QString PowderImportScreenState::confirmationText(int toSave, int newSuppliers, int errors)
{
    return QStringLiteral("Do zapisania: ") + QString::number(toSave) + QStringLiteral(" farb.\nNowe nazwy dostawców: ")
           + QString::number(newSuppliers) + QStringLiteral(".\nBłędne wiersze do pominięcia: ")
           + QString::number(errors)
           + QStringLiteral(".\n\nIlości zostaną zapisane jako stany początkowe nowych kartotek. Istniejące farby nie "
                            "zostaną nadpisane. To nie jest rejestracja dostawy.");
}

QStringList PowderImportScreenState::previewLines(const PowderImportRow& row) const
{
    const Powder& powder = row.powder;
    QString status;
    // Problems win over the duplicate mark, and that wins over a confirmed id. Several problems
    // are joined with line breaks inside one list element, so the result keeps three elements.
    if (row.hasProblems())
        status = row.problems.join(QLatin1Char('\n'));
    else if (!row.duplicate)
        status = confirmedIds.contains(powder.id) ? QStringLiteral("Potwierdzono zapis") : QStringLiteral("Nowa farba");
    else
        status = QStringLiteral("Duplikat — pominiemy bez zmiany stanu");
    return {QStringLiteral("Wiersz ") + QString::number(row.sourceRow) + QStringLiteral(" · ") + powder.name, status,
            powder.ralColor + QStringLiteral(" · ") + powder.finish + QStringLiteral(" · ")
                + (powder.isPrimer ? QStringLiteral("Podkład") : QStringLiteral("Nawierzchniowa")) + QLatin1Char('\n')
                + importPreviewNumber(powder.quantityKg) + QStringLiteral(" kg · ")
                + importPreviewNumber(powder.unitCost) + QStringLiteral(" zł/kg · ") + row.supplierName};
}

QString powderImportStopText(int sourceRow, const QString& failure)
{
    return QStringLiteral("Zatrzymano na wierszu ") + QString::number(sourceRow) + QStringLiteral(". ") + failure
           + QStringLiteral("\nMożesz ponowić import. Zapisane farby nie zostaną dodane ponownie.");
}

} // namespace tinctoria
