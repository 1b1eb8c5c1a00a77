#pragma once

#include "base/Errors.h"

namespace tinctoria {

// Why a screen's e-invoicing call stopped on the client's side; each screen states it in its own words (the send
// panel's texts, the connection screen's codes).
enum class KsefCallFailure {
    // No session when the call was to start: nothing was sent.
    NoSession,
    // The address failed the check before sending: nothing was sent.
    BadAddress,
    // The answer arrived for another user, or after the sign-out: it was dropped unread.
    SessionChanged,
};

class KsefCallError : public AppError {
public:
    explicit KsefCallError(KsefCallFailure failure);
    KsefCallFailure failure() const noexcept { return m_failure; }

private:
    KsefCallFailure m_failure;
};

} // namespace tinctoria
