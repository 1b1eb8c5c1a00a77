#include "store/StaffCredentials.h"

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

TEST(TestStaffCredentials, NormalisingKeepsLettersAndDigitsInCapitals)
{
    EXPECT_EQ(normalizeStaffCode(QStringLiteral("  ab-cd ef2\t")), QStringLiteral("ABCDEF2"));
    EXPECT_EQ(normalizeStaffCode(QStringLiteral("żółw12")), QStringLiteral("W12"));
}

TEST(TestStaffCredentials, CodeCheckAdmitsTheInvitationAlphabetOnly)
{
    struct Row {
        const char* code;
        bool valid;
    };
    const Row rows[] = {
        {"ABCDEFGHJK", true},  {"IOIOIOIOIO", true}, // I and O pass the check, though invitations never use them
        {"ABCDEFGH10", false},                       // 0 and 1 are kept by normalising and refused here
        {"ABCDEFGHJ", false},  {"ABCDEFGHJKL", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isValidStaffCode(QString::fromLatin1(row.code)), row.valid) << row.code;
}

TEST(TestStaffCredentials, PinIsSixAsciiDigits)
{
    EXPECT_TRUE(isValidStaffPin(QStringLiteral("012345")));
    EXPECT_FALSE(isValidStaffPin(QStringLiteral("12345")));
    EXPECT_FALSE(isValidStaffPin(QStringLiteral("1234567")));
    EXPECT_FALSE(isValidStaffPin(QStringLiteral("12345a")));
    // Arabic-Indic digits are digits to a Unicode \d, but not a PIN.
    EXPECT_FALSE(isValidStaffPin(QString::fromUtf8("١٢٣٤٥٦")));
}

TEST(TestStaffCredentials, AddressInLowerCaseAndPasswordInCapitals)
{
    EXPECT_EQ(staffEmail(QStringLiteral(" abcdefghjk "), QStringLiteral("staff.example.invalid")),
              QStringLiteral("staff-abcdefghjk@staff.example.invalid"));
    EXPECT_EQ(staffPassword(QStringLiteral("abcdefghjk"), QStringLiteral(" 123456 "), QStringLiteral("Kestrelyn!")),
              QStringLiteral("Kestrelyn!ABCDEFGHJK:123456"));
}

} // namespace
} // namespace tinctoria
