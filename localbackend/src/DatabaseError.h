#pragma once

#include "SqlFailure.h"

#include <stdexcept>

namespace tinctoria::localbackend {

// Thrown by the server's own statements (not the ones built from a request), which are not expected to fail.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(SqlFailure failure)
        : std::runtime_error(failure.message.toStdString())
        , m_failure(std::move(failure))
    {
    }
    const SqlFailure& failure() const noexcept { return m_failure; }

private:
    SqlFailure m_failure;
};

} // namespace tinctoria::localbackend
