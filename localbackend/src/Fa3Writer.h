#pragma once

#include "KsefDocumentRefusal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>

namespace tinctoria::localbackend {

// What the FA(3) writer turns into an e-invoice.
struct Fa3Source {
    // The issued sales document as the device stored it (sales_invoices.payload).
    nlohmann::ordered_json invoice;
    // When the e-invoice is made (DataWytworzeniaFa); written in UTC.
    QDateTime createdAt;
    // KSeF numbers of the documents this one refers to, by document id: a corrected document, settled advance
    // invoices. A document without one is named by its own number alone.
    std::map<QString, QString> ksefNumbers;
};

// The structured e-invoice of the national system (schema FA (3), version 1-0E), in its default namespace without
// prefixes: the seller and buyer, the sums per VAT rate (in PLN too for a foreign currency), the annotations (split
// payment, exemption basis), the kind (VAT, ZAL, ROZ, KOR, KOR_ZAL, KOR_ROZ) with the corrected document of a
// correction, the lines and the payment terms. Every amount is reckoned here from the document's lines.
//
// Throws KsefDocumentRefusal for a document KSeF would not take: a proforma, a draft, a seller without a ten-digit
// NIP, name or address, exempt lines without their basis, a correction without the corrected document's number and
// date, or a text beyond the schema's lengths.
QByteArray writeFa3(const Fa3Source& source);

// The FA(3) namespace, also the one every e-invoice of the stand-in's archive carries.
inline constexpr const char* fa3Namespace = "http://crd.gov.pl/wzor/2025/06/25/13775/";

// The ten digits of a tax number as typed ("526-025-09-95" gives "5260250995"), or empty when it holds another count.
QString tenDigitNip(const QString& typed);

} // namespace tinctoria::localbackend
