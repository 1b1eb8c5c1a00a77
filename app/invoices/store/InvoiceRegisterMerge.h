#pragma once

#include "invoices/model/Invoice.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct InvoiceRegisterMerge {
    QList<Invoice> documents; // the register after the load, in the server's order, local-only documents after
    QList<Invoice> conflicts; // local drafts that lost to the server's version, for the conflict file
    std::optional<QString> notice;
};

// The register after a load: the server's documents in its order, with the local copies that still wait for it in
// their place, local-only documents appended. `resent` holds the documents whose journaled operation this load sent
// again, by id, with the document the backend answered (none when the answer was not one).
//
// A draft saved twice without a connection sent only its first version with the journal; when the server still
// holds that version, the newer local copy stays waiting on top of it instead of being dropped.
InvoiceRegisterMerge mergeInvoiceRegister(const QList<Invoice>& local, const QList<Invoice>& server,
                                          const QHash<QString, std::optional<Invoice>>& resent);

} // namespace tinctoria
