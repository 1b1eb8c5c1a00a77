#pragma once

#include "documents/SpreadsheetWorkbook.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tinctoria {

// The eight fields a catalogue import fills, in the order the screen offers them.
enum class ImportField { name, ral, finish, quantity, price, minimum, primer, supplier };
inline constexpr std::array<ImportField, 8> importFields{
    ImportField::name,  ImportField::ral,     ImportField::finish, ImportField::quantity,
    ImportField::price, ImportField::minimum, ImportField::primer, ImportField::supplier};
QString importFieldLabel(ImportField field);

// Field → zero-based column of the chosen sheet; an absent field is not imported.
using ImportColumnMapping = QMap<ImportField, int>;

struct PowderImportOptions {
    bool allowMissingQuantity = false;
    bool allowMissingPrice = false;
    bool createMissingSuppliers = false;
    bool allRowsPrimer = false;

    bool operator==(const PowderImportOptions&) const = default;
};

// One non-blank data row, with the card it would become.
struct PowderImportRow {
    int sourceRow = 0;
    Powder powder;
    QString supplierName;
    QStringList problems;
    bool duplicate = false;

    bool operator==(const PowderImportRow&) const = default;
    bool hasProblems() const { return !problems.isEmpty(); }
};

enum class PowderImportRowStatus { error, duplicate, confirmed, toSave };
PowderImportRowStatus powderImportRowStatus(const PowderImportRow& row, const QSet<QString>& confirmedIds);

struct PowderImportCounts {
    int errors = 0;
    int duplicates = 0;
    int toSave = 0;
};
PowderImportCounts countPowderImportRows(const QList<PowderImportRow>& rows, const QSet<QString>& confirmedIds);

// For each field the first header cell whose normalised text is one of the field's accepted headers.
ImportColumnMapping detectImportColumns(const QList<SpreadsheetCell>& headerRow);

// The name-based id (a version 5 layout UUID over SHA-256) of a text: the same file imported into the same company
// on the same backend gets the same ids.
QString catalogImportUuid(const QString& input);

// "<canonical backend base URL>|<company id>".
QString powderImportScope(const QString& backendBaseUrl, const QString& companyId);

// Everything a parse reads besides the sheet.
struct PowderImportInput {
    ImportColumnMapping mapping;
    PowderImportOptions options;
    QString scope;
    QList<Powder> powders;
    QList<PaintSupplier> suppliers;
};

// The data rows below `headerRow`, each checked. Throws StateError for a mapping that cannot be imported at all.
QList<PowderImportRow> parsePowderImportRows(const SpreadsheetSheet& sheet, int headerRow,
                                             const PowderImportInput& input);

// The result file: every row with its status and problems, UTF-8 with a byte-order mark, ";" and CR LF.
QByteArray buildPowderImportResultCsv(const QList<PowderImportRow>& rows, const QSet<QString>& confirmedIds);
// The empty template with the headers detection matches.
QByteArray powderImportTemplateCsv();

} // namespace tinctoria
