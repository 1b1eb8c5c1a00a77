#pragma once
// A supplier's purchase invoice turned into powder deliveries: its text read from a PDF, the powder lines found in
// it, the review's editable rows and their booking into stock.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

namespace tinctoria {

class AppStore;

inline constexpr qint64 maxPurchaseInvoiceBytes = 10LL * 1024 * 1024;

struct PurchaseInvoiceText {
    QString fileName;
    QString text;
};

struct PurchaseInvoicePowderLine {
    QString name;
    QString ralColor; // "RAL " and four digits
    QString finish;   // "Drobna struktura", "Gruba struktura", "Gładka połysk" or "Gładka matowa"
    double quantityKg = 0.0;
    double unitPrice = 0.0; // zł per kg; 0 when the line gives none

    bool operator==(const PurchaseInvoicePowderLine&) const = default;
};

// One line as the review edits it: the texts of its five fields.
struct PurchaseInvoiceRowFields {
    QString name;
    QString ralColor;
    QString finish;
    QString quantity; // "25.000"
    QString price;    // "31.50"

    bool operator==(const PurchaseInvoiceRowFields&) const = default;
    static PurchaseInvoiceRowFields from(const PurchaseInvoicePowderLine& line);
};

// The text of every page with text, in page order, joined by line feeds. The document is read from memory. Throws
// FormatError for a damaged or protected file.
QString extractPdfText(const QByteArray& pdf);

// The invoice of a picked file: a PDF's text; a photo or another type is refused, and a file over 10 MB is refused
// before it is read. Throws FormatError with the text that follows "Nie udało się odczytać faktury: ".
PurchaseInvoiceText readPurchaseInvoice(const QString& fileName, qint64 length, const QByteArray& bytes);
// Whether a file of this size may be read at all.
void checkPurchaseInvoiceLength(qint64 length);

// The powder lines of the text: every line with a RAL code and a quantity in kg, in text order.
QList<PurchaseInvoicePowderLine> parsePurchaseInvoiceText(const QString& text);

// Books the reviewed rows one after another as deliveries: onto the first card of the same RAL colour and finish
// that is not a primer, or onto a new card made for the row. A row without a name, RAL colour or quantity is left
// out, as is one the store refuses. Returns how many rows were booked.
QCoro::Task<int> bookPurchaseInvoiceRows(AppStore& store, QList<PurchaseInvoiceRowFields> rows, QString supplier,
                                         QString invoiceNumber, QString fileName);

} // namespace tinctoria
