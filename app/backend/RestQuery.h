#pragma once

#include "backend/BackendRequest.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria {

class BackendClient;

// One condition inside an `or` group, already in PostgREST's "column.operator.value" form.
struct RestCondition {
    QString column;
    QString op;
    QString operand;

    static RestCondition eq(const QString& column, const QString& value);
    static RestCondition neq(const QString& column, const QString& value);
    static RestCondition isNull(const QString& column);
    bool operator==(const RestCondition&) const = default;
};

// A request on one table, built in the order table → operation → filters and modifiers → send. Every value is
// percent-encoded by the client and, where PostgREST's list syntax would misread it, quoted; nothing is spliced.
class RestQuery {
public:
    enum class Operation { Select, Insert, Upsert, Update, Delete };
    enum class IsValue { Null, True, False };

    RestQuery(BackendClient& client, QString table);

    // Operations. On a write, select() asks for the written rows back.
    RestQuery& select(const QString& columns = QStringLiteral("*"));
    RestQuery& insert(nlohmann::ordered_json rowOrRows);
    // On the primary key, or on the named conflict target (comma-separated columns).
    RestQuery& upsert(nlohmann::ordered_json rowOrRows, const QString& onConflict = {});
    RestQuery& update(nlohmann::ordered_json values);
    RestQuery& remove();

    // Filters.
    RestQuery& eq(const QString& column, const QString& value);
    RestQuery& neq(const QString& column, const QString& value);
    RestQuery& gt(const QString& column, const QString& value);
    RestQuery& gte(const QString& column, const QString& value);
    RestQuery& lt(const QString& column, const QString& value);
    RestQuery& lte(const QString& column, const QString& value);
    RestQuery& like(const QString& column, const QString& pattern);
    RestQuery& ilike(const QString& column, const QString& pattern);
    RestQuery& in(const QString& column, const QStringList& values);
    RestQuery& is(const QString& column, IsValue value);
    RestQuery& orFilter(const QList<RestCondition>& conditions);

    // Modifiers. Descending unless asked; nulls come last either way; later calls sort within earlier ones.
    RestQuery& order(const QString& column, bool ascending = false);
    RestQuery& limit(int count);
    RestQuery& offset(int count);

    // Sending. execute(): the decoded answer (a list of rows, or null for a write that returns nothing).
    QCoro::Task<nlohmann::ordered_json> execute() const;
    // The same request, answered with the body as it came, for answers large enough to decode off the UI thread;
    // the answer is read on the client's reading thread too.
    QCoro::Task<QByteArray> executeBody() const;
    // Exactly one row asked for; none when no row matches.
    QCoro::Task<std::optional<nlohmann::ordered_json>> single() const;
    // None or one row; more than one is a REST error.
    QCoro::Task<std::optional<nlohmann::ordered_json>> maybeSingle() const;

    // What execute() would send (single() adds the one-object Accept header).
    BackendRequest request() const;

    // A value as PostgREST's list syntax reads it back unchanged: quoted when it holds a reserved character.
    static QString quoteValue(const QString& value);

private:
    RestQuery& filter(const QString& column, const char* op, const QString& operand);

    BackendClient* m_client;
    QString m_table;
    Operation m_operation = Operation::Select;
    std::optional<QString> m_columns;
    nlohmann::ordered_json m_body;
    QString m_onConflict;
    QList<std::pair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<int> m_limit;
    std::optional<int> m_offset;
};

} // namespace tinctoria
