/*
 * Builds the acceptance receipt on request from two stored rows: the submission, which holds the
 * times and the XML as sent, and the archived document, which holds the seller, number and issue
 * date. The two are joined by KSeF number, and the result is handed to the receipt writer.
 */
#include "KsefInvoiceUpoRoute.h"

#include "KsefSalesDocument.h"
#include "UpoWriter.h"

#include <QDateTime>

namespace tinctoria::localbackend {

HttpResponse KsefInvoiceUpoRoute::handle(KsefRouteContext& context)
{
    if (context.request.method != "GET")
        return KsefSalesDocument::wrongMethod();
    if (!KsefSalesDocument::find(context))
        return KsefSalesDocument::notFound();
    // The times are formatted in UTC with milliseconds and a "Z", so that fromString with
    // Qt::ISODateWithMs below reads them back as the same instants.
    QSqlQuery& row = context.database.exec(
        QStringLiteral("select d.seller_nip, d.ksef_number, d.invoice_number, to_char(d.issue_date, 'YYYY-MM-DD'), "
                       "to_char(s.sent_at at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), "
                       "to_char(s.numbered_at at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), s.xml "
                       "from ksef.sent_invoices s join ksef.documents d on d.ksef_number = s.ksef_number "
                       "where s.company_id = ?::uuid and s.invoice_id = ?::uuid and s.state = 'accepted'"),
        {context.companyId, KsefSalesDocument::idOf(context)});
    // No row covers a document never sent, one still in progress and a rejected one alike.
    if (!row.next())
        return ksefRefusal(404, QStringLiteral("UPO będzie dostępne po przyjęciu dokumentu przez KSeF."));
    UpoSource source;
    source.sellerNip = row.value(0).toString();
    source.ksefNumber = row.value(1).toString();
    source.invoiceNumber = row.value(2).toString();
    source.issueDate = row.value(3).toString();
    source.sentAt = QDateTime::fromString(row.value(4).toString(), Qt::ISODateWithMs);
    source.numberedAt = QDateTime::fromString(row.value(5).toString(), Qt::ISODateWithMs);
    source.filedXml = row.value(6).toString().toUtf8();
    // The values must be copied out before this, since a finished query has no current row to
    // read.
    row.finish();
    return ksefXmlDocument(writeUpo(source));
}

} // namespace tinctoria::localbackend
