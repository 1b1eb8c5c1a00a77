// The suppliers directory's contact links: only http and https web sites open, the other links carry the value as
// their encoded path, and an empty value opens nothing.

#include "support/TestSupport.h"

#include "stock/SupplierContactLink.h"

#include <QList>

namespace tinctoria {
namespace {

using Scheme = SupplierContactScheme;
using Outcome = SupplierContactOutcome;

TEST(TestSupplierContactLink, LinksTable)
{
    const struct {
        const char* value;
        Scheme scheme;
        const char* opened; // the encoded link handed to the system; empty: nothing is handed on
        Outcome outcome;
    } cases[] = {
        {"example.pl", Scheme::Https, "https://example.pl", Outcome::Opened},
        {"  www.example.pl/oferta ", Scheme::Https, "https://www.example.pl/oferta", Outcome::Opened},
        {"http://example.pl", Scheme::Https, "http://example.pl", Outcome::Opened},
        {"HTTPS://Example.pl/a", Scheme::Https, "https://example.pl/a", Outcome::Opened},
        {"file:///etc/passwd", Scheme::Https, "", Outcome::Failed},
        {"javascript:x", Scheme::Https, "", Outcome::Failed},
        {"smb://host", Scheme::Https, "", Outcome::Failed},
        {"ftp://example.pl", Scheme::Https, "", Outcome::Failed},
        {"https://", Scheme::Https, "", Outcome::Failed},
        {"+48 600 100 200", Scheme::Tel, "tel:+48%20600%20100%20200", Outcome::Opened},
        {" 600100200 ", Scheme::Sms, "sms:600100200", Outcome::Opened},
        {"biuro@example.pl", Scheme::Mailto, "mailto:biuro@example.pl", Outcome::Opened},
        // A "?" in stored data stays part of the address instead of adding a subject or body to the draft.
        {"a@example.pl?body=x", Scheme::Mailto, "mailto:a@example.pl%3Fbody=x", Outcome::Opened},
        {"", Scheme::Tel, "", Outcome::Nothing},
        {"   ", Scheme::Https, "", Outcome::Nothing},
    };
    for (const auto& c : cases) {
        QList<QUrl> handed;
        const auto open = [&handed](const QUrl& url) {
            handed.append(url);
            return true;
        };
        EXPECT_EQ(openSupplierContact(open, QString::fromUtf8(c.value), c.scheme), c.outcome) << c.value;
        if (*c.opened) {
            ASSERT_EQ(handed.size(), 1) << c.value;
            EXPECT_EQ(handed.first().toEncoded(), QByteArray(c.opened)) << c.value;
        } else {
            EXPECT_TRUE(handed.isEmpty()) << c.value;
        }
    }
}

TEST(TestSupplierContactLink, PhoneLinkKeepsTheNumberAsItsPath)
{
    const std::optional<QUrl> url = supplierContactUrl(QStringLiteral(" +48 600 100 200 "), Scheme::Tel);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), QStringLiteral("tel"));
    EXPECT_EQ(url->path(), QStringLiteral("+48 600 100 200"));
}

TEST(TestSupplierContactLink, LinkNobodyOpensFails)
{
    EXPECT_EQ(openSupplierContact([](const QUrl&) { return false; }, QStringLiteral("600"), Scheme::Tel),
              Outcome::Failed);
    EXPECT_EQ(openSupplierContact({}, QStringLiteral("600"), Scheme::Tel), Outcome::Failed);
    EXPECT_EQ(openSupplierContact([](const QUrl&) -> bool { throw std::runtime_error("no handler"); },
                                  QStringLiteral("a.pl"), Scheme::Https),
              Outcome::Failed);
    EXPECT_EQ(supplierContactFailedText, QStringLiteral("Nie udało się otworzyć wybranej aplikacji."));
}

} // namespace
} // namespace tinctoria
