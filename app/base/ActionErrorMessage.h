#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tinctoria {

// The one Polish sentence a screen shows when a user action failed: the authentication service's own message, the
// known refusals of the REST interface and of the worker-account service in their Polish wording, a validation
// message as it is, the three kinds of connection failure, and a technical message for anything else.
// Only the error's kind decides the connection messages: an error of another kind that mentions a socket is a
// technical error here.
QString actionErrorMessage(const std::exception& error);
QString actionErrorMessage(const std::exception_ptr& error);

// The debug line to write for a connection failure ("socket: ", "handshake: " or "time-out: " and the error's text)
// or an unexpected error (its text); none for refusals and validation, which the user's message covers.
std::optional<QString> actionErrorLogLine(const std::exception& error);

} // namespace tinctoria
