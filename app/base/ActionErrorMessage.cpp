/*
 * Translates exceptions into the sentence a user sees and, separately, into an optional line for
 * the log. Both functions test the exception's type in the same order: backend errors by kind,
 * then StateError, then network errors by kind, then everything else. Backend errors of the Rest
 * and Function kinds are looked up by code, the first in a table and the second in a chain of
 * comparisons. The two functions must be kept in step, so a new error kind needs a decision in
 * each.
 */
#include "base/ActionErrorMessage.h"

#include "base/Errors.h"
#include "base/Json.h"

#include <QLatin1StringView>

namespace tinctoria {

namespace {

// One known refusal: up to two codes that share a sentence. A row with one code leaves the second
// slot empty, and the lookup skips it.
struct RestRefusal {
    QLatin1StringView codes[2];
    const char* message; // UTF-8
};

// The first row whose code the lower-cased message contains wins, so the order matters.
const RestRefusal restRefusals[] = {
    {{QLatin1StringView("sales_invoices_order_id_fkey")},
     "Zlecenie ma powiązaną fakturę. Nie zostało usunięte — zachowaj je jako dokumentację rozliczenia."},
    {{QLatin1StringView("order_invoiced_payment_locked")},
     "Zlecenie jest rozliczane fakturą. Płatność zmienisz w fakturach zlecenia."},
    {{QLatin1StringView("order_money_access_denied")}, "Brak uprawnień do płatności i rozliczeń zleceń."},
    {{QLatin1StringView("company_access_denied"), QLatin1StringView("internal_production_access_denied")},
     "Brak uprawnień do usunięcia tego zlecenia."},
    {{QLatin1StringView("not_enough_clearcoat")}, "Za mało lakieru (klaru) w magazynie."},
    {{QLatin1StringView("clearcoat_powder_not_assigned")}, "Zlecenie wymaga klaru. Przypisz lakier z magazynu."},
    {{QLatin1StringView("invalid_clearcoat_powder")}, "Wybierz lakier z kategorii Klar w magazynie."},
    {{QLatin1StringView("clearcoat_already_consumed")},
     "Klar został już rozliczony w magazynie. Nie można zmienić warstwy po malowaniu."},
    {{QLatin1StringView("order_area_incomplete")}, "Uzupełnij powierzchnię wszystkich elementów przed malowaniem."},
    {{QLatin1StringView("not_enough_primer")}, "Za mało farby podkładowej w magazynie."},
    {{QLatin1StringView("not_enough_powder")}, "Za mało farby nawierzchniowej w magazynie."},
    {{QLatin1StringView("order_powder_not_assigned")}, "Zlecenie nie ma przypisanej farby nawierzchniowej."},
    {{QLatin1StringView("primer_powder_not_assigned")},
     "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej."},
    {{QLatin1StringView("applicator_limit_reached")}, "Możesz zapisać maksymalnie 6 aplikatorów."},
};

// Searches for the codes anywhere in the message, so a code wrapped in a longer database text is
// still found. A message containing "not_enough_primer" gives the sentence about primer, whatever
// surrounds it. A message without a known code is shown unchanged.
QString restMessage(const BackendError& error)
{
    // Only the message is lower-cased, so codes in the table must be written in lower case to
    // match.
    const QString lower = error.message().toLower();
    for (const RestRefusal& row : restRefusals) {
        for (const QLatin1StringView code : row.codes) {
            // Each string contains the empty string, so without the first test the empty second
            // slot of the first row would match every message.
            if (!code.isEmpty() && lower.contains(code))
                return QString::fromUtf8(row.message);
        }
    }
    return error.message();
}

// Server functions answer with {"error": code} in the reply body; an unreachable function carries the transport
// failure's text instead, which gives the service's generic message like any unknown code.
QString functionMessage(const BackendError& error)
{
    // The details may be of any JSON type. Only an object with a primitive "error" entry yields a
    // code; otherwise the code stays empty and the generic sentence at the end is used.
    const Json& details = error.detailsJson();
    QString code;
    if (details.is_object()) {
        const auto entry = details.find("error");
        if (entry != details.end() && entry->is_primitive())
            code = json::textForm(*entry);
    }
    if (code == QLatin1StringView("staff_account_exists"))
        return QStringLiteral("Ten kod został już aktywowany. Wybierz logowanie pracownika.");
    if (code == QLatin1StringView("invite_invalid_or_expired"))
        return QStringLiteral("Kod jest nieprawidłowy, wykorzystany albo wygasł.");
    if (code == QLatin1StringView("pin_invalid"))
        return QStringLiteral("PIN powinien mieć dokładnie 6 cyfr.");
    return QStringLiteral("Nie udało się połączyć z usługą kont pracowników.");
}

QString technicalMessage(const QString& text) { return QStringLiteral("Wystąpił błąd techniczny: ") + text; }

} // namespace

// Picks the sentence from the exception's dynamic type. The switches have no default branch, so a
// kind they do not list runs on to the technical message at the end.
QString actionErrorMessage(const std::exception& error)
{
    if (const auto* backend = dynamic_cast<const BackendError*>(&error)) {
        switch (backend->kind()) {
        case BackendErrorKind::Auth:
            return backend->message();
        case BackendErrorKind::Rest:
            return restMessage(*backend);
        case BackendErrorKind::Function:
            return functionMessage(*backend);
        // Storage failures have no table of known codes, so they get the technical wording around
        // the error's text.
        case BackendErrorKind::Storage:
            return technicalMessage(errorText(error));
        }
    }
    if (const auto* state = dynamic_cast<const StateError*>(&error))
        return state->message();
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        switch (network->kind()) {
        case NetworkErrorKind::Socket:
            return QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie.");
        case NetworkErrorKind::TlsHandshake:
            return QStringLiteral("Nie udało się utworzyć bezpiecznego połączenia z serwerem.");
        case NetworkErrorKind::Timeout:
            return QStringLiteral("Serwer nie odpowiedział na czas. Spróbuj ponownie.");
        }
    }
    return technicalMessage(errorText(error));
}

// Unwraps a stored exception for callers that caught it before an await and report it later.
QString actionErrorMessage(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour, so it is answered before the try block.
    if (!error)
        return technicalMessage(QStringLiteral("nieznany wyjątek"));
    try {
        // The content of an exception_ptr can be examined only by rethrowing it. The reference
        // caught below selects the other overload, which keeps the dynamic type for its casts.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return actionErrorMessage(e);
    } catch (...) {
        // Reached when the thrown object does not derive from std::exception and so carries no
        // text to show.
        return technicalMessage(QStringLiteral("nieznany wyjątek"));
    }
}

// Returns text only for failures whose cause the user's sentence hides or that were not expected.
// A timeout whose text is "no reply" gives "time-out: no reply", while a StateError gives none.
std::optional<QString> actionErrorLogLine(const std::exception& error)
{
    if (const auto* backend = dynamic_cast<const BackendError*>(&error)) {
        switch (backend->kind()) {
        case BackendErrorKind::Auth:
        case BackendErrorKind::Rest:
        case BackendErrorKind::Function:
            return std::nullopt;
        // The only backend kind that is logged, matching its technical message for the user.
        case BackendErrorKind::Storage:
            return errorText(error);
        }
    }
    if (dynamic_cast<const StateError*>(&error))
        return std::nullopt;
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        switch (network->kind()) {
        case NetworkErrorKind::Socket:
            return QStringLiteral("socket: ") + errorText(error);
        case NetworkErrorKind::TlsHandshake:
            return QStringLiteral("handshake: ") + errorText(error);
        case NetworkErrorKind::Timeout:
            return QStringLiteral("time-out: ") + errorText(error);
        }
    }
    return errorText(error);
}

} // namespace tinctoria
