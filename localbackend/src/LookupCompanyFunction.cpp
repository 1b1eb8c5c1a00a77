/*
 * Answers a company lookup from tables compiled into the program. The request passes the method
 * and sign-in checks, then the number's check digit is verified, a taken-over number is swapped
 * for its successor's, and the company table is searched. Only the first two checks answer with an
 * HTTP error status; later refusals are texts for the user.
 */
#include "LookupCompanyFunction.h"

#include <QRegularExpression>

#include <array>

namespace tinctoria::localbackend {

namespace {

struct RegisteredCompany {
    const char* nip;
    const char* name;
    const char* regon;
    const char* address;
    const char* status;
    const char* source;
};

// Sample companies with valid check digits. One has left the register, one has no REGON; every other valid NIP is
// unknown here.
constexpr std::array<RegisteredCompany, 5> registeredCompanies{{
    {"5261041727", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "146258391", "ul. Przemysłowa 14, 02-232 Warszawa",
     "Czynny podatnik VAT", "rejestr REGON"},
    {"7792389217", "Zakład Ślusarski Józef Wiśniewski", "300125478", "ul. Grunwaldzka 7, 60-783 Poznań",
     "Czynny podatnik VAT", "rejestr REGON"},
    {"6772354876", "Bramy i Ogrodzenia Łukasz Żak", "356789012", "ul. Zakopiańska 102, 30-418 Kraków",
     "Czynny podatnik VAT", "rejestr REGON"},
    {"8943106727", "Motocykle Wrocław Sp. j.", "", "ul. Legnicka 55, 54-203 Wrocław", "", "rejestr REGON"},
    {"5213378908", "Lakiernia Kowalczyk s.c.", "015734220", "ul. Okopowa 3, 01-063 Warszawa",
     "Podmiot wykreślony z rejestru VAT", "rejestr REGON"},
}};

// A registry entry that answers with another company's record (a company taken over by another), so that clients
// can show they check the number they were answered for.
struct TakenOver {
    // This number must pass isValidNip itself, because the swap happens after that check. The
    // successor must be listed in registeredCompanies, or the lookup ends as not found.
    const char* nip;
    const char* successorNip;
};
constexpr std::array<TakenOver, 1> takenOverCompanies{{{"7251801126", "5261041727"}}};

bool isValidNip(const QString& digits)
{
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    // The digit access below relies on this match, since at() needs ten characters to be there.
    if (!tenDigits.match(digits).hasMatch())
        return false;
    constexpr std::array<int, 9> weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digits.at(i).digitValue() * weights[static_cast<std::size_t>(i)];
    const int check = sum % 11;
    // For 5261041727 the weighted sum of the first nine digits is 161, and 161 mod 11 is 7, which
    // equals the last digit. A remainder of 10 fits no single digit, so such numbers are invalid.
    return check != 10 && check == digits.at(9).digitValue();
}

HttpResponse polishRefusal(const QString& text) { return HttpResponse::json(200, {{"error", text.toStdString()}}); }

} // namespace

HttpResponse LookupCompanyFunction::handle(FunctionContext& context)
{
    if (context.request.method != "POST")
        return HttpResponse::json(405, {{"error", "method_not_allowed"}});
    if (!context.caller.signedIn())
        return HttpResponse::json(401, {{"error", "not_authenticated"}});
    const auto body = nlohmann::ordered_json::parse(context.request.body.toStdString(), nullptr, false);
    // A body that is no object gets the end iterator, and the test below checks for that before it
    // dereferences anything.
    const auto nip = body.is_object() ? body.find("nip") : body.end();
    if (!body.is_object() || nip == body.end() || !nip->is_string())
        return polishRefusal(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));
    const QString digits = QString::fromStdString(nip->get<std::string>());
    if (!isValidNip(digits))
        return polishRefusal(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));
    // Kept apart from digits, so the not-found text names the number the user typed while the
    // search uses the successor's. Asking for 7251801126 therefore returns the record, and the
    // NIP, of 5261041727.
    QString registered = digits;
    for (const TakenOver& takenOver : takenOverCompanies) {
        if (digits == QLatin1StringView(takenOver.nip))
            registered = QString::fromLatin1(takenOver.successorNip);
    }
    for (const RegisteredCompany& company : registeredCompanies) {
        if (registered == QLatin1StringView(company.nip)) {
            return HttpResponse::json(200, {{"name", company.name},
                                            {"nip", company.nip},
                                            {"regon", company.regon},
                                            {"address", company.address},
                                            {"status", company.status},
                                            {"source", company.source}});
        }
    }
    return polishRefusal(QStringLiteral("Nie znaleziono firmy o numerze NIP %1 w rejestrze.").arg(digits));
}

} // namespace tinctoria::localbackend
