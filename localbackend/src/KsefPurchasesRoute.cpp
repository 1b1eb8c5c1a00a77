#include "KsefPurchasesRoute.h"

#include "KsefDocumentArchive.h"

#include <QDateTime>

namespace tinctoria::localbackend {

namespace {

// Keeps the offset in range: even with the largest int as page size, 100,000 pages fit in 64 bits.
constexpr qint64 lastPage = 100'000;

// A missing member and one that is not a string both read as empty, which the action, date type
// and date checks then refuse.
QString memberText(const nlohmann::ordered_json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

HttpResponse badQuery() { return ksefRefusal(400, QStringLiteral("Nieprawidłowe zapytanie o faktury.")); }

} // namespace

HttpResponse KsefPurchasesRoute::handle(KsefRouteContext& context)
{
    if (context.request.method != "POST")
        return ksefRefusal(405, QStringLiteral("Nieobsługiwana metoda."));
    const auto body = nlohmann::ordered_json::parse(context.request.body.toStdString(), nullptr, false);
    if (!body.is_object())
        return badQuery();
    const QString nip = KsefDocumentArchive::companyNip(context.database, context.companyId);
    const QString action = memberText(body, "action");
    if (action == u"query")
        return query(context, nip, body);
    if (action == u"download")
        return download(context, nip, body);
    return badQuery();
}

HttpResponse KsefPurchasesRoute::query(KsefRouteContext& context, const QString& nip,
                                       const nlohmann::ordered_json& body)
{
    const QString dateType = memberText(body, "dateType");
    const bool storage = dateType == u"PermanentStorage";
    if (!storage && dateType != u"Issue")
        return badQuery();
    const QDateTime from = QDateTime::fromString(memberText(body, "from"), Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(memberText(body, "to"), Qt::ISODateWithMs);
    const auto page = body.find("page");
    if (!from.isValid() || !to.isValid() || page == body.end() || !page->is_number_integer() || page->get<qint64>() < 0
        || page->get<qint64>() > lastPage)
        return badQuery();
    const KsefStandInControls::Settings settings = context.controls.settings();
    // At least 1, because a page size of 0 would answer empty pages that claim more rows for as
    // long as rows exist.
    const qint64 size = std::max(1, settings.pageSize);
    // Issue dates are days: a document is in the period when its day's midnight is. Storage instants are UTC.
    const QString condition = storage ? QStringLiteral("permanent_storage_at between ?::timestamptz and ?::timestamptz")
                                      : QStringLiteral("issue_date::timestamp between ?::timestamp and ?::timestamp");
    // The KSeF number breaks ties between equal dates, so rows keep their place from one page to
    // the next.
    const QString order =
        storage ? QStringLiteral("permanent_storage_at, ksef_number") : QStringLiteral("issue_date, ksef_number");
    // An issue bound keeps the clock time it was sent with and drops the offset, so the day does
    // not shift. "2024-05-01T00:00:00.000+02:00" stays midnight of 1 May for issue dates, but
    // becomes 22:00 UTC on 30 April for storage instants.
    const auto bound = [storage](const QDateTime& value) {
        return storage ? value.toUTC().toString(Qt::ISODateWithMs)
                       : value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    };
    // Both ends of the period are included. With a size of 10, page 2 asks for 11 rows from offset
    // 20.
    QSqlQuery& rows = context.database.exec(
        QStringLiteral("select ksef.metadata_row(d)::text from ksef.documents d where buyer_nip = ? and ") + condition
            + QStringLiteral(" order by ") + order + QStringLiteral(" limit ? offset ?"),
        {nip, bound(from), bound(to), size + 1, page->get<qint64>() * size});
    nlohmann::ordered_json invoices = nlohmann::ordered_json::array();
    bool hasMore = false;
    while (rows.next()) {
        // The extra row only proves that another page exists; it is left for that page to return.
        if (qint64(invoices.size()) == size) {
            hasMore = true;
            break;
        }
        invoices.push_back(nlohmann::ordered_json::parse(rows.value(0).toString().toStdString()));
    }
    nlohmann::ordered_json answer = {{"invoices", invoices}, {"hasMore", hasMore}, {"isTruncated", settings.truncated}};
    // The setting has three cases: unset answers the present time, set but empty leaves the member
    // out, and set with a text answers that text as it is.
    if (!settings.highWaterMark) {
        answer["permanentStorageHwmDate"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    } else if (*settings.highWaterMark) {
        answer["permanentStorageHwmDate"] = (*settings.highWaterMark)->toStdString();
    }
    return HttpResponse::json(200, answer);
}

HttpResponse KsefPurchasesRoute::download(KsefRouteContext& context, const QString& nip,
                                          const nlohmann::ordered_json& body)
{
    const QString number = memberText(body, "ksefNumber");
    // Another buyer's document is answered like one that does not exist.
    const std::optional<QString> xml = context.database.scalar(
        QStringLiteral("select xml from ksef.documents where ksef_number = ? and buyer_nip = ?"), {number, nip});
    if (!xml)
        return ksefRefusal(404, QStringLiteral("Nie znaleziono faktury w KSeF."));
    return ksefXmlDocument(xml->toUtf8());
}

} // namespace tinctoria::localbackend
