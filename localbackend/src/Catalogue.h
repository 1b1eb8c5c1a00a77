#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria::localbackend {

// What the request translation needs to know about the public schema, read from PostgreSQL's own catalogue so
// that only names that really exist ever reach a statement.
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

    explicit Catalogue(Database& database);

    std::optional<Table> table(const QString& name);
    // Foreign keys from `a` to `b` and from `b` to `a`.
    QList<ForeignKey> foreignKeysBetween(const QString& a, const QString& b);
    QList<Function> functions(const QString& name);

private:
    Database& m_database;
};

} // namespace tinctoria::localbackend
