#pragma once
// The check of an acceptance receipt (UPO) before it is saved: the bytes must really be the receipt of the document
// whose KSeF number the status reported.

#include <QByteArray>
#include <QString>

namespace tinctoria {

// The four fields a receipt is identified by, each the element's text content as written (not trimmed).
struct UpoSummary {
    QString ksefNumber;    // NumerKSeFDokumentu
    QString invoiceNumber; // NumerFaktury
    QString acceptedAt;    // DataNadaniaNumeruKSeF
    QString recipient;     // NazwaPodmiotuPrzyjmujacego

    bool operator==(const UpoSummary&) const = default;
};

// The largest receipt read; the size is checked on the bytes before anything else.
inline constexpr qsizetype maxUpoBytes = 2'000'000;

// Reads the receipt against the expected KSeF number. Refusals carry their Polish text (StateError): "Nieprawidłowy
// dokument UPO." (too large, or no expected number), "Nieobsługiwany dokument UPO." (a type declaration or an entity
// declaration in any letter case, refused before the parser sees the text), "Nieprawidłowa zawartość UPO." (one of
// the four elements missing or repeated; names are compared as written, prefix included) and "UPO dotyczy innego
// numeru KSeF.". Bytes that are not UTF-8 or not well-formed XML throw FormatError.
UpoSummary parseUpo(const QByteArray& bytes, const QString& expectedKsefNumber);

} // namespace tinctoria
