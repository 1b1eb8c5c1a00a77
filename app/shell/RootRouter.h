#pragma once

namespace tinctoria {

class AppStore;

// The five top-level screens; the router shows exactly one of them.
enum class RootScreen { Login, AccountantPortal, StaffDetached, CompanySetup, MainShell };

// What the choice depends on, read from the store at the moment of the choice.
struct RouteFacts {
    bool hasSession = false;
    bool hasCompany = false;
    bool hasAccountantCompanies = false;
    bool staffAccount = false;
};

// First match wins: no session → sign-in; no company but accountant access elsewhere → the accountant portal;
// no company → the detached-worker screen for a worker account, else company set-up; otherwise the main shell.
RootScreen chooseRootScreen(const RouteFacts& facts);

RouteFacts routeFacts(const AppStore& store);
RootScreen rootRouter(const AppStore& store);

// Signed in, but the store holds no company.
bool needsCompany(const AppStore& store);

} // namespace tinctoria
