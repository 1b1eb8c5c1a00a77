/*
 * Sorts a failed invoice operation into connection failures and others, and picks the Polish text
 * to show for it. The exception_ptr overloads rethrow what they hold and pass it to the
 * std::exception overloads, where the decisions are made.
 */
#include "invoices/store/InvoiceErrors.h"

#include "base/Errors.h"

namespace tinctoria {

bool isConnectionFailure(const std::exception& error)
{
    const auto* network = dynamic_cast<const NetworkError*>(&error);
    if (!network)
        return false;
    // Only a socket failure counts. After a time-out the request may still have reached the
    // server, so it is not treated as a lost connection.
    switch (network->kind()) {
    case NetworkErrorKind::Socket:
        return true;
    case NetworkErrorKind::TlsHandshake:
    case NetworkErrorKind::Timeout:
        return false;
    }
    return false;
}

bool isConnectionFailure(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour, so null is answered before the try.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isConnectionFailure(e);
    } catch (...) {
        return false;
    }
}

QString invoiceErrorMessage(const std::exception& error)
{
    if (const auto* state = dynamic_cast<const StateError*>(&error))
        return state->message();
    if (isConnectionFailure(error))
        return QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu z "
                              "internetem, aby sprawdzić wynik operacji.");
    if (const auto* backend = dynamic_cast<const BackendError*>(&error)) {
        // Only this code lets the backend's own wording through; a code without a branch here gets
        // the general text below.
        if (backend->code() == u"P0001")
            return backend->message();
        if (backend->code() == u"42501")
            return QStringLiteral("Tylko właściciel lakierni ma dostęp do faktur.");
        if (backend->code() == u"23505")
            return QStringLiteral("Dokument o tym numerze już istnieje. Odśwież listę.");
    }
    return QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie.");
}

QString invoiceErrorMessage(const std::exception_ptr& error)
{
    // Null, and anything not derived from std::exception, falls through to the general text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return invoiceErrorMessage(e);
    } catch (...) {
    }
    return QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie.");
}

} // namespace tinctoria
