#pragma once
// What the readable preview of a received invoice shows, read from its parsed XML alone: the header, the parties,
// the VAT summary, one card per line and the payment data. Amounts are the document's as written, never a balance.

#include "einvoicing/FaXmlInvoice.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct PurchasePreviewPair {
    QString label;
    QString value;

    bool operator==(const PurchasePreviewPair&) const = default;
};

struct PurchasePreviewLineCard {
    // "<NrWierszaFa>. <P_7>", with " · stan przed korektą" for a line before a correction.
    QString title;
    QList<PurchasePreviewPair> pairs;
};

struct PurchasePreviewContent {
    // The header card.
    QString kindTitle;
    QString number;
    // "Wystawiona: <P_1>[ · Sprzedaż: <P_6>]".
    QString issued;
    // "KSeF: <number>", or the import note of a document read from a file.
    QString source;
    // "<P_15> <KodWaluty>".
    QString amount;
    // The parties: the role, then the name, the tax number and the address, one per line.
    QString seller;
    QString buyer;
    // "Pozycje faktury · <count>", the summary fields under it and the note that follows them.
    QString linesTitle;
    QList<PurchasePreviewPair> vatSummary;
    QString linesNote;
    QList<PurchasePreviewLineCard> lines;
    // "Płatność i podsumowanie": each line only when the XML has it.
    std::optional<QString> dueDate;
    QString paymentForms;
    std::optional<QString> bankAccount;
    QString paymentStatus;
    std::optional<QString> correctedInvoice;
    std::optional<QString> correctionReason;
    // "Kwoty netto i VAT z XML": the label over the amount, the currency and the field's name.
    QList<PurchasePreviewPair> vatDetails;
};

PurchasePreviewContent purchasePreviewContent(const FaXmlInvoice& invoice, const std::optional<QString>& ksefNumber);

// "faktura-otrzymana-", the KSeF number (P_2 for a document without one) with every character but A-Z, a-z, 0-9
// and "-" turned into "_", "." and the extension.
QString purchasePreviewFileName(const FaXmlInvoice& invoice, const std::optional<QString>& ksefNumber,
                                const QString& extension);

} // namespace tinctoria
