#pragma once

#include "base/Errors.h"

#include <optional>

namespace tinctoria {

// A failed "ksef-connect" action with the code it failed with, if any.
class KsefConnectError : public AppError {
public:
    explicit KsefConnectError(std::optional<QString> code);
    const std::optional<QString>& code() const noexcept { return m_code; }

private:
    std::optional<QString> m_code;
};

// The message of a code, compared as an exact text; codes outside the table, and none, give the general message.
QString ksefConnectErrorText(const std::optional<QString>& code);

} // namespace tinctoria
