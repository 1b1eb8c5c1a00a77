#pragma once

#include "DatabaseError.h"
#include "SqlFailure.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria::localbackend {

// The server's one connection to its database. Each request runs in one transaction in which the caller's role
// and JWT claims are set, so row-level security decides what the request sees.
class Database {
public:
    struct Location {
        QString host;
        int port = 5432;
        QString user;
        QString databaseName;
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
    void close();

    // The server's own statements, with "?" placeholders bound to `values`; throw DatabaseError.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row as text; none when there is no row or the value is null.
    std::optional<QString> scalar(const QString& sql, const QVariantList& values = {});
    // First column of the first row parsed as JSON (null when none).
    nlohmann::ordered_json json(const QString& sql, const QVariantList& values = {});

    // Sets, for the current transaction only, the role statements run as and the claims auth.uid() and friends read.
    void setCaller(const QString& role, const nlohmann::ordered_json& claims);

    // Runs a statement built from a request. It must yield two columns (row count, JSON body) and reads its values
    // from the one parameter $1 (a JSON array). Its own failure is returned, not thrown.
    Outcome run(const QString& statement, const nlohmann::ordered_json& params);

    QSqlDatabase connection() const;

private:
    static SqlFailure failureOf(const QSqlQuery& query);

    QString m_connectionName;
};

} // namespace tinctoria::localbackend
