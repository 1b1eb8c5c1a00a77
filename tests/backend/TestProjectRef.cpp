/*
 * Checks that backendProjectRef takes the host up to its first dot, puts an underscore for foreign
 * characters, and gives an empty string for text without a host.
 */
#include "support/TestSupport.h"

#include "backend/BackendSettings.h"

using namespace tinctoria;

namespace {

struct RefCase {
    const char* baseUrl;
    const char* reference;
};

TEST(TestProjectRef, FirstHostLabelWithForeignCharactersReplaced)
{
    const RefCase cases[] = {
        {"https://abcdefghijklmnop.supabase.co", "abcdefghijklmnop"},
        {"https://my-project_1.example.com/", "my-project_1"},
        {"http://127.0.0.1:54321", "127"},
        {"http://localhost:54321", "localhost"},
        {"https://xn--zko-pqa.example.pl", "xn--zko-pqa"},
        {"http://[::1]:54321", "__1"},
        {"https://single", "single"},
        {"not a url", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backendProjectRef(QString::fromUtf8(c.baseUrl)), QString::fromUtf8(c.reference)) << c.baseUrl;
}

} // namespace
