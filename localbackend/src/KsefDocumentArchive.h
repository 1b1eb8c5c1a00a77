#pragma once

#include "Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria::localbackend {

// The stand-in's store of e-invoices filed with KSeF (table ksef.documents): what a company sends lands here under
// a new KSeF number, and the buyer's tax number finds it among its received invoices. Tests and the demo put FA(3)
// documents here directly.
class KsefDocumentArchive {
public:
    // The largest document taken, as KSeF takes no more either.
    static constexpr qsizetype maxXmlBytes = 2'000'000;

    struct Filed {
        QString sellerCompanyId; // empty: not sent by a company of this backend
        QString invoiceId;       // the sales document it was sent from, or empty
        std::optional<QDateTime> permanentStorageAt;
    };

    // Reads the metadata of an FA invoice (P_1, P_2, KodWaluty, P_15, the seller's name and NIP, the buyer's NIP,
    // the net and VAT sums of P_13_* and P_14_*) and files it under a new number; gives the metadata row as the
    // purchases query answers it. A document that is too large, has a type declaration, does not parse or misses
    // one of those fields gives none and files nothing.
    static std::optional<nlohmann::ordered_json> file(Database& database, const QByteArray& xml, const Filed& filed);

    // The metadata row of a stored document as the purchases query answers it.
    static nlohmann::ordered_json rowOf(const QSqlQuery& query);
    // The columns rowOf reads, in its order, for "select <columns> from ksef.documents …".
    static QString rowColumns();
    // The buyer tax number of a company as the client takes it: the invoice settings' "sellerNip" (digits only)
    // when it is not blank, else the company's tax_id (digits only).
    static QString companyNip(Database& database, const QString& companyId);
};

} // namespace tinctoria::localbackend
