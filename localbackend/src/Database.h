#pragma once

#include "DatabaseError.h"
#include "SqlFailure.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>

namespace tinctoria::localbackend {

// One connection to the server's database, used by one thread only. Each request runs in one transaction in which
// the caller's role and JWT claims are set, so row-level security decides what the request sees. The server's own
// statements are prepared once per connection and reused.
// A write of at least this many rows is a bulk load: its table is analysed right after, so the planner does not
// plan later reads from statistics of the empty table.
inline constexpr qint64 bulkLoadRows = 1000;

class Database {
public:
    struct Location {
        QString host;
        int port = 5432;
        QString user;
        QString databaseName;
    };

    // Settings every request connection starts with.
    struct SessionSettings {
        // 0: no limit.
        int statementTimeoutMs = 0;
    };

    // What a request statement gave: its row count and JSON body, or its failure.
    struct Outcome {
        bool ok = false;
        qint64 rowCount = 0;
        QByteArray body;
        SqlFailure failure;
    };

    // Ends the current transaction with a rollback unless commit() was called.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& m_database;
        bool m_open = true;
    };

    explicit Database(QString connectionName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const Location& location, QString* error);
    // Opens the connection and applies the request settings: UTC, the statement time-out, and no statement text in
    // the cluster's log when a statement fails (bound values, passwords among them, are part of that text).
    bool openForRequests(const Location& location, const SessionSettings& settings, QString* error);
    bool isOpen() const;
    void close();

    // The server's own statements, with "?" placeholders bound to `values`, prepared once and reused; throw
    // DatabaseError. The returned query is the cached statement itself: read it before running the same text again.
    QSqlQuery& exec(const QString& sql, const QVariantList& values = {});
    // A statement run once and not kept: text that comes from outside (the control endpoint's) and statements
    // PostgreSQL cannot prepare (settings, savepoints, maintenance).
    QSqlQuery execOnce(const QString& sql, const QVariantList& values = {});
    // First column of the first row as text; none when there is no row or the value is null.
    std::optional<QString> scalar(const QString& sql, const QVariantList& values = {});
    // First column of the first row parsed as JSON (null when none).
    nlohmann::ordered_json json(const QString& sql, const QVariantList& values = {});

    // Sets, for the current transaction only, the role statements run as and the claims auth.uid() and friends read.
    void setCaller(const QString& role, const nlohmann::ordered_json& claims);

    // Runs a statement built from a request. It must yield two columns (row count, JSON body) and reads its values
    // from the one parameter $1 (a JSON array). Its own failure is returned, not thrown.
    Outcome run(const QString& statement, const nlohmann::ordered_json& params);
    // The planner's estimate of the rows `statement` (same form as for run) yields.
    Outcome plannedRows(const QString& statement, const nlohmann::ordered_json& params);

    QSqlDatabase connection() const;

private:
    static SqlFailure failureOf(const QSqlQuery& query);
    // A text column of the current row as the UTF-8 bytes the server sent.
    static QByteArray utf8Value(const QSqlQuery& query, int column);
    Outcome outcomeOf(QSqlQuery& query);
    QSqlQuery& prepared(const QString& sql);

    QString m_connectionName;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

} // namespace tinctoria::localbackend
