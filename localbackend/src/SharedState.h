#pragma once

#include "AttemptThrottle.h"
#include "Catalogue.h"
#include "FaultInjector.h"
#include "InviteCodeGuard.h"
#include "KsefStandInControls.h"
#include "ServerSettings.h"
#include "SignInGuard.h"

namespace tinctoria::localbackend {

// What every request thread shares: the settings, the armed faults, the schema catalogue and the guards against
// guessing. Each part is safe to use from several threads.
struct SharedState {
    explicit SharedState(const ServerSettings& serverSettings)
        : settings(serverSettings)
        // Every sign-up that reaches the database counts: 20 from one address are free, then 10 s, 20 s, … up to
        // an hour between them, forgotten after an hour without one.
        , signUps({20, std::chrono::seconds(10), std::chrono::seconds(3600), false, std::chrono::hours(1)})
    {
    }

    const ServerSettings& settings;
    FaultInjector faults;
    CatalogueCache catalogues;
    SignInGuard signIns;
    AttemptThrottle signUps;
    InviteCodeGuard inviteCodes;
    KsefStandInControls ksef;
};

} // namespace tinctoria::localbackend
