#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tinctoria::localbackend {

// What the request translation needs to know about the public schema, read from PostgreSQL's own catalogue so
// that only names that really exist ever reach a statement. A catalogue is read whole and then never changes.
class Catalogue {
public:
    struct Column {
        QString name;
        // Type name without modifiers, usable in a cast ("uuid", "timestamp with time zone", "text[]").
        QString type;
    };

    struct Table {
        QString name;
        QList<Column> columns;
        QStringList primaryKey;

        const Column* column(const QString& columnName) const;
    };

    struct ForeignKey {
        QString name;
        QString table;
        QStringList columns;
        QString referencedTable;
        QStringList referencedColumns;
    };

    struct Argument {
        QString name;
        QString type;
    };

    struct Function {
        QList<Argument> arguments;
        // Trailing arguments that have defaults.
        int defaults = 0;
        bool returnsSet = false;
        QString returnType;
    };

    // Reads the tables, foreign keys and functions of the public schema; throws DatabaseError.
    static std::shared_ptr<const Catalogue> read(Database& database);

    std::optional<Table> table(const QString& name) const;
    // Foreign keys from `a` to `b` and from `b` to `a`.
    QList<ForeignKey> foreignKeysBetween(const QString& a, const QString& b) const;
    QList<Function> functions(const QString& name) const;

private:
    QHash<QString, Table> m_tables;
    QList<ForeignKey> m_foreignKeys;
    QHash<QString, QList<Function>> m_functions;
};

// The catalogue every request thread reads, replaced whole when the schema changes.
class CatalogueCache {
public:
    std::shared_ptr<const Catalogue> current(Database& database);
    // Reads the catalogue again (after the schema changed).
    void reload(Database& database);

private:
    QMutex m_mutex;
    std::shared_ptr<const Catalogue> m_current;
};

} // namespace tinctoria::localbackend
