#pragma once
// What the accountant's period package holds, decided without the network or a screen: which sales documents and
// received invoices a period takes, the preview's lines, the manifest and read-me, the archive's file name, and how
// an answer of the receipt and filed-XML downloads becomes an entry and a status text.

#include "base/Instant.h"
#include "base/Json.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "invoices/model/Invoice.h"
#include "register/DateRange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

inline constexpr qsizetype maxPackageSalesDocuments = 200;
inline constexpr qint64 maxPackageBytesAfterSales = 40'000'000;
inline constexpr qint64 maxPackageBytes = 80'000'000;
// A downloaded receipt or XML is used only when its body is shorter than this.
inline constexpr qsizetype maxKsefFileBytes = 2'000'000;

// The issued documents other than proformas whose issue date lies in the period (compared as "yyyy-MM-dd" texts),
// in register order.
QList<Invoice> salesDocumentsOfPeriod(const QList<Invoice>& documents, const DateRange& period);
// The received-invoice metadata rows whose "issueDate" (a missing one as the empty text) lies in the period.
QList<PurchaseInvoiceMeta> purchasesOfPeriod(const QList<PurchaseInvoiceMeta>& rows, const DateRange& period);

// "Sprzedaż · <number> · <gross>", the gross formatted in the document's currency.
QString salesPreviewLine(const Invoice& document);
// "Zakup · <invoiceNumber> · <grossAmount> <currency>" from the row's metadata.
QString purchasePreviewLine(const PurchaseInvoiceMeta& row);

// One answer of the receipt ("/upo") or filed-XML ("/xml") download.
struct KsefFileAnswer {
    int status = 0;
    QByteArray body;
};

enum class KsefFileKind { Receipt, FiledXml };

// What the package takes from an answer: the entry's bytes when the file was obtained, and the manifest's status.
struct KsefFileOutcome {
    std::optional<QByteArray> entry;
    QString status;

    bool operator==(const KsefFileOutcome&) const = default;
};

// A 200 answer shorter than 2,000,000 bytes must be strict UTF-8 XML without type declarations or entities, rooted
// (by its local name) in "Potwierdzenie" for a receipt and "Faktura" for a filed XML; otherwise the run stops with
// StateError "Usługa nie zwróciła prawidłowego UPO." or "Nieprawidłowy archiwalny XML."; text that is not UTF-8 or
// not XML throws FormatError. Any other answer only changes the status: "UPO niedostępne (HTTP <status>)" or
// "brak zarchiwizowanego XML produkcyjnego KSeF".
KsefFileOutcome readKsefFile(KsefFileKind kind, const KsefFileAnswer& answer);
// The statuses of a document when no session could ask for its files.
QString receiptStatusWithoutSession();
QString filedXmlStatusWithoutSession();

// One object of the manifest's "documents".
Json manifestDocument(const QString& pdfEntry, const QString& number, const QString& receiptStatus,
                      const QString& xmlStatus);
// {"environment": "PROD", "documents": [...]}, written without indentation.
QByteArray manifestBytes(const QList<Json>& documents);
QByteArray readMeBytes();

// "ksiegowosc_<start>_<end>_<microseconds since 1970>.zip".
QString packageFileName(const DateRange& period, const Instant& now);
// "/companies/<company>/invoices/<document>/upo" or ".../xml", each id percent-encoded.
QString ksefFilePath(const QString& companyId, const QString& documentId, KsefFileKind kind);

} // namespace tinctoria
