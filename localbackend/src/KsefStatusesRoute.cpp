/*
 * Answers a bulk question about the KSeF states of a company's documents. The body is checked
 * first, then ids that are no uuid are dropped, and what remains goes to the database in a single
 * query. The environment in the answer comes from the shared controls, not from the database.
 */
#include "KsefStatusesRoute.h"

#include <QStringList>

namespace tinctoria::localbackend {

namespace {

HttpResponse badQuery() { return ksefRefusal(400, QStringLiteral("Nieprawidłowe zapytanie o statusy.")); }

} // namespace

HttpResponse KsefStatusesRoute::handle(KsefRouteContext& context)
{
    if (context.request.method != "POST")
        return ksefRefusal(405, QStringLiteral("Nieobsługiwana metoda."));
    const auto body = nlohmann::ordered_json::parse(context.request.body.toStdString(), nullptr, false);
    if (!body.is_object())
        return badQuery();
    const auto ids = body.find("invoiceIds");
    // The limit counts ids as sent, before filtering, so 100 pass and 101 are refused even if some
    // are duplicates or no uuids. An empty array is valid and gets an empty list.
    if (ids == body.end() || !ids->is_array() || ids->size() > std::size_t(maxIds))
        return badQuery();
    // Only document ids can have a state; anything else is simply not answered.
    QStringList documents;
    for (const auto& id : *ids) {
        if (!id.is_string())
            return badQuery();
        const QString text = QString::fromStdString(id.get<std::string>());
        if (isKsefUuid(text))
            documents.append(text.toLower());
    }
    nlohmann::ordered_json statuses = nlohmann::ordered_json::array();
    if (!documents.isEmpty()) {
        // The document must be the company's own, in the register as well as in the states.
        const std::optional<QString> found = context.database.scalar(
            QStringLiteral("select coalesce(json_agg(ksef.status_object(s) order by s.invoice_id), '[]'::json)::text "
                           "from public.invoice_ksef_states s join public.sales_invoices i "
                           "on i.id = s.invoice_id and i.company_id = s.company_id "
                           "where s.company_id = ?::uuid and s.invoice_id = any(?::uuid[])"),
            {context.companyId, QString(u'{' + documents.join(u',') + u'}')});
        statuses = nlohmann::ordered_json::parse(found.value_or(QStringLiteral("[]")).toStdString());
    }
    return HttpResponse::json(
        200, {{"environment", context.controls.settings().statusesEnvironment.toStdString()}, {"documents", statuses}});
}

} // namespace tinctoria::localbackend
