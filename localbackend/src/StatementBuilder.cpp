/*
 * Assembles parts of SQL statements from parsed query items and collects their values in one JSON
 * array, which the text expects as $1. Parameters and aliases are numbered from counters kept in
 * the builder, so a fragment is valid only together with the array of the builder that made it.
 * Table and column names are resolved first, and the catalogue's spelling is what gets quoted into
 * the text. selectList and embed call each other, so relations nest as deep as the parsed items
 * do.
 */
#include "StatementBuilder.h"

#include "RestError.h"

namespace tinctoria::localbackend {

StatementBuilder::StatementBuilder(const Catalogue& catalogue)
    : m_catalogue(catalogue)
{
}

QString StatementBuilder::quoted(const QString& identifier)
{
    // PostgreSQL writes a quote inside a quoted name as two: a"b becomes "a""b", so a name cannot
    // end its own quoting.
    QString escaped = identifier;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

QString StatementBuilder::jsonParameter(const nlohmann::ordered_json& value)
{
    m_parameters.push_back(value);
    // The index counts from zero while the size already includes the new entry: the first value
    // gives ($1->0), the fourth ($1->3).
    return QStringLiteral("($1->%1)").arg(m_parameters.size() - 1);
}

QString StatementBuilder::textParameter(const QString& value)
{
    // Stored as a JSON string and read with ->>, which yields plain text without JSON quotes,
    // ready for a cast or a pattern match.
    m_parameters.push_back(value.toStdString());
    return QStringLiteral("($1->>%1)").arg(m_parameters.size() - 1);
}

// Names run _t1, _t2 and so on without reuse, so a nested query cannot hide its parent's alias. An
// alias passed in by a caller must not take this form.
QString StatementBuilder::newAlias() { return QStringLiteral("_t%1").arg(++m_aliases); }

Catalogue::Table StatementBuilder::requireTable(const QString& name)
{
    std::optional<Catalogue::Table> table;
    // A name that is no identifier skips the lookup and gets the same 404 as an unknown table.
    if (postgrest::isIdentifier(name))
        table = m_catalogue.table(name);
    if (!table) {
        throw RestError(404, QStringLiteral("PGRST205"),
                        QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name));
    }
    return *table;
}

const Catalogue::Column& StatementBuilder::requireColumn(const Catalogue::Table& table, const QString& name)
{
    const Catalogue::Column* column = table.column(name);
    if (!column) {
        throw RestError(400, QStringLiteral("42703"),
                        QStringLiteral("column %1.%2 does not exist").arg(table.name, name));
    }
    return *column;
}

QString StatementBuilder::selectList(const Catalogue::Table& table, const QString& alias,
                                     const QList<SelectItem>& items)
{
    QStringList parts;
    for (const SelectItem& item : items) {
        switch (item.kind) {
        case SelectItem::Kind::All:
            // Spelled out from the catalogue instead of written as a star, so the output holds the
            // columns the catalogue knows, in its order.
            for (const Catalogue::Column& column : table.columns)
                parts.append(alias + u'.' + quoted(column.name));
            break;
        case SelectItem::Kind::Column: {
            const Catalogue::Column& column = requireColumn(table, item.name);
            // An output alias is free text that no catalogue lookup covers; quoting is what keeps
            // it a name.
            parts.append(alias + u'.' + quoted(column.name) + QLatin1String(" as ")
                         + quoted(item.alias.isEmpty() ? column.name : item.alias));
            break;
        }
        case SelectItem::Kind::Embed:
            parts.append(embed(table, alias, item));
            break;
        }
    }
    if (parts.isEmpty())
        throw RestError::badRequest(QStringLiteral("\"failed to parse select parameter\""));
    return parts.join(QLatin1String(", "));
}

// Builds a correlated subquery that yields one JSON column. With companies read as c and orders
// embedded over company_id, the result is (select coalesce(json_agg(_t2), '[]'::json) from (select
// _t1."id" as "id" from public."orders" _t1 where _t1."company_id" = c."id") _t2) as "orders". The
// inner query picks the columns, so the JSON holds just those.
QString StatementBuilder::embed(const Catalogue::Table& parent, const QString& parentAlias, const SelectItem& item)
{
    const Catalogue::Table child = requireTable(item.name);
    QList<Catalogue::ForeignKey> keys = m_catalogue.foreignKeysBetween(parent.name, child.name);
    if (!item.hint.isEmpty()) {
        QList<Catalogue::ForeignKey> matching;
        for (const auto& key : keys) {
            // A hint is either the key's name or its column. The column form fits only keys of a
            // single column; a composite key has to be named.
            if (key.name == item.hint || key.columns == QStringList{item.hint})
                matching.append(key);
        }
        keys = matching;
    }
    if (keys.isEmpty()) {
        throw RestError(400, QStringLiteral("PGRST200"),
                        QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                            .arg(parent.name, child.name));
    }
    if (keys.size() > 1) {
        throw RestError(300, QStringLiteral("PGRST201"),
                        QStringLiteral("Could not embed because more than one relationship was found for '%1' and "
                                       "'%2'")
                            .arg(parent.name, child.name),
                        std::nullopt, QStringLiteral("Name the foreign key with '!' in the select parameter"));
    }
    const Catalogue::ForeignKey& key = keys.front();
    // A key from the parent to the child points at one row (an object); a key from the child to the parent
    // gathers many (a list).
    const bool toOne = key.table == parent.name && key.referencedTable == child.name && parent.name != child.name;
    const QString childAlias = newAlias();
    QStringList joins;
    // Column i of the key pairs with referenced column i, and a composite key needs all its pairs
    // to match, hence the "and" between them.
    for (qsizetype i = 0; i < key.columns.size(); ++i) {
        if (toOne) {
            joins.append(childAlias + u'.' + quoted(key.referencedColumns[i]) + QLatin1String(" = ") + parentAlias
                         + u'.' + quoted(key.columns[i]));
        } else {
            // Also the branch for a table that refers to itself: the embedded rows are those
            // pointing at the parent row.
            joins.append(childAlias + u'.' + quoted(key.columns[i]) + QLatin1String(" = ") + parentAlias + u'.'
                         + quoted(key.referencedColumns[i]));
        }
    }
    const QString rowAlias = newAlias();
    // The four pieces go in through one arg call, which does not scan inserted text again, so a
    // "%1" inside a quoted alias stays as it is.
    const QString inner = QStringLiteral("select %1 from public.%2 %3 where %4")
                              .arg(selectList(child, childAlias, item.children), quoted(child.name), childAlias,
                                   joins.join(QLatin1String(" and ")));
    const QString outputName = quoted(item.alias.isEmpty() ? item.name : item.alias);
    // PostgreSQL fails a scalar subquery that returns two rows, which the limit rules out. With no
    // matching row the column is null.
    if (toOne)
        return QStringLiteral("(select row_to_json(%1) from (%2 limit 1) %1) as %3").arg(rowAlias, inner, outputName);
    // json_agg over no rows gives null, which coalesce turns into an empty list.
    return QStringLiteral("(select coalesce(json_agg(%1), '[]'::json) from (%2) %1) as %3")
        .arg(rowAlias, inner, outputName);
}

QString StatementBuilder::condition(const Catalogue::Table& table, const QString& alias, const FilterNode& node)
{
    QString text;
    switch (node.kind) {
    case FilterNode::Kind::Condition:
        text = condition(table, alias, node.condition);
        break;
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
        QStringList parts;
        for (const FilterNode& child : node.children)
            parts.append(condition(table, alias, child));
        // The parentheses keep the tree's shape: an "and" of a with an "or" of b and c becomes (a
        // and (b or c)).
        text = u'(' + parts.join(node.kind == FilterNode::Kind::And ? QLatin1String(" and ") : QLatin1String(" or "))
               + u')';
        break;
    }
    }
    // In PostgreSQL "not" binds looser than comparisons, "in" and "is", so it covers a bare
    // condition whole; a group brings its own parentheses.
    return node.negated ? QLatin1String("not ") + text : text;
}

QString StatementBuilder::condition(const Catalogue::Table& table, const QString& alias, const FilterCondition& filter)
{
    const Catalogue::Column& column = requireColumn(table, filter.column);
    const QString target = alias + u'.' + quoted(column.name);
    QString text;
    // SQL takes only keywords after "is", not a parameter, so the value selects one of these
    // literals and is never copied into the text.
    if (filter.op == u"is") {
        if (filter.value == u"null")
            text = target + QLatin1String(" is null");
        else if (filter.value == u"not_null")
            text = target + QLatin1String(" is not null");
        else if (filter.value == u"true")
            text = target + QLatin1String(" is true");
        else if (filter.value == u"false")
            text = target + QLatin1String(" is false");
        else
            text = target + QLatin1String(" is unknown");
    } else if (filter.op == u"in") {
        // The whole list travels as one parameter and is unpacked by the database, each element
        // cast to the column's type. An empty list yields no rows and matches nothing, where a
        // written-out in () would be a syntax error.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString& value : filter.values)
            list.push_back(value.toStdString());
        text = QStringLiteral("%1 in (select _v::%2 from json_array_elements_text(%3) _v)")
                   .arg(target, column.type, jsonParameter(list));
    } else if (filter.op == u"like" || filter.op == u"ilike") {
        QString pattern = filter.value;
        // The request's wildcard is a star, SQL's is a percent sign: ab* becomes ab%.
        pattern.replace(u'*', u'%');
        text = QStringLiteral("%1::text %2 %3").arg(target, filter.op, textParameter(pattern));
    } else {
        // gte on an integer column gives a text such as t."amount" >= ($1->>0)::integer. The
        // operator must be one of these six, since value() returns an empty string for others.
        static const QHash<QString, QString> operators = {
            {QStringLiteral("eq"), QStringLiteral("=")}, {QStringLiteral("neq"), QStringLiteral("<>")},
            {QStringLiteral("gt"), QStringLiteral(">")}, {QStringLiteral("gte"), QStringLiteral(">=")},
            {QStringLiteral("lt"), QStringLiteral("<")}, {QStringLiteral("lte"), QStringLiteral("<=")}};
        text = QStringLiteral("%1 %2 %3::%4")
                   .arg(target, operators.value(filter.op), textParameter(filter.value), column.type);
    }
    return filter.negated ? QStringLiteral("not (%1)").arg(text) : text;
}

QString StatementBuilder::orderBy(const Catalogue::Table& table, const QString& alias, const QList<OrderTerm>& terms)
{
    QStringList parts;
    for (const OrderTerm& term : terms) {
        const Catalogue::Column& column = requireColumn(table, term.column);
        QString part =
            alias + u'.' + quoted(column.name) + (term.descending ? QLatin1String(" desc") : QLatin1String(" asc"));
        // Left unset, PostgreSQL's default holds: nulls last when ascending, first when
        // descending.
        if (term.nullsFirst)
            part += *term.nullsFirst ? QLatin1String(" nulls first") : QLatin1String(" nulls last");
        parts.append(part);
    }
    // Without terms this is an empty string, so the caller has to leave out the words "order by"
    // as well.
    return parts.join(QLatin1String(", "));
}

} // namespace tinctoria::localbackend
