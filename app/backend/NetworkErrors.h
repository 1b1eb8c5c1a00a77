#pragma once

#include <exception>

namespace tinctoria {

// True when the failure means the server could not be reached (keep the change and retry later), false when it
// answered and refused, or anything else failed: socket errors, TLS handshake failures and time-outs first, then
// the connection phrases in the lower-cased text form of any error.
bool isNetworkError(const std::exception& error);
bool isNetworkError(const std::exception_ptr& error);

} // namespace tinctoria
