/*
 * Checks the helpers that turn an order's contact data into something to call, write to or copy:
 * phone and email validation, tel: and mailto: links, the contact panel's details and the
 * ready-made texts. The link tests feed in text with URL separators and check that it ends up as
 * plain data in the link. Launching a call goes through an opener function passed in by the
 * caller, so the tests record or fail the opening without starting a real application. The last
 * test covers the decimal format with a comma.
 */
#include "support/TestSupport.h"

#include "documents/TrimmedDecimal.h"
#include "orders/CustomerContact.h"

#include <QUrlQuery>

namespace tinctoria {
namespace {

TEST(TestCustomerContact, SmsPhonesNeedSevenToFifteenDigits)
{
    struct Row {
        const char* phone;
        bool valid;
    };
    // Only digits count towards the limit of 7 to 15, and blanks around the number do not matter.
    // A letter or a plus after the first digit rejects the number whatever its digit count:
    // "48+600700800" has 11 digits and still fails.
    const Row rows[] = {
        {"123456", false},            // 6 digits
        {"1234567", true},            // 7
        {"123456789012345", true},    // 15
        {"1234567890123456", false},  // 16
        {"+48 (12) 345-67.89", true}, // plus, blanks, brackets, hyphen, dot, 11 digits
        {"  600 700 800  ", true},
        {"600 ABC 800", false},
        {"48+600700800", false}, // a plus only in front
        {"", false},
        {"   ", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isValidSmsPhone(QString::fromLatin1(row.phone)), row.valid) << row.phone;
}

TEST(TestCustomerContact, EmailAddressesFollowTheDialogsPattern)
{
    struct Row {
        const char* address;
        bool valid;
    };
    // Blanks around the address are accepted, while a blank or comma inside it, a second @ or a
    // domain without a dot is refused.
    const Row rows[] = {
        {"jan@lakiernia.pl", true},
        {"  jan@lakiernia.pl  ", true},
        {"jan@lakiernia", false},
        {"jan,ewa@lakiernia.pl", false},
        {"jan @lakiernia.pl", false},
        {"jan@@lakiernia.pl", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isValidEmailAddress(QString::fromLatin1(row.address)), row.valid) << row.address;
}

TEST(TestCustomerContact, PhoneLinksCarryOnlyDigitsAndPlus)
{
    EXPECT_EQ(phoneCallUrl(QStringLiteral(" +48 600-700 800 ")).toString(), QStringLiteral("tel:+48600700800"));
    // Everything but digits and plus is dropped, so ";", "?" and "&" cannot start parameters in
    // the link. A text without any digit gives an invalid URL, as the next line shows.
    EXPECT_EQ(phoneCallUrl(QStringLiteral("600;700?x=a&y")).toString(), QStringLiteral("tel:600700"));
    EXPECT_FALSE(phoneCallUrl(QStringLiteral("brak")).isValid());

    QList<QUrl> opened;
    // The opener stands in for the desktop and reports success; it keeps a reference to the list,
    // which must outlive it.
    const UrlOpener open = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    EXPECT_TRUE(launchPhoneCall(open, QStringLiteral("(12) 345 67 89")));
    EXPECT_FALSE(launchPhoneCall(open, QStringLiteral("  ")));
    // Two launches but one recorded URL: the blank number was refused before the opener was
    // called.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), QStringLiteral("123456789"));
    // An exception from the opener is caught and becomes false, just like an opener that reports
    // failure, so callers need to handle only the returned value.
    EXPECT_FALSE(launchPhoneCall([](const QUrl&) -> bool { throw std::runtime_error("no handler"); },
                                 QStringLiteral("600700800")));
    EXPECT_FALSE(launchPhoneCall([](const QUrl&) { return false; }, QStringLiteral("600700800")));
}

TEST(TestCustomerContact, MailDraftsEncodeEveryPartSoNothingAddsHeaders)
{
    // The recipient, subject and body each hold characters that separate parts of a mailto link.
    // Left raw, "?cc=" in the recipient would begin the query and add a copy recipient.
    const QUrl url = mailDraftUrl(QStringLiteral("Dzień dobry,\nzlecenie gotowe & do odbioru?"),
                                  QStringLiteral(" jan?cc=szef@firma.pl&bcc=x@y.pl "),
                                  QStringLiteral("Zlecenie ZL/2026/0001 — Brama & furtka?"));
    ASSERT_TRUE(url.isValid());
    const QByteArray encoded = url.toEncoded();
    // In the address "?", "=" and "&" come out as %3F, %3D and %26, so the first real "?" is the
    // one before subject. The blanks around the recipient are trimmed.
    EXPECT_TRUE(encoded.startsWith("mailto:jan%3Fcc%3Dszef@firma.pl%26bcc%3Dx@y.pl?subject=")) << encoded.constData();
    // The query holds exactly subject and body, and each reads back unchanged.
    const QUrlQuery query(url);
    // A raw "&" in any part would split the query and give more than two items.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).first, QStringLiteral("subject"));
    EXPECT_EQ(items.at(0).second, QStringLiteral("Zlecenie ZL/2026/0001 — Brama & furtka?"));
    EXPECT_EQ(items.at(1).first, QStringLiteral("body"));
    EXPECT_EQ(items.at(1).second, QStringLiteral("Dzień dobry,\nzlecenie gotowe & do odbioru?"));
    EXPECT_TRUE(encoded.contains("Brama%20%26%20furtka%3F")) << encoded.constData();
    EXPECT_EQ(url.path(), QStringLiteral("jan?cc=szef@firma.pl&bcc=x@y.pl"));
}

TEST(TestCustomerContact, PanelSpeaksToTheWalkInOrTheCustomer)
{
    // The walk-in has no customer id, so name and phone come from the order itself and the email
    // stays empty. The registered order carries only the id, and its details come from the
    // customer passed in.
    Order walkIn;
    walkIn.walkInName = QStringLiteral("Piotr Nowak");
    walkIn.walkInPhone = QStringLiteral(" 600 100 200 ");
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Stalbud");
    customer.phone = QStringLiteral(" 12 345 ");
    customer.email = QStringLiteral(" biuro@stalbud.pl ");
    Order registered;
    registered.customerId = customer.id;

    EXPECT_EQ(contactDetailsFor(walkIn, std::nullopt),
              (ContactDetails{QStringLiteral("Piotr Nowak"), QStringLiteral("600 100 200"), QString()}));
    EXPECT_EQ(
        contactDetailsFor(registered, customer),
        (ContactDetails{QStringLiteral("Stalbud"), QStringLiteral("12 345"), QStringLiteral("biuro@stalbud.pl")}));
    // An order that names a customer who is not passed in gets a placeholder name, not an empty
    // one.
    EXPECT_EQ(contactDetailsFor(registered, std::nullopt).name, QStringLiteral("Klient nie jest dostępny"));
}

TEST(TestCustomerContact, GreetingSubjectAndSharedTexts)
{
    Order order;
    order.number = QStringLiteral("ZL/2026/0042");
    order.itemName = QStringLiteral("Brama");
    // The greeting ends with an empty line, so text added after it starts a new paragraph.
    EXPECT_EQ(orderContactGreeting(order),
              QStringLiteral("Dzień dobry,\n\nkontaktujemy się w sprawie zlecenia ZL/2026/0042 — Brama.\n\n"));
    EXPECT_EQ(orderEmailSubject(order), QStringLiteral("Zlecenie ZL/2026/0042 — Brama"));
    EXPECT_EQ(smsShareText(QStringLiteral("  Gotowe.  "), QStringLiteral(" 600 700 800 ")),
              QStringLiteral("Gotowe.\n\nNumer klienta: 600 700 800"));
    // Address, subject and body are each trimmed before they are joined, including the line break
    // at the end of the body.
    EXPECT_EQ(emailClipboardText(QStringLiteral(" a@b.pl "), QStringLiteral(" Temat "), QStringLiteral(" Treść \n")),
              QStringLiteral("Do: a@b.pl\nTemat: Temat\n\nTreść"));
}

TEST(TestCustomerContact, TrimmedDecimals)
{
    struct Row {
        double value;
        const char* text;
    };
    // At most three decimals are kept and trailing zeros go, so 2.1004 rounds to 2,100 and shows
    // as "2,1". Thousands are not grouped, and -0.0001 rounds to zero and loses its minus sign.
    const Row rows[] = {{12.5, "12,5"}, {3.0, "3"}, {0.12345, "0,123"}, {1250.75, "1250,75"},
                        {-0.0001, "0"}, {0.0, "0"}, {2.1004, "2,1"}};
    for (const Row& row : rows)
        EXPECT_EQ(formatTrimmedDecimal(row.value), QString::fromLatin1(row.text)) << row.value;
}

} // namespace
} // namespace tinctoria
