/*
 * Decides whether a failure counts as a connection problem, first by the type of the exception and
 * then by phrases in its text. The exception_ptr overload unwraps its error and asks the other
 * one.
 */
#include "backend/NetworkErrors.h"

#include "base/Errors.h"

#include <QLatin1StringView>

namespace tinctoria {

bool isNetworkError(const std::exception& error)
{
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        switch (network->kind()) {
        case NetworkErrorKind::Socket:
        case NetworkErrorKind::TlsHandshake:
        case NetworkErrorKind::Timeout:
            return true;
        }
    }
    // The text is lower-cased, so phrases added below must be lower-case too or they will not
    // match.
    const QString text = errorText(error).toLower();
    static const QLatin1StringView phrases[] = {
        QLatin1StringView("socket"),
        QLatin1StringView("failed host lookup"),
        QLatin1StringView("connection refused"),
        QLatin1StringView("connection reset"),
        QLatin1StringView("network is unreachable"),
        QLatin1StringView("clientexception"),
    };
    for (const auto& phrase : phrases) {
        if (text.contains(phrase))
            return true;
    }
    return text.contains(QLatin1StringView("xmlhttprequest error"));
}

bool isNetworkError(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour, so it is answered beforehand.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isNetworkError(e);
    } catch (...) {
        return false;
    }
}

} // namespace tinctoria
