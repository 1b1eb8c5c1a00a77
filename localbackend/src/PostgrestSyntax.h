#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria::localbackend {

// The parts of the REST query string, parsed; names are checked against the catalogue later.

struct SelectItem {
    enum class Kind { All, Column, Embed };
    Kind kind = Kind::All;
    QString name;
    QString alias;
    // "!hint" of an embed: the foreign key or column that picks the relation.
    QString hint;
    QList<SelectItem> children;
};

struct FilterCondition {
    QString column;
    bool negated = false;
    // eq, neq, gt, gte, lt, lte, like, ilike, in, is
    QString op;
    QString value;
    QStringList values;
};

struct FilterNode {
    enum class Kind { Condition, And, Or };
    Kind kind = Kind::Condition;
    bool negated = false;
    FilterCondition condition;
    QList<FilterNode> children;
};

struct OrderTerm {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

// Each function throws RestError (PGRST100) on text it cannot read.
namespace postgrest {

// Deepest nesting of embeds in a select list or of groups in a logic tree.
constexpr int maxNesting = 16;

QList<SelectItem> parseSelect(const QString& text);
// A column filter's value, e.g. "eq.5", "not.in.(1,2)", "is.null".
FilterCondition parseCondition(const QString& column, const QString& text, bool quotedValues = false);
// The value of "or" / "and" (with `negated` for "not.or" / "not.and"), e.g. "(a.eq.1,b.is.null)".
FilterNode parseLogic(FilterNode::Kind kind, bool negated, const QString& text);
QList<OrderTerm> parseOrder(const QString& text);
// A list of column names, each plain or in double quotes ("columns", "on_conflict").
QStringList parseColumns(const QString& text);
bool isIdentifier(const QString& name);

} // namespace postgrest

} // namespace tinctoria::localbackend
