/*
 * Holds the fixed value lists of the register's view and the reset of its filters. Each list is a
 * function-local static, built at the first call and then handed out by reference. Reading a view
 * file checks stored texts against these lists, so renaming or removing a value makes files that
 * hold the old one fall back to the default.
 */
#include "register/RegisterView.h"

namespace tinctoria {

namespace registerViewValues {

const QStringList& workspaces()
{
    static const QStringList values{QStringLiteral("Sprzedaż"), QStringLiteral("Zakupy"), QStringLiteral("Proformy"),
                                    QStringLiteral("Zaliczki i rozliczenia"), QStringLiteral("Korekty")};
    return values;
}

const QStringList& storedCurrencies()
{
    static const QStringList values{QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"),
                                    QStringLiteral("GBP"), QStringLiteral("CHF"), QStringLiteral("CZK"),
                                    QStringLiteral("SEK"), QStringLiteral("NOK"), QStringLiteral("DKK")};
    return values;
}

const QStringList& paymentFilters()
{
    // The first value has to equal allFilter(), which clearFilterFields sets and a new
    // RegisterView starts with.
    static const QStringList values{QStringLiteral("Wszystkie"),   QStringLiteral("Szkice"),
                                    QStringLiteral("Do zapłaty"),  QStringLiteral("Częściowo opłacone"),
                                    QStringLiteral("Po terminie"), QStringLiteral("Opłacone"),
                                    QStringLiteral("Do zwrotu")};
    return values;
}

const QStringList& ksefFilters()
{
    static const QStringList values{QStringLiteral("all"),     QStringLiteral("none"),     QStringLiteral("accepted"),
                                    QStringLiteral("pending"), QStringLiteral("rejected"), QStringLiteral("review")};
    return values;
}

const QStringList& storedMethods()
{
    // "all" is not in this list; decodeRegisterView puts it in front when it checks a stored
    // method.
    static const QStringList values{QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta"),
                                    QStringLiteral("Pobranie")};
    return values;
}

} // namespace registerViewValues

void clearFilterFields(RegisterView& view)
{
    // The values set here match the member defaults of RegisterView, so the filters end up as in a
    // new view.
    view.search.clear();
    view.period.reset();
    view.filter = registerViewValues::allFilter();
    view.ksefFilter = registerViewValues::allKsef();
    view.methodFilter = registerViewValues::allMethods();
}

} // namespace tinctoria
