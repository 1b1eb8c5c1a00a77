#include "Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>

namespace tinctoria::localbackend {

Database::Transaction::Transaction(Database& database)
    : m_database(database)
{
    if (!m_database.connection().transaction())
        throw DatabaseError({QStringLiteral("08000"), m_database.connection().lastError().text(), {}, {}});
}

Database::Transaction::~Transaction()
{
    if (m_open)
        m_database.connection().rollback();
}

void Database::Transaction::commit()
{
    m_open = false;
    QSqlDatabase db = m_database.connection();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throw DatabaseError({error.nativeErrorCode().isEmpty() ? QStringLiteral("40000") : error.nativeErrorCode(),
                             error.databaseText(),
                             {},
                             {}});
    }
}

Database::Database(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

Database::~Database() { close(); }

bool Database::open(const Location& location, QString* error)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setDatabaseName(location.databaseName);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

bool Database::openForRequests(const Location& location, const SessionSettings& settings, QString* error)
{
    if (!open(location, error))
        return false;
    try {
        execOnce(QStringLiteral("set timezone to 'UTC'"));
        execOnce(QStringLiteral("set statement_timeout to %1").arg(std::max(0, settings.statementTimeoutMs)));
        // Needs the rights of the schema owner, which the server connects as; where it is refused, the cluster's
        // own setting (scripts/localbackend) still applies.
        try {
            execOnce(QStringLiteral("set log_min_error_statement to panic"));
        } catch (const DatabaseError&) {
        }
    } catch (const DatabaseError& failure) {
        if (error)
            *error = failure.failure().message;
        close();
        return false;
    }
    return true;
}

bool Database::isOpen() const { return QSqlDatabase::contains(m_connectionName) && connection().isOpen(); }

void Database::close()
{
    m_statements.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

SqlFailure Database::failureOf(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    // The driver's text is "ERROR:  <message>\nDETAIL: ...(<code>)"; the first line is the message.
    QString message = error.databaseText().section(u'\n', 0, 0).trimmed();
    if (message.startsWith(QLatin1String("ERROR:")))
        message = message.mid(6).trimmed();
    if (message.isEmpty())
        message = error.text();
    return {error.nativeErrorCode().isEmpty() ? QStringLiteral("XX000") : error.nativeErrorCode(), message, {}, {}};
}

QSqlQuery& Database::prepared(const QString& sql)
{
    const auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return *found->second;
    auto query = std::make_unique<QSqlQuery>(connection());
    if (!query->prepare(sql))
        throw DatabaseError(failureOf(*query));
    return *m_statements.emplace(sql, std::move(query)).first->second;
}

QSqlQuery& Database::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = prepared(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec())
        throw DatabaseError(failureOf(query));
    return query;
}

QSqlQuery Database::execOnce(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(connection());
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& value : values)
                query.addBindValue(value);
            ok = query.exec();
        }
    }
    if (!ok)
        throw DatabaseError(failureOf(query));
    return query;
}

std::optional<QString> Database::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = exec(sql, values);
    if (!query.next() || query.isNull(0))
        return std::nullopt;
    return query.value(0).toString();
}

nlohmann::ordered_json Database::json(const QString& sql, const QVariantList& values)
{
    const std::optional<QString> text = scalar(sql, values);
    if (!text)
        return nullptr;
    return nlohmann::ordered_json::parse(text->toStdString());
}

void Database::setCaller(const QString& role, const nlohmann::ordered_json& claims)
{
    exec(QStringLiteral("select set_config('role', ?, true), set_config('request.jwt.claims', ?, true)"),
         {role, QString::fromStdString(claims.is_null() ? std::string() : claims.dump())});
}

QByteArray Database::utf8Value(const QSqlQuery& query, int column)
{
    // The driver's value() decodes a text into UTF-16, and the answer would be encoded back into UTF-8 for the
    // client: for a body of tens of megabytes that was most of the work of a large read. The bytes PostgreSQL sent
    // (in the connection's UTF-8) are the body as it is. The PostgreSQL driver's result handle is its PGresult (the
    // metatype spells it by the struct's own name, "pg_result*", so the driver is asked instead of the name).
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    const QSqlDriver* driver = query.driver();
    if (handle.isValid() && driver && driver->dbmsType() == QSqlDriver::PostgreSQL) {
        const PGresult* result = *static_cast<PGresult* const*>(handle.constData());
        // A result fetched row by row holds only the current row; a whole one holds every row.
        const int row = result && PQntuples(result) == 1 ? 0 : query.at();
        if (result && row >= 0 && row < PQntuples(result) && column < PQnfields(result)) {
            if (PQgetisnull(result, row, column))
                return {};
            return QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column));
        }
    }
    return query.value(column).toString().toUtf8();
}

Database::Outcome Database::outcomeOf(QSqlQuery& query)
{
    Outcome outcome;
    if (!query.next())
        throw DatabaseError({QStringLiteral("XX000"), QStringLiteral("no outcome"), {}, {}});
    outcome.ok = query.value(0).toBool();
    if (outcome.ok) {
        outcome.rowCount = query.value(1).toLongLong();
        outcome.body = query.isNull(2) ? QByteArray("null") : utf8Value(query, 2);
    } else {
        outcome.failure.code = query.value(3).toString();
        outcome.failure.message = query.value(4).toString();
        if (!query.isNull(5))
            outcome.failure.details = query.value(5).toString();
        if (!query.isNull(6))
            outcome.failure.hint = query.value(6).toString();
    }
    return outcome;
}

Database::Outcome Database::run(const QString& statement, const nlohmann::ordered_json& params)
{
    // Called in the select list rather than the from list: a function in the from list hands its row over through
    // a tuple store, which writes an answer larger than the sort memory to a temporary file and reads it back.
    // The subquery is kept apart (offset 0), so the function runs once and not once per column.
    QSqlQuery& query = exec(QStringLiteral("select (r).ok, (r).row_count, (r).body, (r).sql_state, (r).message, "
                                           "(r).detail, (r).hint from (select localbackend.run(?, ?::json) as r "
                                           "offset 0) as called"),
                            {statement, QString::fromStdString(params.dump())});
    return outcomeOf(query);
}

Database::Outcome Database::plannedRows(const QString& statement, const nlohmann::ordered_json& params)
{
    QSqlQuery& query = exec(QStringLiteral("select ok, row_count, null::json, sql_state, message, detail, hint "
                                           "from localbackend.planned_rows(?, ?::json)"),
                            {statement, QString::fromStdString(params.dump())});
    return outcomeOf(query);
}

} // namespace tinctoria::localbackend
