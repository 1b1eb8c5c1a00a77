#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria {

// The row filter of a postgres_changes subscription: "<column>=<op>.<value>" with op one of eq, neq, lt, lte, gt,
// gte, or "<column>=in.(a,b,c)".
struct RealtimeFilter {
    enum class Op { Eq, Neq, Lt, Lte, Gt, Gte, In };

    QString column;
    Op op = Op::Eq;
    QStringList values;

    bool operator==(const RealtimeFilter&) const = default;

    // None for a text that is not a filter of this form.
    static std::optional<RealtimeFilter> parse(const QString& text);

    // Whether the row (a JSON object) passes. A missing or null column never passes.
    bool matches(const nlohmann::ordered_json& row) const;
};

} // namespace tinctoria
