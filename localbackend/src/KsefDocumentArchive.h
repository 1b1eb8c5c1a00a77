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
// documents here directly; the reading of a document's metadata is the SQL function ksef.file_document, so the
// demo's script files documents the same way.
class KsefDocumentArchive {
public:
    struct Filed {
        QString sellerCompanyId; // empty: not sent by a company of this backend
        QString invoiceId;       // the sales document it was sent from, or empty
        std::optional<QDateTime> permanentStorageAt;
    };

    // Files the FA invoice; its metadata row as the purchases query answers it, or none (and nothing filed) for a
    // document the archive refuses: too large, with a type declaration, not parsing or missing a key field.
    static std::optional<nlohmann::ordered_json> file(Database& database, const QByteArray& xml, const Filed& filed);

    // The tax number a company receives invoices under (ksef.company_nip).
    static QString companyNip(Database& database, const QString& companyId);
};

} // namespace tinctoria::localbackend
