#pragma once
// The two files of the package of received invoices that describe the others: the manifest and the read-me.

#include "base/Instant.h"
#include "einvoicing/PurchaseInvoiceMeta.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace tinctoria {

class PurchaseInvoiceStore;

// "manifest.json", indented by two blanks, keys in this order: "environment", "buyerNip", "createdAt" (`createdAt`
// as ISO text with a final "Z"), "invoiceCount", "ksefNumbers" (in the documents' order) and "sha256" (entry name
// to digest, as given).
QByteArray purchasePackageManifest(const PurchaseInvoiceStore& store, const QList<PurchaseInvoiceMeta>& documents,
                                   const QList<std::pair<QString, QString>>& digests, const Instant& createdAt);

// "CZYTAJ.txt": what the package holds and what it does not prove, eighteen lines each ended by a line feed.
QByteArray purchasePackageReadme(const QString& environment, int documentCount);

} // namespace tinctoria
