#pragma once
// The bank statement of incoming payments the owner imports: "id;data;kwota;tytul", PLN only.

#include "records/PickedFile.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tinctoria {

// One transfer of the statement.
struct SalesBankTransfer {
    // The bank's permanent operation id.
    QString id;
    // Booking day, "yyyy-MM-dd".
    QString date;
    QString title;
    // Grosze, at least 1.
    qint64 amount = 0;

    bool operator==(const SalesBankTransfer&) const = default;
};

// The largest statement read, in UTF-8 bytes, and the most transfers taken at once.
inline constexpr qsizetype maxSalesBankCsvBytes = 2'000'000;
inline constexpr qsizetype maxSalesBankTransfers = 1000;

// The transfers of the statement in file order; a file with the header alone gives none. Anything else refuses
// the whole file with StateError and the text to show.
QList<SalesBankTransfer> importSalesBankCsv(const QString& text);

// The statement the owner picked: refused over maxSalesBankCsvBytes before it is read, then decoded as strict
// UTF-8 (malformed bytes throw FormatError) and parsed.
QList<SalesBankTransfer> readSalesBankFile(const PickedFile& file);

} // namespace tinctoria
