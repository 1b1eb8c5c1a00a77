/*
 * Looks up the sales document that a request path names and answers questions about its standing
 * with KSeF. Queries bind the company id from the context, which keeps another company's rows out
 * of reach.
 */
#include "KsefSalesDocument.h"

namespace tinctoria::localbackend {

using Json = nlohmann::ordered_json;

std::optional<Json> KsefSalesDocument::find(KsefRouteContext& context)
{
    const QString id = idOf(context);
    // Checked before the query, because text that is no uuid would make the ::uuid cast fail in
    // the database instead of giving "not found".
    if (!isKsefUuid(id))
        return std::nullopt;
    const std::optional<QString> payload = context.database.scalar(
        QStringLiteral("select payload::text from public.sales_invoices where id = ?::uuid and company_id = ?::uuid"),
        {id, context.companyId});
    if (!payload)
        return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which is no object and so ends as
    // none.
    Json document = Json::parse(payload->toStdString(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    return document;
}

HttpResponse KsefSalesDocument::notFound()
{
    return ksefRefusal(404, QStringLiteral("Nie znaleziono dokumentu w rejestrze lakierni."));
}

HttpResponse KsefSalesDocument::wrongMethod() { return ksefRefusal(405, QStringLiteral("Nieobsługiwana metoda.")); }

Json KsefSalesDocument::status(KsefRouteContext& context, bool advance)
{
    // The id is cast without a check here, so call find() first.
    return context.database.json(QStringLiteral("select ksef.invoice_status(?::uuid, ?::uuid, ?)"),
                                 {context.companyId, idOf(context), advance});
}

std::map<QString, QString> KsefSalesDocument::ksefNumbers(KsefRouteContext& context)
{
    std::map<QString, QString> numbers;
    QSqlQuery& rows =
        context.database.exec(QStringLiteral("select invoice_id::text, ksef_number from ksef.sent_invoices "
                                             "where company_id = ?::uuid and ksef_number is not null"),
                              {context.companyId});
    while (rows.next())
        numbers[rows.value(0).toString()] = rows.value(1).toString();
    return numbers;
}

bool KsefSalesDocument::isSendable(const Json& document)
{
    // A missing state counts as not issued, while a missing kind passes: {"state":"issued"} alone
    // is sendable.
    return document.value("state", std::string()) == "issued" && document.value("kind", std::string()) != "proforma";
}

} // namespace tinctoria::localbackend
