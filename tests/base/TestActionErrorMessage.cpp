/*
 * Checks how a caught exception becomes the text shown to the user and, for some kinds, a line for
 * the debug log. A table holds one row per rule; each row builds its exception, and one
 * parameterised test passes it through both overloads of actionErrorMessage and through
 * actionErrorLogLine. The kind of the exception picks the group of rules first, and the message or
 * body is then read within that group. Connection failures and technical errors have a log line,
 * the other rows expect none. A thrown value that is no std::exception has its own test at the
 * end.
 */
#include "support/TestSupport.h"

#include "base/ActionErrorMessage.h"
#include "base/Errors.h"
#include "base/Json.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace tinctoria {
namespace {

// Status, code, details and hint are the same for every REST row, so the message alone decides the
// text. Codes are found inside longer text and in capitals: "ERROR: NOT_ENOUGH_POWDER for order"
// gives the powder text. With two codes the order of the rules counts, not their place in the
// message: "not_enough_powder; not_enough_clearcoat" gives the clearcoat text.
std::exception_ptr rest(const QString& message)
{
    return std::make_exception_ptr(BackendError(BackendErrorKind::Rest, 400, QStringLiteral("P0001"), message,
                                                QStringLiteral("szczegóły"), QStringLiteral("podpowiedź")));
}

// Builds the error of a server function with its body both as text and as parsed JSON. The code in
// "error" must match whole and in its own case, so "PIN_INVALID" and "pin_invalid_format" fall
// back to the generic text, as does a body that is a plain string. The status differs between the
// rows but does not change the fallback: 0, 400, 500 and 502 all give it.
std::exception_ptr function(int status, const Json& body)
{
    BackendError error(BackendErrorKind::Function, status, {}, QStringLiteral("Edge Function returned a non-2xx"),
                       QString::fromUtf8(json::dump(body)));
    // Has to come before make_exception_ptr, which copies the error; details set later would not
    // reach the copy that is thrown.
    error.setDetailsJson(body);
    return std::make_exception_ptr(error);
}

// One rule with its expected results. The name becomes the suffix of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct MessageCase {
    const char* name;
    // A factory and not a ready exception, so the error is made inside the test that uses it and
    // no exception object is shared between rows.
    std::function<std::exception_ptr()> error;
    // The rows give this as a plain literal, which QString reads as UTF-8, so the Polish letters
    // have to be stored that way in the source.
    QString expected;
    QString logLine; // empty: no debug line
};

class TestActionErrorMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(TestActionErrorMessage, GivesTheMessageOfItsRule)
{
    const MessageCase& row = GetParam();
    // Kept in a variable because the same exception is used twice: passed on as a pointer, then
    // rethrown for the overload that takes a reference.
    const std::exception_ptr error = row.error();
    EXPECT_EQ(actionErrorMessage(error), row.expected);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Catching by reference keeps the dynamic type, which the function needs to tell a
        // BackendError from a NetworkError. Caught by value, the error would be sliced to a bare
        // std::exception and lose its kind.
        EXPECT_EQ(actionErrorMessage(e), row.expected);
        // No log line and an empty one compare as equal here, so a row with an empty logLine
        // accepts both.
        EXPECT_EQ(actionErrorLogLine(e).value_or(QString()), row.logLine);
    }
}

// The generic text for server functions, shared by the rows whose code is unknown or whose body
// has no usable code.
const QString workerService = QStringLiteral("Nie udało się połączyć z usługą kont pracowników.");

// The rows are grouped by kind of error, and their own order has no effect on the result. A new
// rule needs a row here; if its code can appear together with another one, it also needs a row
// that fixes which of the two wins.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestActionErrorMessage,
    ::testing::Values(
        // Authentication: the service's own message, whatever it says.
        MessageCase{"AuthMessageAsItCame",
                    [] {
                        // The text comes from the message and not from the code
                        // "invalid_credentials", and it is passed on untranslated.
                        return std::make_exception_ptr(BackendError(BackendErrorKind::Auth, 400,
                                                                    QStringLiteral("invalid_credentials"),
                                                                    QStringLiteral("Invalid login credentials")));
                    },
                    "Invalid login credentials", ""},
        MessageCase{"AuthMentioningARestCode",
                    [] {
                        // The message holds a REST code and the word "socket", both of which mean
                        // something to other rules. It still comes back unchanged, because the
                        // Auth kind is decided before any text is searched.
                        return std::make_exception_ptr(
                            BackendError(BackendErrorKind::Auth, 0, {}, QStringLiteral("not_enough_powder socket")));
                    },
                    "not_enough_powder socket", ""},
        // REST: one row per code, first row wins, lower-cased test, original text when nothing matches.
        MessageCase{"RestInvoiceForeignKey",
                    [] {
                        // The database's whole sentence arrives as the message, with the
                        // constraint's name in quotes near its end, so the rule has to find its
                        // text inside a longer one.
                        return rest(QStringLiteral("update or delete on table \"orders\" violates foreign key "
                                                   "constraint \"sales_invoices_order_id_fkey\""));
                    },
                    "Zlecenie ma powiązaną fakturę. Nie zostało usunięte — zachowaj je jako dokumentację "
                    "rozliczenia.",
                    ""},
        MessageCase{"RestCompanyAccessDenied", [] { return rest(QStringLiteral("company_access_denied")); },
                    "Brak uprawnień do usunięcia tego zlecenia.", ""},
        MessageCase{"RestInternalProductionAccessDenied",
                    [] { return rest(QStringLiteral("internal_production_access_denied")); },
                    "Brak uprawnień do usunięcia tego zlecenia.", ""},
        MessageCase{"RestNotEnoughClearcoat", [] { return rest(QStringLiteral("not_enough_clearcoat")); },
                    "Za mało lakieru (klaru) w magazynie.", ""},
        MessageCase{"RestClearcoatNotAssigned", [] { return rest(QStringLiteral("clearcoat_powder_not_assigned")); },
                    "Zlecenie wymaga klaru. Przypisz lakier z magazynu.", ""},
        MessageCase{"RestInvalidClearcoat", [] { return rest(QStringLiteral("invalid_clearcoat_powder")); },
                    "Wybierz lakier z kategorii Klar w magazynie.", ""},
        MessageCase{"RestClearcoatConsumed", [] { return rest(QStringLiteral("clearcoat_already_consumed")); },
                    "Klar został już rozliczony w magazynie. Nie można zmienić warstwy po malowaniu.", ""},
        MessageCase{"RestAreaIncomplete", [] { return rest(QStringLiteral("order_area_incomplete")); },
                    "Uzupełnij powierzchnię wszystkich elementów przed malowaniem.", ""},
        MessageCase{"RestNotEnoughPrimer", [] { return rest(QStringLiteral("not_enough_primer")); },
                    "Za mało farby podkładowej w magazynie.", ""},
        MessageCase{"RestNotEnoughPowder", [] { return rest(QStringLiteral("not_enough_powder")); },
                    "Za mało farby nawierzchniowej w magazynie.", ""},
        MessageCase{"RestPowderNotAssigned", [] { return rest(QStringLiteral("order_powder_not_assigned")); },
                    "Zlecenie nie ma przypisanej farby nawierzchniowej.", ""},
        MessageCase{"RestPrimerNotAssigned", [] { return rest(QStringLiteral("primer_powder_not_assigned")); },
                    "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej.", ""},
        MessageCase{"RestCodeInCapitals", [] { return rest(QStringLiteral("ERROR: NOT_ENOUGH_POWDER for order")); },
                    "Za mało farby nawierzchniowej w magazynie.", ""},
        MessageCase{"RestFirstRowWins", [] { return rest(QStringLiteral("not_enough_powder; not_enough_clearcoat")); },
                    "Za mało lakieru (klaru) w magazynie.", ""},
        MessageCase{"RestUnknownKeepsItsCase",
                    [] { return rest(QStringLiteral("Duplicate Key VALUE violates UNIQUE constraint")); },
                    "Duplicate Key VALUE violates UNIQUE constraint", ""},
        // Server functions: whole, case-sensitive codes of {"error": ...}; anything else is the generic text.
        MessageCase{"FunctionStaffAccountExists",
                    [] { return function(409, Json::parse(R"({"error":"staff_account_exists"})")); },
                    "Ten kod został już aktywowany. Wybierz logowanie pracownika.", ""},
        MessageCase{"FunctionInviteInvalid",
                    [] { return function(400, Json::parse(R"({"error":"invite_invalid_or_expired"})")); },
                    "Kod jest nieprawidłowy, wykorzystany albo wygasł.", ""},
        MessageCase{"FunctionPinInvalid", [] { return function(400, Json::parse(R"({"error":"pin_invalid"})")); },
                    "PIN powinien mieć dokładnie 6 cyfr.", ""},
        MessageCase{"FunctionCodeOtherCase", [] { return function(400, Json::parse(R"({"error":"PIN_INVALID"})")); },
                    workerService, ""},
        MessageCase{"FunctionCodeInsideLongerText",
                    [] { return function(400, Json::parse(R"({"error":"pin_invalid_format"})")); }, workerService, ""},
        MessageCase{"FunctionUnknownCode", [] { return function(500, Json::parse(R"({"error":"boom"})")); },
                    workerService, ""},
        MessageCase{"FunctionBodyNotAnObject", [] { return function(502, Json("Bad gateway")); }, workerService, ""},
        MessageCase{"FunctionUnreachable", [] { return function(0, Json("Connection refused")); }, workerService, ""},
        // Validation.
        MessageCase{"StateErrorAsItIs",
                    [] { return std::make_exception_ptr(StateError(QStringLiteral("Podaj nazwę klienta."))); },
                    "Podaj nazwę klienta.", ""},
        // Connection failures by kind.
        MessageCase{"Socket",
                    [] {
                        // The user's text depends on the kind alone; "Connection refused" goes to
                        // the log line, behind a label and the exception's name. The word "socket"
                        // in a message is not enough: the runtime_error row below contains it and
                        // gets the technical text.
                        return std::make_exception_ptr(
                            NetworkError(NetworkErrorKind::Socket, QStringLiteral("Connection refused")));
                    },
                    "Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie.",
                    "socket: SocketException: Connection refused"},
        MessageCase{"TlsHandshake",
                    [] {
                        // A failed handshake has its own text, so an expired certificate is not
                        // reported to the user as missing internet.
                        return std::make_exception_ptr(
                            NetworkError(NetworkErrorKind::TlsHandshake, QStringLiteral("certificate expired")));
                    },
                    "Nie udało się utworzyć bezpiecznego połączenia z serwerem.",
                    "handshake: HandshakeException: certificate expired"},
        MessageCase{"Timeout",
                    [] {
                        // The log label and the exception's name are separate parts: "time-out: ",
                        // then "TimeoutException: ", then the message.
                        return std::make_exception_ptr(
                            NetworkError(NetworkErrorKind::Timeout, QStringLiteral("no answer in 20 s")));
                    },
                    "Serwer nie odpowiedział na czas. Spróbuj ponownie.",
                    "time-out: TimeoutException: no answer in 20 s"},
        // Everything else is technical, with the error's own text form.
        MessageCase{"OtherErrorMentioningASocket",
                    [] { return std::make_exception_ptr(std::runtime_error("socket closed by peer")); },
                    "Wystąpił błąd techniczny: socket closed by peer", "socket closed by peer"},
        MessageCase{"FormatError",
                    [] { return std::make_exception_ptr(FormatError(QStringLiteral("Pole \"id\": brak"))); },
                    "Wystąpił błąd techniczny: Pole \"id\": brak", "Pole \"id\": brak"},
        MessageCase{"StorageError",
                    [] {
                        // Storage errors have no rules of their own, unlike the other backend
                        // kinds above. They get the technical text, whose tail is the error's text
                        // form with message, code and status. The log line is that same form
                        // without the Polish prefix.
                        return std::make_exception_ptr(BackendError(BackendErrorKind::Storage, 404,
                                                                    QStringLiteral("not_found"),
                                                                    QStringLiteral("Object not found")));
                    },
                    "Wystąpił błąd techniczny: StorageException(message: Object not found, code: not_found, "
                    "status: 404)",
                    "StorageException(message: Object not found, code: not_found, status: 404)"}),
    [](const auto& info) { return std::string(info.param.name); });

// An int does not derive from std::exception, so the reference overload and the log line cannot
// take it. Just the exception_ptr overload can, and this test covers its last fallback.
TEST(TestActionErrorMessageOther, NonStandardExceptionIsTechnical)
{
    // The thrown value does not appear in the text, since nothing can be read from an exception of
    // unknown type.
    EXPECT_EQ(actionErrorMessage(std::make_exception_ptr(42)),
              QStringLiteral("Wystąpił błąd techniczny: nieznany wyjątek"));
}

} // namespace
} // namespace tinctoria
