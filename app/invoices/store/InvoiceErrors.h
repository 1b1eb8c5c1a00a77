#pragma once
// The one mapping of failures of invoice operations to the text the screens show.

#include <QString>

#include <exception>

namespace tinctoria {

// The server could not be reached: a socket failure of the request (refused, reset or broken connection, host
// lookup, protocol errors). Time-outs, TLS failures and refusals do not count.
bool isConnectionFailure(const std::exception& error);
bool isConnectionFailure(const std::exception_ptr& error);

// A validation's own text, the connection text, or the text of the backend's refusal code.
QString invoiceErrorMessage(const std::exception& error);
QString invoiceErrorMessage(const std::exception_ptr& error);

} // namespace tinctoria
