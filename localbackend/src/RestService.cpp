/*
 * Answers table and function requests by turning each into one SQL statement that yields a row
 * count and a JSON value, so the database itself writes the answer's body. handle() opens a
 * transaction, has tableStatement or rpcStatement build the text while the StatementBuilder
 * collects the parameters, switches to the caller's role, runs the statement and commits. The same
 * parameters serve the optional total from countOf. Refusals are thrown as RestError from any
 * depth and become responses in handle().
 */
#include "RestService.h"

#include "PostgrestSyntax.h"
#include "RestError.h"
#include "StatementBuilder.h"

namespace tinctoria::localbackend {

namespace {

const QStringList reservedParameters = {QStringLiteral("select"),      QStringLiteral("order"),
                                        QStringLiteral("limit"),       QStringLiteral("offset"),
                                        QStringLiteral("on_conflict"), QStringLiteral("columns")};

// "count=estimated" counts exactly up to this many planned rows.
constexpr qint64 estimatedCountLimit = 1000;

struct Preferences {
    QString returning = QStringLiteral("minimal");
    QString resolution;
    QString count;
};

// Items of the Prefer header may come in any order, and a repeated one overrides the earlier.
// Unknown items are ignored. Without a return item, writes answer without rows.
Preferences preferencesOf(const HttpRequest& request)
{
    Preferences preferences;
    for (const QByteArray& item : request.header("prefer").split(',')) {
        const QByteArray trimmed = item.trimmed();
        if (trimmed.startsWith("return="))
            preferences.returning = QString::fromLatin1(trimmed.mid(7));
        else if (trimmed.startsWith("resolution="))
            preferences.resolution = QString::fromLatin1(trimmed.mid(11));
        else if (trimmed.startsWith("count="))
            preferences.count = QString::fromLatin1(trimmed.mid(6));
    }
    return preferences;
}

bool wantsSingleObject(const HttpRequest& request)
{
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

// Accepts 0 and up. Empty text, "-1", "abc" and numbers too large for 64 bits all end in a 400.
qint64 nonNegativeNumber(const QString& text, const QString& what)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        throw RestError::badRequest(QStringLiteral("\"failed to parse %1 parameter (%2)\"").arg(what, text));
    return value;
}

// A blank body becomes JSON null rather than an error, so that each caller decides: rpcStatement
// reads it as a call without arguments, while inserts and updates refuse it.
nlohmann::ordered_json parseBody(const HttpRequest& request)
{
    if (request.body.trimmed().isEmpty())
        return nullptr;
    // The last argument turns parse exceptions off. A nlohmann exception would pass both catch
    // clauses in handle(), so bad input has to show up as a discarded value instead.
    auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded())
        throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    return body;
}

QByteArray contentRange(qint64 offset, qint64 rows, std::optional<qint64> total)
{
    const QByteArray totalText = total ? QByteArray::number(*total) : QByteArray("*");
    if (rows <= 0)
        return "*/" + totalText;
    return QByteArray::number(offset) + '-' + QByteArray::number(offset + rows - 1) + '/' + totalText;
}

} // namespace

RestService::RestService(Database& database, CatalogueCache& catalogues)
    : m_database(database)
    , m_catalogues(catalogues)
{
}

// Runs in the request's transaction after the role switch, so the total covers what the caller may
// see. Only table reads fill countSql; writes and function calls get no total, and neither does an
// unknown method name.
std::optional<qint64> RestService::countOf(const Statement& statement, const StatementBuilder& builder,
                                           const QString& method, bool signedIn)
{
    if (statement.countSql.isEmpty() || method.isEmpty())
        return std::nullopt;
    // The null::json column keeps the two-column shape, count then JSON, that the other statements
    // given to run() have.
    const auto exact = [&] {
        const Database::Outcome outcome = m_database.run(
            QStringLiteral("select count(*), null::json from (%1) _c").arg(statement.countSql), builder.parameters());
        if (!outcome.ok)
            throw RestError::fromFailure(outcome.failure, signedIn);
        return outcome.rowCount;
    };
    if (method == u"exact")
        return exact();
    if (method != u"planned" && method != u"estimated")
        return std::nullopt;
    const Database::Outcome planned = m_database.plannedRows(statement.countSql, builder.parameters());
    if (!planned.ok)
        throw RestError::fromFailure(planned.failure, signedIn);
    // A small estimate is cheap to replace by a real count: 800 planned rows are counted exactly,
    // 50000 are reported as planned. "planned" keeps the estimate at any size.
    if (method == u"estimated" && planned.rowCount <= estimatedCountLimit)
        return exact();
    return planned.rowCount;
}

HttpResponse RestService::handle(const HttpRequest& request, const Caller& caller)
{
    const QStringList segments = request.segmentsAfter(QStringLiteral("/rest/v1/"));
    // Only "rpc/<function>" is a call. A path of just "rpc" has one segment and is looked up as a
    // table of that name.
    const bool rpc = segments.size() == 2 && segments[0] == u"rpc";
    if (!rpc && segments.size() != 1) {
        return RestError(404, QStringLiteral("PGRST125"), QStringLiteral("Invalid path specified in request URL"))
            .response();
    }
    const bool singular = wantsSingleObject(request);
    const bool head = request.method == "HEAD";
    try {
        // A throw before commit() leaves this block with nothing committed, so the refusals below
        // also discard a write that has already run.
        Database::Transaction transaction(m_database);
        // The shared pointer holds the catalogue for the whole request, as the builder works on a
        // reference to it.
        const std::shared_ptr<const Catalogue> catalogue = m_catalogues.current(m_database);
        StatementBuilder builder(*catalogue);
        const Statement statement =
            rpc ? rpcStatement(builder, segments[1], request, singular) : tableStatement(builder, segments[0], request);
        // From here on statements run with the caller's role and claims. The catalogue was fetched
        // before the switch.
        m_database.setCaller(caller.role, caller.claims);
        const Database::Outcome outcome = m_database.run(statement.sql, builder.parameters());
        if (!outcome.ok)
            throw RestError::fromFailure(outcome.failure, caller.signedIn());
        // This has to come before the commit: an update asked to return one object that touched
        // three rows is refused and not kept. A function that returns no set reports a count of 1
        // and passes.
        if (singular && statement.representation && outcome.rowCount != 1) {
            throw RestError(406, QStringLiteral("PGRST116"),
                            QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                            QStringLiteral("The result contains %1 rows").arg(outcome.rowCount));
        }
        const std::optional<qint64> total =
            countOf(statement, builder, preferencesOf(request).count, caller.signedIn());
        transaction.commit();
        // Only writes name a table here, so reads and function calls never reach the analyse step.
        // Deleted rows count as well as inserted and updated ones.
        if (!statement.writtenTable.isEmpty() && outcome.rowCount >= bulkLoadRows) {
            // Outside the request's transaction and as the schema owner: the caller may not analyse. The write has
            // committed, so a failure here only goes to the log.
            try {
                m_database.execOnce(
                    QStringLiteral("analyze public.%1").arg(StatementBuilder::quoted(statement.writtenTable)));
            } catch (const DatabaseError& failure) {
                qWarning("analyse after a bulk write failed: %s", failure.what());
            }
        }
        if (!statement.representation)
            return HttpResponse::empty(statement.successStatus);
        const bool read = request.method == "GET" || head;
        int status = statement.successStatus;
        // With a total of 45, offset 20 and 10 rows, lower is 20, upper is 29 and 10 < 45 gives
        // 206; all 45 rows from offset 0 keep 200. Offset 50 is refused with 416, but offset 45,
        // just past the last row, is still answered with an empty page.
        if (read && total) {
            const qint64 lower = statement.offset;
            const qint64 upper = statement.offset + outcome.rowCount - 1;
            if (lower > *total) {
                throw RestError(416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
                                QStringLiteral("An offset of %1 was requested, but there are only %2 rows.")
                                    .arg(lower)
                                    .arg(*total));
            }
            if (1 + upper - lower < *total)
                status = 206;
        }
        // HEAD runs the same statement as GET, so status and content-range agree with it; only the
        // body is dropped.
        HttpResponse response = HttpResponse::jsonText(status, head ? QByteArray() : outcome.body);
        if (read)
            response.setHeader("content-range", contentRange(statement.offset, outcome.rowCount, total));
        if (singular)
            response.setHeader("content-type", "application/vnd.pgrst.object+json; charset=utf-8");
        return response;
    } catch (const RestError& error) {
        return error.response();
    } catch (const DatabaseError& error) {
        // Failures thrown by the database layer itself, rather than returned as an outcome, get
        // their status from the same SQLSTATE table.
        return RestError::fromFailure(error.failure(), caller.signedIn()).response();
    }
}

// Reads the query string into select, order, limits and filters, then builds one statement for the
// method. Names from the request are quoted before they enter the SQL here, and the columns of a
// write are checked against the catalogue first; the JSON body, limit and offset travel as
// parameters.
RestService::Statement RestService::tableStatement(StatementBuilder& builder, const QString& tableName,
                                                   const HttpRequest& request)
{
    const Catalogue::Table table = builder.requireTable(tableName);
    const QString method = QString::fromLatin1(request.method);
    const Preferences preferences = preferencesOf(request);

    // One default item stands in when the request has no select parameter.
    QList<SelectItem> select = {SelectItem{}};
    QList<OrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
    QList<FilterNode> filters;
    // A repeated select, limit or offset replaces the earlier one, while order terms add up in the
    // order given and filters are all joined with "and".
    for (const auto& [key, value] : request.query) {
        if (key == u"select") {
            select = postgrest::parseSelect(value);
        } else if (key == u"order") {
            order += postgrest::parseOrder(value);
        } else if (key == u"limit") {
            limit = nonNegativeNumber(value, key);
        } else if (key == u"offset") {
            offset = nonNegativeNumber(value, key);
        } else if (reservedParameters.contains(key)) {
            // Only on_conflict and columns get this far, the other reserved names being handled
            // above. POST reads them later; without this branch they would be taken for filters on
            // columns of those names.
            continue;
        } else if (key == u"or" || key == u"and" || key == u"not.or" || key == u"not.and") {
            // "not.or" gives negated = true and, with its four leading characters cut, the kind
            // "or".
            const bool negated = key.startsWith(QLatin1String("not."));
            const QString kind = negated ? key.mid(4) : key;
            filters.append(
                postgrest::parseLogic(kind == u"and" ? FilterNode::Kind::And : FilterNode::Kind::Or, negated, value));
        } else {
            if (!postgrest::isIdentifier(key))
                throw RestError::badRequest(QStringLiteral("\"failed to parse filter (%1)\"").arg(key));
            FilterNode node;
            node.condition = postgrest::parseCondition(key, value);
            filters.append(node);
        }
    }

    const QString alias = QStringLiteral("_t0");
    QStringList conditions;
    for (const FilterNode& filter : filters)
        conditions.append(builder.condition(table, alias, filter));
    // "true" keeps the where clause valid without filters. An unfiltered PATCH or DELETE therefore
    // addresses every row the caller's rights reach.
    const QString where = conditions.isEmpty() ? QStringLiteral("true") : conditions.join(QLatin1String(" and "));
    const bool singular = wantsSingleObject(request);
    // json_agg over no rows is SQL null, hence the coalesce to an empty list. The single-object
    // form takes the first element and leaves it to handle() to refuse any count other than one.
    const QString bodyExpression =
        singular ? QStringLiteral("(json_agg(_r))->0") : QStringLiteral("coalesce(json_agg(_r), '[]'::json)");
    const QString target = QLatin1String("public.") + StatementBuilder::quoted(table.name);

    if (method == u"GET" || method == u"HEAD") {
        // The page is cut inside this inner query, so the count(*) around it is the number of rows
        // on the page, not the total. Passing all arguments to one arg() call matters: they are
        // replaced in a single pass, so a "%1" inside a name is not expanded again.
        QString inner = QStringLiteral("select %1 from %2 %3 where %4")
                            .arg(builder.selectList(table, alias, select), target, alias, where);
        const QString countSql = QStringLiteral("select 1 from %1 %2 where %3").arg(target, alias, where);
        // PostgreSQL wants order by ahead of limit and offset, so the parts are appended in this
        // order.
        if (!order.isEmpty())
            inner += QLatin1String(" order by ") + builder.orderBy(table, alias, order);
        if (limit)
            inner +=
                QLatin1String(" limit ") + builder.textParameter(QString::number(*limit)) + QLatin1String("::bigint");
        if (offset)
            inner +=
                QLatin1String(" offset ") + builder.textParameter(QString::number(*offset)) + QLatin1String("::bigint");
        return {QStringLiteral("select count(*), %1 from (%2) _r").arg(bodyExpression, inner),
                200,
                true,
                countSql,
                offset.value_or(0),
                QString()};
    }

    // Refused rather than ignored: a PATCH with limit=1 would otherwise change every matching row.
    if (limit || offset || !order.isEmpty())
        throw RestError::badRequest(QStringLiteral("limit, offset and order are not accepted on writes"));

    QString change;
    int successStatus = 200;
    if (method == u"POST") {
        nlohmann::ordered_json body = parseBody(request);
        // A single object is treated as a list of one row, so the rest handles one shape only.
        if (body.is_object())
            body = nlohmann::ordered_json::array({body});
        if (!body.is_array())
            throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        QStringList columns;
        if (request.hasQueryItem(QStringLiteral("columns"))) {
            columns = postgrest::parseColumns(request.queryItem(QStringLiteral("columns")));
        } else {
            // Without a columns parameter the insert covers every key found in any row, in order
            // of first appearance. [{"a":1},{"b":2}] gives a and b, and the first row then gets
            // null for b, not the column's default, because the column is named in the insert.
            for (const auto& row : body) {
                if (!row.is_object())
                    throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
                for (const auto& item : row.items()) {
                    const QString name = QString::fromStdString(item.key());
                    if (!columns.contains(name))
                        columns.append(name);
                }
            }
        }
        QStringList quotedColumns;
        for (const QString& name : columns) {
            if (!table.column(name)) {
                throw RestError(
                    400, QStringLiteral("PGRST204"),
                    QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(name, table.name));
            }
            quotedColumns.append(StatementBuilder::quoted(name));
        }
        if (body.empty() || columns.isEmpty()) {
            // Nothing to insert: the answer is an empty list, as for a write that touched no row.
            change = QStringLiteral("select %1.* from %2 %1 where false").arg(alias, target);
        } else {
            // null::table supplies the row type, so the database converts each JSON value to its
            // column's type, and the whole list of rows travels as one parameter however long it
            // is.
            change = QStringLiteral("insert into %1 as %2 (%3) select %3 from json_populate_recordset(null::%1, %4)")
                         .arg(target, alias, quotedColumns.join(QLatin1String(", ")), builder.jsonParameter(body));
            if (preferences.resolution == u"merge-duplicates" || preferences.resolution == u"ignore-duplicates") {
                // The conflict columns come from the request or else from the primary key; a table
                // without one can only be merged on named columns.
                QStringList conflict = request.hasQueryItem(QStringLiteral("on_conflict"))
                                           ? postgrest::parseColumns(request.queryItem(QStringLiteral("on_conflict")))
                                           : table.primaryKey;
                if (conflict.isEmpty())
                    throw RestError::badRequest(QStringLiteral("the table has no primary key to merge on"));
                QStringList quotedConflict;
                for (const QString& name : conflict)
                    quotedConflict.append(StatementBuilder::quoted(builder.requireColumn(table, name).name));
                // Conflict columns are equal in both rows, so only the others are set. Columns id
                // and name with key id give: do update set "name" = excluded."name", where
                // excluded is the row that could not be inserted. If nothing but conflict columns
                // was sent the list is empty, and "do nothing" avoids an invalid empty set clause.
                QStringList updates;
                for (const QString& name : columns) {
                    if (!conflict.contains(name)) {
                        updates.append(StatementBuilder::quoted(name) + QLatin1String(" = excluded.")
                                       + StatementBuilder::quoted(name));
                    }
                }
                change +=
                    QLatin1String(" on conflict (") + quotedConflict.join(QLatin1String(", ")) + QLatin1String(") ");
                change += preferences.resolution == u"ignore-duplicates" || updates.isEmpty()
                              ? QStringLiteral("do nothing")
                              : QLatin1String("do update set ") + updates.join(QLatin1String(", "));
            }
        }
        successStatus = 201;
    } else if (method == u"PATCH") {
        const nlohmann::ordered_json body = parseBody(request);
        if (!body.is_object())
            throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        QStringList assignments;
        // Only keys present in the body are assigned. {"name":null} clears name and leaves the
        // other columns as they are, although _p holds a null for each of them.
        for (const auto& item : body.items()) {
            const QString name = QString::fromStdString(item.key());
            if (!table.column(name)) {
                throw RestError(
                    400, QStringLiteral("PGRST204"),
                    QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(name, table.name));
            }
            assignments.append(StatementBuilder::quoted(name) + QLatin1String(" = _p.")
                               + StatementBuilder::quoted(name));
        }
        if (assignments.isEmpty()) {
            change = QStringLiteral("select %1.* from %2 %1 where false").arg(alias, target);
        } else {
            // json_populate_record yields exactly one row, so the join with _p updates each
            // matching row once.
            change = QStringLiteral("update %1 as %2 set %3 from json_populate_record(null::%1, %4) _p where %5")
                         .arg(target, alias, assignments.join(QLatin1String(", ")), builder.jsonParameter(body), where);
        }
    } else if (method == u"DELETE") {
        change = QStringLiteral("delete from %1 as %2 where %3").arg(target, alias, where);
    } else {
        throw RestError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method: %1").arg(method));
    }

    const bool representation = preferences.returning == u"representation";
    // The statements standing for "nothing to write" are plain selects and cannot take a returning
    // clause; insert, update and delete texts need one. This test relies on how each change text
    // begins.
    const bool isSelect = change.startsWith(QLatin1String("select"));
    if (!representation) {
        // A write without returning gives the outer query nothing to read; "returning 1" yields
        // one row per row written, which count(*) then counts.
        const QString counted = isSelect ? change : change + QLatin1String(" returning 1");
        return {QStringLiteral("with _m as (%1) select count(*), null::json from _m").arg(counted),
                successStatus == 201 ? 201 : 204,
                false,
                QString(),
                0,
                table.name};
    }
    // The whole written row is returned under the alias, and the client's select list is then
    // applied to _m rather than to the table.
    const QString returning = isSelect ? change : change + QLatin1String(" returning ") + alias + QLatin1String(".*");
    return {QStringLiteral("with _m as (%1) select count(*), %2 from (select %3 from _m) _r")
                .arg(returning, bodyExpression, builder.selectList(table, QStringLiteral("_m"), select)),
            successStatus,
            true,
            QString(),
            0,
            table.name};
}

// Picks the overload that fits the names in the body and builds a call to it. The results leave
// countSql and writtenTable empty, so handle() neither counts a total nor analyses afterwards.
RestService::Statement RestService::rpcStatement(StatementBuilder& builder, const QString& functionName,
                                                 const HttpRequest& request, bool singular)
{
    if (request.method != "POST")
        throw RestError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));
    nlohmann::ordered_json body = parseBody(request);
    if (body.is_null())
        body = nlohmann::ordered_json::object();
    if (!body.is_object())
        throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    QStringList given;
    for (const auto& item : body.items())
        given.append(QString::fromStdString(item.key()));

    // A name that is no identifier finds no candidates and ends in the same 404 as an unknown
    // function.
    const QList<Catalogue::Function> candidates = postgrest::isIdentifier(functionName)
                                                      ? builder.catalogue().functions(functionName)
                                                      : QList<Catalogue::Function>();
    // Points into candidates, which must stay alive and unchanged until the statement is built.
    const Catalogue::Function* chosen = nullptr;
    bool wholeBody = false;
    for (const Catalogue::Function& candidate : candidates) {
        QStringList names;
        for (const auto& argument : candidate.arguments)
            names.append(argument.name);
        // PostgreSQL allows defaults only at the end of the argument list, so the first ones are
        // the required ones. With three arguments and one default, the first two must be given.
        const qsizetype required = candidate.arguments.size() - candidate.defaults;
        bool fits = true;
        for (const QString& name : given)
            fits = fits && names.contains(name);
        for (qsizetype i = 0; i < required; ++i)
            fits = fits && given.contains(names[i]);
        // The first fit is kept unless a later one takes exactly the given names. With only a
        // given, f(a) is preferred to f(a, b default) whichever comes first.
        if (fits && (!chosen || names.size() == given.size()))
            chosen = &candidate;
        if (!chosen && candidate.arguments.size() == 1 && candidate.arguments[0].name.isEmpty()
            && (candidate.arguments[0].type == u"json" || candidate.arguments[0].type == u"jsonb")) {
            chosen = &candidate;
            wholeBody = true;
        }
    }
    if (!chosen) {
        QStringList sorted = given;
        sorted.sort();
        throw RestError(404, QStringLiteral("PGRST202"),
                        QStringLiteral("Could not find the function public.%1(%2) in the schema cache")
                            .arg(functionName, sorted.join(QLatin1String(", "))),
                        QStringLiteral("Searched for the function public.%1 with parameters %2 or with a single "
                                       "unnamed json/jsonb parameter, but no matches were found in the schema cache.")
                            .arg(functionName, sorted.join(QLatin1String(", "))));
    }

    QString from;
    QString call = QLatin1String("public.") + StatementBuilder::quoted(functionName);
    if (wholeBody) {
        call += QStringLiteral("(%1::%2)").arg(builder.jsonParameter(body), chosen->arguments[0].type);
    } else if (given.isEmpty()) {
        call += QLatin1String("()");
    } else {
        QStringList definitions;
        QStringList arguments;
        // Omitted arguments are left out of the call so that the function's own defaults apply; a
        // null in their place would override them. {"a":1} for an integer a gives a record _a("a"
        // integer) and the call ("a" => _a."a").
        for (const auto& argument : chosen->arguments) {
            if (!given.contains(argument.name))
                continue;
            const QString name = StatementBuilder::quoted(argument.name);
            definitions.append(name + u' ' + argument.type);
            arguments.append(name + QLatin1String(" => _a.") + name);
        }
        from = QStringLiteral("json_to_record(%1) as _a(%2)")
                   .arg(builder.jsonParameter(body), definitions.join(QLatin1String(", ")));
        call += u'(' + arguments.join(QLatin1String(", ")) + u')';
    }

    // Here the rows are really counted, so the single-object check in handle() applies. "lateral"
    // lets the call read the argument columns of _a, which precedes it in the from list.
    if (chosen->returnsSet) {
        const QString bodyExpression =
            singular ? QStringLiteral("(json_agg(_r))->0") : QStringLiteral("coalesce(json_agg(_r), '[]'::json)");
        return {QStringLiteral("select count(*), %1 from %2%3 _r")
                    .arg(bodyExpression, from.isEmpty() ? QString() : from + QLatin1String(", lateral "), call),
                200, true};
    }
    // A function without a result answers JSON null. It is called in the from list, where a call always runs: in a
    // select list whose value nothing reads, the planner may leave out a STABLE function, and its refusals with it.
    if (chosen->returnType == u"void") {
        return {QStringLiteral("select 1::bigint, null::json from %1 _v")
                    .arg(from.isEmpty() ? call : from + QLatin1String(", lateral ") + call),
                200, true};
    }
    const QString fromClause = from.isEmpty() ? QString() : QLatin1String(" from ") + from;
    // A JSON result is already the answer's text: to_json would only copy it through its output once more, which
    // for a full read of a company's records is tens of megabytes.
    if (chosen->returnType == u"json")
        return {QStringLiteral("select 1::bigint, %1%2").arg(call, fromClause), 200, true};
    // Other result types, jsonb included, are converted here so that the second column is always
    // json.
    return {QStringLiteral("select 1::bigint, to_json(%1)%2").arg(call, fromClause), 200, true};
}

} // namespace tinctoria::localbackend
