#include "shell/RootRouter.h"

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

struct RouteRow {
    bool session;
    bool company;
    bool accountant;
    bool staff;
    RootScreen expected;
};

TEST(TestRootRouter, FirstMatchingRuleChoosesTheScreen)
{
    using enum RootScreen;
    const RouteRow rows[] = {
        // Without a session nothing else counts.
        {false, false, false, false, Login},
        {false, true, true, true, Login},
        {false, true, false, false, Login},
        // No company but accountant access elsewhere: the portal, worker account or not.
        {true, false, true, false, AccountantPortal},
        {true, false, true, true, AccountantPortal},
        // No company and no access elsewhere.
        {true, false, false, true, StaffDetached},
        {true, false, false, false, CompanySetup},
        // A company of one's own wins over accountant access.
        {true, true, true, false, MainShell},
        {true, true, false, true, MainShell},
        {true, true, false, false, MainShell},
    };
    for (const RouteRow& row : rows) {
        const RouteFacts facts{row.session, row.company, row.accountant, row.staff};
        EXPECT_EQ(chooseRootScreen(facts), row.expected) << "session " << row.session << " company " << row.company
                                                         << " accountant " << row.accountant << " staff " << row.staff;
    }
}

} // namespace
} // namespace tinctoria
