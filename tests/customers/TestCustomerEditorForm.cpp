/*
 * Covers the logic behind the customer form without opening a window. Typed text is held in
 * CustomerEditorFields, and customerFromFields turns it into either a Customer or a message for
 * the user. CustomerEditorFields::from goes the other way and fills the form from a stored
 * customer. The NIP is handled in two stages: the field keeps digits while text is entered, and
 * the checksum is judged only on saving.
 */
#include "support/TestSupport.h"

#include "customers/CustomerEditorForm.h"
#include "customers/NipInput.h"

#include <variant>

namespace tinctoria::test {
namespace {

TEST(TestCustomerEditorForm, NipFieldKeepsTenDigitsOfPastedText)
{
    // Digits after the tenth are dropped, so "52610417271234" loses its "1234". A wrong checksum
    // is no reason to drop anything: "1234567890" is kept here and refused by nipSaveError.
    const std::pair<const char*, const char*> cases[] = {
        {"123-456-78-90", "1234567890"},
        {"123 456 78 90", "1234567890"},
        {"PL 526-104-17-27", "5261041727"},
        {"52610417271234", "5261041727"},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(nipFieldText(QString::fromUtf8(typed)), QString::fromUtf8(kept)) << typed;
}

TEST(TestCustomerEditorForm, NipOnSaveMustBeEmptyOrPassTheChecksum)
{
    // The NIP is optional, so an empty one gives no error.
    EXPECT_EQ(nipSaveError(QString()), std::nullopt);
    EXPECT_EQ(nipSaveError(QStringLiteral("526-104-17-27")), std::nullopt);
    // For 526104172 the weighted sum is 161, and 161 mod 11 = 7, so a final 8 is wrong. For
    // 123456789 the sum is 230 with remainder 10, which no last digit can match. The other two
    // have nine and eleven digits.
    for (const char* wrong : {"5261041728", "526104172", "1234567890", "12345678901"}) {
        const std::optional<QString> error = nipSaveError(QString::fromUtf8(wrong));
        ASSERT_TRUE(error.has_value()) << wrong;
        EXPECT_TRUE(error->startsWith(QStringLiteral("Numer NIP jest nieprawidłowy."))) << wrong;
    }
}

// The defaults leave NIP and price empty, which is valid input, so a test names only the fields it
// is about.
CustomerEditorFields fields(const char* name, const char* nip = "", const char* price = "")
{
    CustomerEditorFields out;
    out.name = QString::fromUtf8(name);
    out.nip = QString::fromUtf8(nip);
    out.price = QString::fromUtf8(price);
    return out;
}

TEST(TestCustomerEditorForm, SaveBuildsTrimmedCustomerWithNipDigitsAndPrice)
{
    CustomerEditorFields typed = fields("  Ferrum Sp. z o.o. ", "526 104 17 27", " 12,5 ");
    typed.address = QStringLiteral(" ul. Przemysłowa 14 \n");
    typed.phone = QStringLiteral(" 600 100 200 ");
    typed.email = QStringLiteral(" biuro@ferrum.pl ");
    typed.notes = QStringLiteral(" płaci przelewem ");
    const auto built = customerFromFields(typed, QStringLiteral("c-1"));
    // std::get throws on the wrong alternative, so the kind of result is asserted before the
    // customer is read.
    ASSERT_TRUE(std::holds_alternative<Customer>(built));
    const Customer& customer = std::get<Customer>(built);
    EXPECT_EQ(customer.id, QStringLiteral("c-1"));
    EXPECT_EQ(customer.name, QStringLiteral("Ferrum Sp. z o.o."));
    EXPECT_EQ(customer.taxId, QStringLiteral("5261041727"));
    EXPECT_EQ(customer.address, QStringLiteral("ul. Przemysłowa 14"));
    EXPECT_EQ(customer.phone, QStringLiteral("600 100 200"));
    EXPECT_EQ(customer.email, QStringLiteral("biuro@ferrum.pl"));
    EXPECT_EQ(customer.notes, QStringLiteral("płaci przelewem"));
    EXPECT_DOUBLE_EQ(customer.defaultRateM2, 12.5);
}

TEST(TestCustomerEditorForm, PriceFieldReadsCommaOrPointAndFallsBackToZero)
{
    // A price that cannot be read does not block saving but becomes 0. That includes "1e999",
    // which overflows a double, and "inf". A negative price is kept as typed.
    const std::pair<const char*, double> cases[] = {
        {"12,5", 12.5}, {"7", 7.0}, {"-3.25", -3.25}, {"", 0.0}, {"abc", 0.0}, {"1e999", 0.0}, {"inf", 0.0},
    };
    for (const auto& [price, expected] : cases) {
        const auto built = customerFromFields(fields("Nowak", "", price), QStringLiteral("c-1"));
        ASSERT_TRUE(std::holds_alternative<Customer>(built)) << price;
        EXPECT_DOUBLE_EQ(std::get<Customer>(built).defaultRateM2, expected) << price;
    }
    // Zero is shown as an empty field, which reads back as 0.
    EXPECT_EQ(priceFieldText(0.0), QString());
    EXPECT_EQ(priceFieldText(7.0), QStringLiteral("7.00"));
    EXPECT_EQ(priceFieldText(12.5), QStringLiteral("12.50"));
}

TEST(TestCustomerEditorForm, SaveIsRefusedForBlankNameOrWrongNip)
{
    const auto blank = customerFromFields(fields("   "), QStringLiteral("c-1"));
    ASSERT_TRUE(std::holds_alternative<QString>(blank));
    EXPECT_EQ(std::get<QString>(blank), QStringLiteral("Wpisz nazwę klienta."));

    const auto wrongNip = customerFromFields(fields("Nowak", "123-456-78-90"), QStringLiteral("c-1"));
    ASSERT_TRUE(std::holds_alternative<QString>(wrongNip));
    EXPECT_TRUE(std::get<QString>(wrongNip).startsWith(QStringLiteral("Numer NIP jest nieprawidłowy.")));
}

TEST(TestCustomerEditorForm, FieldsOfAnExistingCustomer)
{
    Customer held;
    held.name = QStringLiteral("Nowak");
    held.taxId = QStringLiteral("5261041727");
    held.defaultRateM2 = 7;
    const CustomerEditorFields loaded = CustomerEditorFields::from(held);
    EXPECT_EQ(loaded.name, held.name);
    EXPECT_EQ(loaded.nip, held.taxId);
    EXPECT_EQ(loaded.price, QStringLiteral("7.00"));
    // Without a customer the form starts with default fields, as for a new entry.
    EXPECT_EQ(CustomerEditorFields::from(std::nullopt), CustomerEditorFields{});
}

TEST(TestCustomerEditorForm, DeleteIsBlockedWithTheOrderCount)
{
    // No text means that nothing blocks the deletion.
    EXPECT_EQ(customerDeleteBlockedText(0), std::nullopt);
    EXPECT_EQ(customerDeleteBlockedText(1), QStringLiteral("Klient ma 1 zleceń i nie może zostać usunięty."));
    EXPECT_EQ(customerDeleteBlockedText(2), QStringLiteral("Klient ma 2 zleceń i nie może zostać usunięty."));
}

} // namespace
} // namespace tinctoria::test
