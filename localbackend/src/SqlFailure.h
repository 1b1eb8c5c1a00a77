#pragma once

#include <QString>

#include <optional>

namespace tinctoria::localbackend {

// A statement's failure as PostgreSQL reports it.
struct SqlFailure {
    QString code;
    QString message;
    std::optional<QString> details;
    std::optional<QString> hint;

    bool operator==(const SqlFailure&) const = default;
};

} // namespace tinctoria::localbackend
