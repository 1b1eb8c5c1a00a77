/*
 * Collects the parts of a PostgREST request through chained calls and turns them into HTTP method,
 * query items, headers and body in request(). The chained calls only store their arguments;
 * nothing is sent until execute(), executeBody(), single() or maybeSingle() passes the built
 * request to a coroutine above. Those coroutines await the client, throw the server's refusal as
 * an error and differ in how they read the answer: decoded, as raw bytes, or as one optional row.
 * A later operation replaces an earlier one, while filters and sort columns add up.
 */
#include "backend/RestQuery.h"

#include "backend/BackendClient.h"
#include "base/Json.h"

#include <QUrl>

#include <set>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {

QByteArray dumpJson(const Json& value) { return QByteArray::fromStdString(value.dump()); }

// The table a request reads: the last segment of its path.
QString tableOf(const BackendRequest& request) { return request.path.section(QLatin1Char('/'), -1); }

// Names the table, so that one unreadable row (a number past a double's range, say) says where it lies.
Json parseAnswer(const BackendReply& reply, const QString& table)
{
    // A write that asks for no rows back is answered with an empty body, which reads as null and
    // not as a format error.
    if (reply.body.trimmed().isEmpty())
        return nullptr;
    Json parsed = json::parseOrDiscarded(reply.body);
    if (parsed.is_discarded()) {
        throw FormatError(
            QStringLiteral("Niepoprawna odpowiedź JSON serwera dla tabeli %1 (HTTP %2)").arg(table).arg(reply.status));
    }
    return parsed;
}

// PostgREST wants the same keys in every row of a bulk write; when they differ, it is told the union.
std::optional<QString> bulkColumns(const Json& rows)
{
    // A lone object or a single row cannot disagree with another row, so no column list is needed.
    if (!rows.is_array() || rows.size() < 2)
        return std::nullopt;
    std::vector<std::string> order;
    std::set<std::string> seen;
    bool differ = false;
    const auto& first = rows.front();
    for (const auto& row : rows) {
        if (!row.is_object())
            return std::nullopt;
        // Equal size plus every key found in the first row means equal key sets, whatever their
        // order. Rows with keys a, b and a, c have the same size, but c is missing from the first,
        // so the result is "a,b,c".
        if (row.size() != first.size())
            differ = true;
        for (const auto& item : row.items()) {
            if (!first.contains(item.key()))
                differ = true;
            // The set finds repeats while the vector keeps the order of first appearance, so the
            // same rows give the same column list.
            if (seen.insert(item.key()).second)
                order.push_back(item.key());
        }
    }
    if (!differ)
        return std::nullopt;
    QStringList names;
    // Column names are quoted like values, since a comma inside a name would otherwise split it in
    // two.
    for (const auto& name : order)
        names.append(RestQuery::quoteValue(QString::fromStdString(name)));
    return names.join(QLatin1Char(','));
}

QCoro::Task<Json> sendQuery(BackendClient* client, BackendRequest request)
{
    // Read before the request is moved into send(), after which its path can no longer be relied
    // on.
    const QString table = tableOf(request);
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok())
        throw restError(reply);
    co_return parseAnswer(reply, table);
}

QCoro::Task<QByteArray> sendForBody(BackendClient* client, BackendRequest request)
{
    // Asks the client to treat the answer as a large one. The body is returned undecoded, so a
    // malformed one is not noticed here; only a refused request throws.
    request.largeAnswer = true;
    QCoro::Task<BackendReply> sending = client->send(std::move(request));
    const BackendReply reply = co_await std::move(sending);
    if (!reply.ok())
        throw restError(reply);
    co_return reply.body;
}

QCoro::Task<std::optional<Json>> sendSingle(BackendClient* client, BackendRequest request)
{
    // Makes PostgREST answer with a bare object instead of a list, and refuse the request when the
    // number of rows is not exactly one.
    request.setHeader("Accept", "application/vnd.pgrst.object+json");
    const QString table = tableOf(request);
    const BackendReply reply = co_await client->send(std::move(request));
    if (!reply.ok()) {
        BackendError error = restError(reply);
        // "The result contains 0 rows" is no failure of a single-row read: it reads as none.
        if (error.code() == QLatin1String("PGRST116") && error.details().contains(QLatin1String(" 0 rows")))
            co_return std::nullopt;
        // Several matching rows arrive under the same code but with another count in the details,
        // so they end up here as an error.
        throw error;
    }
    Json row = parseAnswer(reply, table);
    // A list is accepted too, should the answer come in that form: its first row is taken, and an
    // empty list means none.
    if (row.is_array()) {
        if (row.empty())
            co_return std::nullopt;
        // Copied into a temporary first, because front() refers into the very array that the
        // assignment replaces.
        row = Json(row.front());
    }
    if (row.is_null())
        co_return std::nullopt;
    co_return row;
}

// Asks for an ordinary list and counts the rows here, so that no match is a normal answer and not
// a refusal to be interpreted.
QCoro::Task<std::optional<Json>> sendMaybeSingle(BackendClient* client, BackendRequest request)
{
    Json rows = co_await sendQuery(client, std::move(request));
    if (rows.is_null())
        co_return std::nullopt;
    if (!rows.is_array())
        co_return rows;
    if (rows.empty())
        co_return std::nullopt;
    if (rows.size() > 1) {
        // Built with the code PostgREST uses for a failed one-object request, so callers can treat
        // it like the error single() throws.
        throw BackendError(BackendErrorKind::Rest, 406, QStringLiteral("PGRST116"),
                           QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                           QStringLiteral("Results contain %1 rows, application/vnd.pgrst.object+json requires 1 row")
                               .arg(rows.size()));
    }
    co_return Json(rows.front());
}

} // namespace

// The operand is quoted here, unlike in RestQuery::eq(), because inside an or group commas and
// parentheses separate the conditions.
RestCondition RestCondition::eq(const QString& column, const QString& value)
{
    return {column, QStringLiteral("eq"), RestQuery::quoteValue(value)};
}

RestCondition RestCondition::neq(const QString& column, const QString& value)
{
    return {column, QStringLiteral("neq"), RestQuery::quoteValue(value)};
}

// Uses "is", since in SQL a comparison with null by equality matches no row.
RestCondition RestCondition::isNull(const QString& column)
{
    return {column, QStringLiteral("is"), QStringLiteral("null")};
}

// The client is held by pointer and not owned; it must outlive the query and any task started from
// it.
RestQuery::RestQuery(BackendClient& client, QString table)
    : m_client(&client)
    , m_table(std::move(table))
{
}

RestQuery& RestQuery::select(const QString& columns)
{
    // Blank text means all columns. The operation is left as it is, so select() after insert()
    // remains an insert, and its having been called is what makes request() ask for the written
    // rows.
    m_columns = columns.trimmed().isEmpty() ? QStringLiteral("*") : columns;
    return *this;
}

RestQuery& RestQuery::insert(Json rowOrRows)
{
    m_operation = Operation::Insert;
    m_body = std::move(rowOrRows);
    return *this;
}

RestQuery& RestQuery::upsert(Json rowOrRows, const QString& onConflict)
{
    m_operation = Operation::Upsert;
    m_body = std::move(rowOrRows);
    m_onConflict = onConflict;
    return *this;
}

RestQuery& RestQuery::update(Json values)
{
    m_operation = Operation::Update;
    m_body = std::move(values);
    return *this;
}

// The request is limited only by the filters added to the query; with none, it addresses the whole
// table.
RestQuery& RestQuery::remove()
{
    m_operation = Operation::Delete;
    m_body = nullptr;
    return *this;
}

RestQuery& RestQuery::filter(const QString& column, const char* op, const QString& operand)
{
    // Appended, not replaced, so one column may be filtered twice: gte with 10 and lt with 20 give
    // "gte.10" and "lt.20", and PostgREST requires both.
    m_filters.append({column, QLatin1String(op) + QLatin1Char('.') + operand});
    return *this;
}

// In these single comparisons the value goes in unquoted: PostgREST takes everything after the
// operator as the value, so a comma in it separates nothing and added quotes would be compared as
// text.
RestQuery& RestQuery::eq(const QString& column, const QString& value) { return filter(column, "eq", value); }
RestQuery& RestQuery::neq(const QString& column, const QString& value) { return filter(column, "neq", value); }
RestQuery& RestQuery::gt(const QString& column, const QString& value) { return filter(column, "gt", value); }
RestQuery& RestQuery::gte(const QString& column, const QString& value) { return filter(column, "gte", value); }
RestQuery& RestQuery::lt(const QString& column, const QString& value) { return filter(column, "lt", value); }
RestQuery& RestQuery::lte(const QString& column, const QString& value) { return filter(column, "lte", value); }
RestQuery& RestQuery::like(const QString& column, const QString& pattern) { return filter(column, "like", pattern); }
RestQuery& RestQuery::ilike(const QString& column, const QString& pattern) { return filter(column, "ilike", pattern); }

// Here commas do separate, so each value is quoted where needed: a and b,c become in.(a,"b,c").
RestQuery& RestQuery::in(const QString& column, const QStringList& values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString& value : values)
        quoted.append(quoteValue(value));
    return filter(column, "in", QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
}

RestQuery& RestQuery::is(const QString& column, IsValue value)
{
    switch (value) {
    case IsValue::Null:
        return filter(column, "is", QStringLiteral("null"));
    case IsValue::True:
        return filter(column, "is", QStringLiteral("true"));
    case IsValue::False:
        return filter(column, "is", QStringLiteral("false"));
    }
    return *this;
}

// Each call forms a group of its own, such as or=(a.eq.1,b.is.null). A row has to satisfy every
// group as well as the other filters.
RestQuery& RestQuery::orFilter(const QList<RestCondition>& conditions)
{
    QStringList parts;
    for (const RestCondition& c : conditions)
        parts.append(c.column + QLatin1Char('.') + c.op + QLatin1Char('.') + c.operand);
    m_filters.append({QStringLiteral("or"), QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')')});
    return *this;
}

RestQuery& RestQuery::order(const QString& column, bool ascending)
{
    // The place of nulls is spelled out because PostgreSQL puts them first in a descending sort by
    // default.
    m_order.append(column + (ascending ? QStringLiteral(".asc.nullslast") : QStringLiteral(".desc.nullslast")));
    return *this;
}

RestQuery& RestQuery::limit(int count)
{
    // A second call replaces the first. Zero is a set value too and is sent, as request() tests
    // only whether a limit was given.
    m_limit = count;
    return *this;
}

RestQuery& RestQuery::offset(int count)
{
    m_offset = count;
    return *this;
}

QString RestQuery::quoteValue(const QString& value)
{
    static const QString reserved = QStringLiteral(",.:()\"\\");
    // Empty text and text with outer spaces are quoted as well, so that the value keeps its exact
    // extent within a list.
    bool needsQuotes = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (const QChar c : value) {
        if (needsQuotes)
            break;
        needsQuotes = reserved.contains(c);
    }
    if (!needsQuotes)
        return value;
    QString escaped = value;
    // Backslashes go first; in the other order the ones added before quotation marks would be
    // doubled again. The text a"b becomes "a\"b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Builds a fresh request without changing the query, so one query can be inspected or sent
// repeatedly.
BackendRequest RestQuery::request() const
{
    BackendRequest request;
    request.path = QStringLiteral("/rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(m_table));
    QStringList prefer;
    const bool returning = m_columns.has_value();
    switch (m_operation) {
    case Operation::Select:
        request.method = "GET";
        break;
    case Operation::Insert:
        request.method = "POST";
        break;
    case Operation::Upsert:
        request.method = "POST";
        prefer.append(QStringLiteral("resolution=merge-duplicates"));
        break;
    case Operation::Update:
        request.method = "PATCH";
        break;
    case Operation::Delete:
        request.method = "DELETE";
        break;
    }
    if (m_operation == Operation::Select || returning)
        request.query.append({QStringLiteral("select"), m_columns.value_or(QStringLiteral("*"))});
    // Without select() a write asks for no rows back, and execute() then yields null.
    if (m_operation != Operation::Select)
        prefer.append(returning ? QStringLiteral("return=representation") : QStringLiteral("return=minimal"));
    if (m_operation == Operation::Upsert && !m_onConflict.isEmpty())
        request.query.append({QStringLiteral("on_conflict"), m_onConflict});
    if (m_operation == Operation::Insert || m_operation == Operation::Upsert) {
        if (auto columns = bulkColumns(m_body))
            request.query.append({QStringLiteral("columns"), *columns});
    }
    request.query.append(m_filters);
    if (!m_order.isEmpty())
        request.query.append({QStringLiteral("order"), m_order.join(QLatin1Char(','))});
    if (m_limit)
        request.query.append({QStringLiteral("limit"), QString::number(*m_limit)});
    if (m_offset)
        request.query.append({QStringLiteral("offset"), QString::number(*m_offset)});
    // PostgREST picks the schema from Accept-Profile for reads and from Content-Profile for
    // writes.
    if (m_operation == Operation::Select)
        request.setHeader("Accept-Profile", "public");
    else
        request.setHeader("Content-Profile", "public");
    if (!prefer.isEmpty())
        request.setHeader("Prefer", prefer.join(QLatin1Char(',')).toUtf8());
    // A delete carries neither body nor content type, as its filters say everything.
    if (m_operation == Operation::Insert || m_operation == Operation::Upsert || m_operation == Operation::Update) {
        request.body = dumpJson(m_body);
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

// The request is built at once and handed over by value, so the task does not refer to this query,
// which may be a temporary in a chain.
QCoro::Task<Json> RestQuery::execute() const { return sendQuery(m_client, request()); }

QCoro::Task<QByteArray> RestQuery::executeBody() const { return sendForBody(m_client, request()); }

QCoro::Task<std::optional<Json>> RestQuery::single() const { return sendSingle(m_client, request()); }

QCoro::Task<std::optional<Json>> RestQuery::maybeSingle() const { return sendMaybeSingle(m_client, request()); }

} // namespace tinctoria
