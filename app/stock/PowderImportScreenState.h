#pragma once
// What the catalogue import screen holds between redraws, without widgets: the loaded table and the choices on it,
// the options, the rows frozen by a started import and what the server confirmed of them.

#include "stock/PowderImportFile.h"
#include "stock/PowderImportRules.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tinctoria {

class AppStore;

// The rows shown and saved, or the message of a mapping that cannot be imported.
struct PowderImportRows {
    QList<PowderImportRow> rows;
    std::optional<QString> failure;
};

class PowderImportScreenState {
public:
    std::optional<SpreadsheetWorkbook> table;
    int sheetIndex = 0;
    int headerRow = 0;
    ImportColumnMapping mapping;
    PowderImportOptions options;
    bool skipInvalidRows = false;
    ImportSeparatorChoice separator;
    bool busy = false;
    std::optional<QString> message;
    std::optional<QList<PowderImportRow>> frozenRows;
    QSet<QString> confirmedIds;
    int newConfirmed = 0;
    int existingConfirmed = 0;
    // The company the screen was opened for: it forms the ids and guards against a change of company.
    QString companyId;

    // A new table: its first sheet and row, the columns detected anew, nothing frozen or confirmed.
    void loadTable(SpreadsheetWorkbook workbook);
    void chooseSheet(int index);
    void chooseHeaderRow(int index);
    // None: the field is not imported.
    void mapField(ImportField field, std::optional<int> column);
    // "Nowy import": back to no table, keeping the options and the separator.
    void reset();

    const SpreadsheetSheet* sheet() const;
    // The frozen rows, or those computed afresh from the table, the choices and the store's catalogue.
    PowderImportRows rows(const AppStore& store) const;
    // The member may import into the company the screen was opened for.
    bool hasAccess(const AppStore& store) const;
    // The import button's state: not busy, something to save, and no errors unless they are to be skipped.
    bool canStartImport(const PowderImportCounts& counts) const;

    // The distinct supplier texts (as written) of the rows to save that name no known paint supplier.
    static QStringList newSupplierNames(const QList<PowderImportRow>& toSave, const QList<PaintSupplier>& suppliers);
    // The confirmation text before saving.
    static QString confirmationText(int toSave, int newSuppliers, int errors);
    // The preview's three lines of a row.
    QStringList previewLines(const PowderImportRow& row) const;
};

// The failure of one row as the screen reports it, with the way on.
QString powderImportStopText(int sourceRow, const QString& failure);

} // namespace tinctoria
