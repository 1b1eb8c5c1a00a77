#include "support/TestSupport.h"

#include "einvoicing/KsefAddress.h"

namespace tinctoria {
namespace test_ksef_address {

struct AddressCase {
    const char* address;
    bool panel;      // accepted by the send panel
    bool connection; // accepted by the connection screen
};

TEST(TestKsefAddress, HttpsOrALoopbackHostWithoutUserInformation)
{
    const AddressCase cases[] = {
        {"https://project.example.com/functions/v1/ksef-connect", true, true},
        {"https://project.example.com/functions/v1/ksef-production/companies/c/invoices/d", true, false},
        {"http://127.0.0.1:55011/functions/v1/ksef-connect", true, true},
        {"http://[::1]:55011/functions/v1/ksef-connect", true, true},
        {"http://localhost:55011/functions/v1/ksef-connect", true, true},
        {"http://project.example.com/functions/v1/ksef-connect", false, false},
        {"http://192.168.1.10/functions/v1/ksef-connect", false, false},
        {"https://user@project.example.com/functions/v1/ksef-connect", false, false},
        {"https://user:secret@project.example.com/functions/v1/ksef-connect", false, false},
        {"https://project.example.com/functions/v1/ksef-connect?next=1", true, false},
        {"https://project.example.com/functions/v1/ksef-connect#top", true, false},
        {"https://project.example.com/functions/v1/ksef-connect/", true, false},
        {"ftp://project.example.com/functions/v1/ksef-connect", false, false},
        {"https:///functions/v1/ksef-connect", false, false},
    };
    for (const AddressCase& c : cases) {
        const QUrl url(QString::fromLatin1(c.address), QUrl::StrictMode);
        EXPECT_EQ(isAcceptedKsefAddress(url, false), c.panel) << c.address;
        EXPECT_EQ(isAcceptedKsefAddress(url, true), c.connection) << c.address;
    }
}

TEST(TestKsefAddress, TheFunctionsLieUnderTheBackendsBaseAddress)
{
    EXPECT_EQ(ksefConnectAddress(QStringLiteral("https://abc.example.co/")),
              QStringLiteral("https://abc.example.co/functions/v1/ksef-connect"));
    EXPECT_EQ(ksefProductionAddress(QStringLiteral("http://127.0.0.1:54321")),
              QStringLiteral("http://127.0.0.1:54321/functions/v1/ksef-production"));
}

} // namespace test_ksef_address
} // namespace tinctoria
