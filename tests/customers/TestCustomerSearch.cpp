#include "support/TestSupport.h"

#include "customers/CustomerSearch.h"
#include "store/AppStoreRules.h"

namespace tinctoria::test {
namespace {

Customer customer(const char* name, const char* taxId = "", const char* phone = "", const char* email = "")
{
    Customer out;
    out.id = QString::fromUtf8(name);
    out.name = QString::fromUtf8(name);
    out.taxId = QString::fromUtf8(taxId);
    out.phone = QString::fromUtf8(phone);
    out.email = QString::fromUtf8(email);
    return out;
}

QStringList names(const QList<Customer>& customers)
{
    QStringList out;
    for (const Customer& c : customers)
        out.append(c.name);
    return out;
}

const QList<Customer> register_{
    customer("Żak Bramy", "677-235-48-76", "600 100 200", "biuro@zak.pl"),
    customer("Łódzka Stal", "", "42-123-45-67", "stal@lodz.pl"),
    customer("Kowalski Jan", "5261041727", "", "jan.kowalski@example.com"),
    customer("ŚLUSARZ Ćwik", "", "", ""),
};

struct SearchCase {
    const char* query;
    QStringList expected;
};

TEST(TestCustomerSearch, MatchesNameNipPhoneAndEmailInListOrder)
{
    const SearchCase cases[] = {
        {"", {"Żak Bramy", "Łódzka Stal", "Kowalski Jan", "ŚLUSARZ Ćwik"}},
        {"   ", {"Żak Bramy", "Łódzka Stal", "Kowalski Jan", "ŚLUSARZ Ćwik"}},
        {"  KOWAL  ", {"Kowalski Jan"}},
        // Polish capitals lower-case to their small letters, but are not folded to plain ones.
        {"żak", {"Żak Bramy"}},
        {"ŁÓDZ", {"Łódzka Stal"}},
        {"lodz", {"Łódzka Stal"}}, // only through the e-mail stal@lodz.pl
        {"slusarz", {}},
        {"ślusarz ćw", {"ŚLUSARZ Ćwik"}},
        // NIP digits whatever separators either side holds.
        {"526-104", {"Kowalski Jan"}},
        {"2354876", {"Żak Bramy"}},
        {"677 235", {"Żak Bramy"}},
        // Phones are compared as typed: a space does not stand for a dash.
        {"42 123", {}},
        {"42-123", {"Łódzka Stal"}},
        {"100 200", {"Żak Bramy"}},
        // Dashes alone are not a number.
        {"--", {}},
        {"@example", {"Kowalski Jan"}},
        {"brak", {}},
    };
    for (const SearchCase& row : cases)
        EXPECT_EQ(names(matchingCustomers(register_, QString::fromUtf8(row.query))), row.expected) << row.query;
}

TEST(TestCustomerSearch, RegisterSortsByLowerCasedNameInCodeOrder)
{
    QList<Customer> customers{customer("zenon"),  customer("Łukasz"), customer("adam"),
                              customer("Żaneta"), customer("Bogdan"), customer("ćma")};
    rules::sortCustomers(customers);
    // Ł, ć and Ż come after every plain letter: code order, not the Polish alphabet.
    EXPECT_EQ(names(customers), (QStringList{"adam", "Bogdan", "zenon", "ćma", "Łukasz", "Żaneta"}));
}

} // namespace
} // namespace tinctoria::test
