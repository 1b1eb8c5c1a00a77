#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tinctoria::localbackend {

// What an acceptance receipt of one accepted e-invoice states.
struct UpoSource {
    QString sellerNip;
    QString ksefNumber;
    QString invoiceNumber;
    QString issueDate; // "yyyy-MM-dd"
    QDateTime sentAt;
    QDateTime numberedAt;
    // The e-invoice as it was filed; the receipt carries its SHA-256 digest.
    QByteArray filedXml;
};

// The acceptance receipt as KSeF issues it: root Potwierdzenie in the UPO v4-3 namespace without prefixes, the
// receiving party, the session and authentication references, the form code and one Dokument with the seller's NIP,
// the KSeF number, the invoice number and the dates, each element once.
QByteArray writeUpo(const UpoSource& source);

// The UPO v4-3 namespace.
inline constexpr const char* upoNamespace = "http://upo.schematy.mf.gov.pl/KSeF/v4-3";

} // namespace tinctoria::localbackend
