/*
 * Carries the code of a failed "ksef-connect" action as an exception and, separately, translates
 * such a code into the Polish message for the user. The exception's own text holds only the raw
 * code, so the throwing side deals in codes and the side that catches it asks
 * ksefConnectErrorText() for the wording.
 */
#include "einvoicing/KsefConnectError.h"

#include <array>

namespace tinctoria {

// The base class is initialised before m_code, so its text is built from the code before the move
// takes it.
KsefConnectError::KsefConnectError(std::optional<QString> code)
    : AppError(code ? QStringLiteral("ksef-connect: ") + *code : QStringLiteral("ksef-connect: no code"))
    , m_code(std::move(code))
{
}

QString ksefConnectErrorText(const std::optional<QString>& code)
{
    struct Entry {
        QStringView code;
        QStringView message;
    };
    // The views point at string literals, which live as long as the program. The count has to
    // equal the number of entries: too small does not compile, and too large leaves blank entries,
    // whose empty code would match an empty code and give an empty message. Codes with the same
    // remedy repeat the same text, such as "authentication_rejected", "ksef_http_401" and
    // "ksef_http_403".
    static const std::array<Entry, 15> messages = {{
        {u"session_required", u"Sesja wygasła. Zaloguj się ponownie do Tinctoria."},
        {u"owner_required", u"Połączeniem KSeF może zarządzać właściciel lakierni."},
        {u"invoice_access_required", u"Połączenie wymaga aktywnego dostępu do faktur."},
        {u"nip_mismatch",
         u"Sprawdź NIP w ustawieniach lakierni. Musi być zgodny z firmą, dla której wygenerowano token."},
        {u"invalid_input", u"Wklej pełny token produkcyjny i zaznacz potwierdzenie zgodności firmy."},
        {u"configuration_changed", u"Ustawienia zmieniły się na innym urządzeniu. Odśwież je przed kolejną próbą."},
        {u"authentication_rejected",
         u"KSeF odrzucił logowanie. Sprawdź środowisko produkcyjne, NIP, ważność i uprawnienia tokena."},
        {u"ksef_http_401",
         u"KSeF odrzucił logowanie. Sprawdź środowisko produkcyjne, NIP, ważność i uprawnienia tokena."},
        {u"ksef_http_403",
         u"KSeF odrzucił logowanie. Sprawdź środowisko produkcyjne, NIP, ważność i uprawnienia tokena."},
        {u"authentication_pending", u"KSeF nadal sprawdza logowanie. Poczekaj minutę i spróbuj ponownie."},
        {u"retry_later", u"Odczekaj co najmniej minutę przed kolejną próbą. KSeF może wymagać dłuższej przerwy."},
        {u"ksef_http_429", u"Odczekaj co najmniej minutę przed kolejną próbą. KSeF może wymagać dłuższej przerwy."},
        {u"storage_unavailable", u"Nie potwierdzono zapisu tokena. Odśwież ustawienia i sprawdź stan połączenia."},
        {u"certificate_unavailable", u"KSeF nie udostępnił aktualnego klucza szyfrowania. Spróbuj później."},
        {u"connection_unavailable",
         u"Nie udało się potwierdzić połączenia. Sprawdź internet, odśwież ustawienia i spróbuj ponownie."},
    }};
    if (code) {
        for (const Entry& entry : messages) {
            if (*code == entry.code)
                return entry.message.toString();
        }
    }
    // Same wording as "connection_unavailable"; a code outside the table, such as "ksef_http_500",
    // ends here too.
    return QStringLiteral(
        "Nie udało się potwierdzić połączenia. Sprawdź internet, odśwież ustawienia i spróbuj ponownie.");
}

} // namespace tinctoria
