/*
 * Copies the session, company and account state of the store into plain flags and chooses the
 * screen from those alone, so the choice itself needs no store.
 */
#include "shell/RootRouter.h"

#include "store/AppStore.h"

namespace tinctoria {

RootScreen chooseRootScreen(const RouteFacts& facts)
{
    if (!facts.hasSession)
        return RootScreen::Login;
    // Tested before the account type: a staff account without a company but with accountant
    // companies gets AccountantPortal, not StaffDetached.
    if (!facts.hasCompany && facts.hasAccountantCompanies)
        return RootScreen::AccountantPortal;
    if (!facts.hasCompany)
        return facts.staffAccount ? RootScreen::StaffDetached : RootScreen::CompanySetup;
    return RootScreen::MainShell;
}

RouteFacts routeFacts(const AppStore& store)
{
    RouteFacts facts;
    facts.hasSession = store.hasSession();
    facts.hasCompany = store.data().companyId.has_value();
    facts.hasAccountantCompanies = !store.data().accountantCompanies.isEmpty();
    facts.staffAccount = store.isStaffAccount();
    return facts;
}

RootScreen rootRouter(const AppStore& store) { return chooseRootScreen(routeFacts(store)); }

bool needsCompany(const AppStore& store) { return store.hasSession() && !store.data().companyId.has_value(); }

} // namespace tinctoria
