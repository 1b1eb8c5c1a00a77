/*
 * Turns a previewed document into a stored submission. The checks run in one transaction with the
 * insert: confirmation first, then the document, the connection, the seller and the revision, and
 * only then is the XML written and saved as a "submitted" row. That row is what the status, XML
 * and receipt routes read later, and its uniqueness is what stops a second send.
 */
#include "KsefInvoiceSendRoute.h"

#include "Fa3Writer.h"
#include "KsefDocumentArchive.h"
#include "KsefSalesDocument.h"

#include <QDateTime>

namespace tinctoria::localbackend {

HttpResponse KsefInvoiceSendRoute::handle(KsefRouteContext& context)
{
    using Json = nlohmann::ordered_json;
    if (context.request.method != "POST")
        return KsefSalesDocument::wrongMethod();
    // With exceptions turned off, malformed JSON parses to a discarded value, which is no object
    // and so ends in the 400 below.
    const Json body = Json::parse(context.request.body.toStdString(), nullptr, false);
    const auto confirmed = body.is_object() ? body.find("productionConfirmed") : Json::const_iterator();
    if (!body.is_object() || confirmed == body.end() || !confirmed->is_boolean() || !confirmed->get<bool>())
        return ksefRefusal(400, QStringLiteral("Potwierdź wysyłkę faktury do produkcyjnego KSeF."));
    // Opened before the document is read, so the checks and the insert share it; only the path
    // that reaches commit() below commits.
    Database::Transaction transaction(context.database);
    const std::optional<Json> document = KsefSalesDocument::find(context);
    if (!document)
        return KsefSalesDocument::notFound();
    if (!KsefSalesDocument::isSendable(*document))
        return ksefRefusal(409, QStringLiteral("Do KSeF trafia wystawiona faktura, nie szkic ani proforma."));
    const QString companyNip = KsefDocumentArchive::companyNip(context.database, context.companyId);
    const std::optional<QString> tokenNip = context.database.scalar(
        QStringLiteral("select token_nip from ksef.connections where company_id = ?::uuid"), {context.companyId});
    // A saved connection counts only while its token's NIP equals the company's present one, so
    // changing the company's NIP blocks sending until it is connected again.
    if (!tokenNip || *tokenNip != companyNip)
        return ksefRefusal(409, QStringLiteral("Połącz firmę z KSeF w ustawieniach faktur przed wysyłką."));
    const QString sellerNip =
        tenDigitNip(QString::fromStdString(document->value("seller", Json::object()).value("nip", std::string())));
    if (sellerNip != companyNip)
        return ksefRefusal(409, QStringLiteral("NIP sprzedawcy na fakturze różni się od NIP-u połączenia KSeF."));
    // The revision the owner saw in the preview must still be the document's.
    const auto revision = body.find("revision");
    // The preview also falls back to 0, so a document stored without a revision can still match.
    // If the preview showed 4 and the document is now at 5, the send is refused.
    const Json stored = document->value("revision", Json(0));
    if (revision == body.end() || !revision->is_number_integer() || !stored.is_number_integer()
        || revision->get<qint64>() != stored.get<qint64>())
        return ksefRefusal(409,
                           QStringLiteral("Dokument zmienił się po podglądzie. Sprawdź go ponownie przed wysyłką."));
    Fa3Source source;
    source.invoice = *document;
    source.createdAt = QDateTime::currentDateTimeUtc();
    source.ksefNumbers = KsefSalesDocument::ksefNumbers(context);
    QByteArray xml;
    try {
        // Written before the insert, so a document the writer refuses leaves no row and can be
        // sent once corrected.
        xml = writeFa3(source);
    } catch (const KsefDocumentRefusal& refusal) {
        return ksefRefusal(422, refusal.detail());
    }
    // Taken only after the checks above, so a send they refuse does not reach for it. It is stored
    // with the row, as SQL null when there is none.
    const std::optional<QString> rejection = context.controls.takeRejection();
    // Sent once: a second send of the same document finds the row of the first.
    const std::optional<QString> inserted = context.database.scalar(
        QStringLiteral("insert into ksef.sent_invoices (company_id, invoice_id, revision, state, xml, rejection) "
                       "values (?::uuid, ?::uuid, ?, 'submitted', ?, ?) on conflict do nothing returning 'sent'"),
        {context.companyId, KsefSalesDocument::idOf(context), stored.get<qint64>(), QString::fromUtf8(xml),
         rejection ? QVariant(*rejection) : QVariant(QMetaType(QMetaType::QString))});
    // On a conflict nothing is inserted and "returning" yields no row, so the missing value marks
    // a repeated send.
    if (!inserted)
        return ksefRefusal(409, QStringLiteral("Dokument został już wysłany do KSeF."));
    // Read before the commit, within the transaction that can already see the new row.
    const Json status = KsefSalesDocument::status(context, false);
    transaction.commit();
    return HttpResponse::json(200, status);
}

} // namespace tinctoria::localbackend
