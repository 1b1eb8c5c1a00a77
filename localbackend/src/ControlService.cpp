/*
 * Carries out the control requests: handle() reduces the body to a JSON object and picks a handler
 * by exact path, and the handler fills in defaults for absent keys. Faults and KSeF settings go to
 * objects held by reference, while SQL and filed documents run in a transaction on the database.
 * Out-of-range values are answered with 400 before anything is armed or set, and a DatabaseError
 * becomes a 400 that carries its code and message.
 */
#include "ControlService.h"

#include "KsefDocumentArchive.h"

#include <QDateTime>

namespace tinctoria::localbackend {

namespace {

HttpResponse failure(int status, const QString& code, const QString& message)
{
    return HttpResponse::json(status, {{"code", code.toStdString()}, {"message", message.toStdString()}});
}

// The order of the tests matters: is_number() is true for integers too, so they are taken first
// and 3 is bound as a qint64 but 3.5 as a double. Arrays and objects are bound as their JSON text,
// which the statement can cast; null becomes an invalid QVariant, bound as SQL NULL.
QVariant bindValue(const nlohmann::ordered_json& value)
{
    if (value.is_null())
        return QVariant();
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer())
        return QVariant::fromValue(value.get<qint64>());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

ControlService::ControlService(Database& database, FaultInjector& faults, CatalogueCache& catalogues,
                               KsefStandInControls& ksef)
    : m_database(database)
    , m_faults(faults)
    , m_catalogues(catalogues)
    , m_ksef(ksef)
{
}

HttpResponse ControlService::handle(const HttpRequest& request)
{
    if (request.method != "POST")
        return failure(405, QStringLiteral("method_not_allowed"), QStringLiteral("POST only"));
    // Parsing without exceptions marks unreadable text as discarded. An empty body ends up there
    // and counts as {}, so reset can be posted without one.
    auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || body.is_null())
        body = nlohmann::ordered_json::object();
    // Arrays and plain values stop here, since value() in the handlers throws on anything but an
    // object.
    if (!body.is_object())
        return failure(400, QStringLiteral("invalid_body"), QStringLiteral("a JSON object is expected"));
    if (request.path == u"/__control/faults")
        return armFault(body);
    if (request.path == u"/__control/reset") {
        m_faults.clear();
        m_ksef.reset();
        return HttpResponse::empty(204);
    }
    if (request.path == u"/__control/sql")
        return runSql(body);
    if (request.path == u"/__control/ksef")
        return setKsef(body);
    if (request.path == u"/__control/ksef/documents")
        return fileKsefDocument(body);
    return failure(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

HttpResponse ControlService::armFault(const nlohmann::ordered_json& body)
{
    FaultInjector::Fault fault;
    // Without a mode the fault is "fail"; an unknown mode is refused and echoed as the message.
    const std::string mode = body.value("mode", std::string("fail"));
    if (mode == "fail")
        fault.mode = FaultInjector::Mode::Fail;
    else if (mode == "stall")
        fault.mode = FaultInjector::Mode::Stall;
    else if (mode == "drop_after_commit")
        fault.mode = FaultInjector::Mode::DropAfterCommit;
    else
        return failure(400, QStringLiteral("invalid_mode"), QString::fromStdString(mode));
    fault.count = body.value("count", 1);
    fault.status = body.value("status", 500);
    fault.code = QString::fromStdString(body.value("code", std::string()));
    fault.message = QString::fromStdString(body.value("message", std::string()));
    fault.stallMilliseconds = body.value("stall_ms", 30000);
    fault.pathPrefix = QString::fromStdString(body.value("path_prefix", std::string()));
    // Checked whatever the mode is, and before arming, so a refused request leaves the injector as
    // it was. A stall of 0 is accepted.
    if (fault.status < 100 || fault.status > 599 || fault.stallMilliseconds < 0)
        return failure(400, QStringLiteral("invalid_fault"), QStringLiteral("status or stall_ms out of range"));
    m_faults.arm(fault);
    return HttpResponse::empty(204);
}

HttpResponse ControlService::runSql(const nlohmann::ordered_json& body)
{
    QString sql = QString::fromStdString(body.value("sql", std::string())).trimmed();
    // The text is placed inside parentheses below, where a closing semicolon would be a syntax
    // error: "select 1;;" becomes "select 1". Semicolons between statements stay.
    while (sql.endsWith(u';'))
        sql.chop(1);
    if (sql.isEmpty())
        return failure(400, QStringLiteral("invalid_sql"), QStringLiteral("sql is empty"));
    QVariantList values;
    // Values are bound by position, the first to the first placeholder. Anything but an array is
    // ignored.
    const auto params = body.find("params");
    if (params != body.end() && params->is_array()) {
        for (const auto& value : *params)
            values.append(bindValue(value));
    }
    try {
        bool mayChangeSchema = false;
        qint64 written = 0;
        // An error thrown before commit() rolls back through the destructor. The time-out is
        // lifted with "set local", so it returns to the connection's own value when the
        // transaction ends.
        Database::Transaction transaction(m_database);
        // Test fixtures may load a lot at once; the request time-out is for requests of clients.
        m_database.execOnce(QStringLiteral("set local statement_timeout to 0"));
        // A failed statement aborts a PostgreSQL transaction, and what follows is refused until a
        // rollback; going back to this savepoint is what lets the second attempt run.
        m_database.execOnce(QStringLiteral("savepoint control_rows"));
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        // Any error leads to the second attempt, a mistyped select included. The error answered is
        // then that of the second run, which concerns the caller's own text and not the wrapped
        // one.
        try {
            // Statements that yield rows (queries, writes with "returning") answer them as JSON objects.
            QSqlQuery result = m_database.execOnce(
                QStringLiteral("with _q as (%1) select coalesce(json_agg(_q), '[]'::json)::text from _q").arg(sql),
                values);
            if (result.next() && !result.isNull(0))
                rows = nlohmann::ordered_json::parse(result.value(0).toString().toStdString());
        } catch (const DatabaseError&) {
            // Anything else (DDL, several statements, writes without "returning") runs as it is.
            m_database.execOnce(QStringLiteral("rollback to savepoint control_rows"));
            // Only the count is kept here: an update of 20 rows sets written to 20 and is answered
            // with an empty rows array.
            written = m_database.execOnce(sql, values).numRowsAffected();
            // DDL cannot stand inside a "with" query, so it arrives here. A plain update does too,
            // and also causes a reload.
            mayChangeSchema = true;
        }
        // Committed before the reload and the analyze, so a failure in either cannot undo the
        // caller's changes, and a failed commit leaves the cached catalogue alone.
        transaction.commit();
        if (mayChangeSchema)
            m_catalogues.reload(m_database);
        // Fixtures loaded in bulk get statistics at once, so the reads that follow are planned for their size.
        if (std::max<qint64>(written, qint64(rows.size())) >= bulkLoadRows) {
            // Writes without "returning" are measured by written, the others by the size of rows,
            // hence the larger of the two. The data is already committed, so a failed analyze is
            // only logged and the answer stays 200.
            try {
                m_database.execOnce(QStringLiteral("analyze"));
            } catch (const DatabaseError& failure) {
                qWarning("analyse after a bulk load failed: %s", failure.what());
            }
        }
        return HttpResponse::json(200, {{"rows", rows}});
    } catch (const DatabaseError& error) {
        return failure(400, error.failure().code, error.failure().message);
    }
}

// Settings, limit and rejection are built afresh from their defaults on each call; a page_size
// from an earlier post is not merged into one that leaves it out.
HttpResponse ControlService::setKsef(const nlohmann::ordered_json& body)
{
    KsefStandInControls::Settings settings;
    settings.pageSize = body.value("page_size", KsefStandInControls::defaultPageSize);
    settings.truncated = body.value("truncated", false);
    // Three cases: an absent key keeps the default, a text becomes the mark, and null or any other
    // type gives an empty optional, meaning no mark.
    if (const auto hwm = body.find("hwm"); hwm != body.end()) {
        settings.highWaterMark = hwm->is_string()
                                     ? std::optional<QString>(QString::fromStdString(hwm->get<std::string>()))
                                     : std::optional<QString>();
    }
    if (const auto environment = body.find("statuses_environment");
        environment != body.end() && environment->is_string())
        settings.statusesEnvironment = QString::fromStdString(environment->get<std::string>());
    if (settings.pageSize < 1)
        return failure(400, QStringLiteral("invalid_page_size"), QStringLiteral("page_size must be at least 1"));
    m_ksef.setSettings(settings);
    KsefStandInControls::RateLimit limit;
    // An empty object is enough to ask for a limit: {"rate_limit": {}} passes a count of 1. A
    // retry_after given as a number is ignored, since only text is taken.
    if (const auto rate = body.find("rate_limit"); rate != body.end() && rate->is_object()) {
        limit.count = rate->value("count", 1);
        if (const auto header = rate->find("retry_after"); header != rate->end() && header->is_string())
            limit.retryAfter = QString::fromStdString(header->get<std::string>());
        if (const auto answer = rate->find("body"); answer != rate->end())
            limit.body = *answer;
    }
    m_ksef.limitNext(limit);
    KsefStandInControls::Rejection rejection;
    // As with the limit, {"reject": {}} means a count of 1, here with the default reason.
    if (const auto reject = body.find("reject"); reject != body.end() && reject->is_object()) {
        rejection.count = reject->value("count", 1);
        rejection.detail =
            QString::fromStdString(reject->value("detail", std::string("Dokument odrzucony przez KSeF.")));
    }
    m_ksef.rejectNext(rejection);
    return HttpResponse::empty(204);
}

HttpResponse ControlService::fileKsefDocument(const nlohmann::ordered_json& body)
{
    KsefDocumentArchive::Filed filed;
    filed.sellerCompanyId = QString::fromStdString(body.value("seller_company_id", std::string()));
    filed.invoiceId = QString::fromStdString(body.value("invoice_id", std::string()));
    if (const auto at = body.find("permanent_storage_at"); at != body.end() && at->is_string()) {
        // A time without "Z" or an offset is read by Qt as local time. An absent or non-text value
        // leaves the field at its default, but unreadable text is refused before the transaction
        // starts.
        const QDateTime parsed =
            QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
        if (!parsed.isValid())
            return failure(400, QStringLiteral("invalid_time"), QStringLiteral("permanent_storage_at is not ISO 8601"));
        filed.permanentStorageAt = parsed;
    }
    const QByteArray xml = QByteArray::fromStdString(body.value("xml", std::string()));
    try {
        Database::Transaction transaction(m_database);
        const std::optional<nlohmann::ordered_json> row = KsefDocumentArchive::file(m_database, xml, filed);
        // Returning here without commit() rolls back whatever the archive wrote.
        if (!row)
            return failure(400, QStringLiteral("invalid_document"),
                           QStringLiteral("not an FA invoice the archive takes"));
        // Committed before answering, so the row is reported only once it is stored.
        transaction.commit();
        return HttpResponse::json(200, *row);
    } catch (const DatabaseError& error) {
        return failure(400, error.failure().code, error.failure().message);
    }
}

} // namespace tinctoria::localbackend
