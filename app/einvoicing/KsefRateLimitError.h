#pragma once

#include "base/Errors.h"

namespace tinctoria {

// KSeF asked the workshop to slow down (HTTP 429). A state error, so screens show its text like any other; the
// automatic download tells it apart and waits the given time before its next pass.
class KsefRateLimitError : public StateError {
public:
    static constexpr int shortestWait = 1;
    static constexpr int longestWait = 86'400;

    explicit KsefRateLimitError(int waitSeconds)
        : StateError(QStringLiteral("KSeF ograniczył zapytania. Spróbuj po wskazanej przerwie."))
        , m_waitSeconds(waitSeconds)
    {
    }
    // 1 to 86,400 seconds.
    int waitSeconds() const noexcept { return m_waitSeconds; }

private:
    int m_waitSeconds;
};

} // namespace tinctoria
