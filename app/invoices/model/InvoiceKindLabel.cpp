/*
 * Maps a document kind to its Polish label by exact, case-sensitive comparison; an unknown or
 * empty kind gets the general invoice label and no error.
 */
#include "invoices/model/InvoiceKindLabel.h"

namespace tinctoria {

QString invoiceKindLabel(const QString& kind)
{
    if (kind == u"proforma")
        return QStringLiteral("Proforma");
    if (kind == u"correction")
        return QStringLiteral("Faktura korygująca");
    if (kind == u"advance")
        return QStringLiteral("Faktura zaliczkowa");
    if (kind == u"final")
        return QStringLiteral("Faktura końcowa");
    return QStringLiteral("Faktura VAT");
}

} // namespace tinctoria
