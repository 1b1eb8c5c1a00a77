#pragma once

#include "AttemptThrottle.h"
#include "Catalogue.h"
#include "FaultInjector.h"
#include "ServerSettings.h"
#include "SignInGuard.h"

namespace tinctoria::localbackend {

// What every request thread shares: the settings, the armed faults, the schema catalogue and the guards against
// guessing. Each part is safe to use from several threads.
struct SharedState {
    explicit SharedState(const ServerSettings& serverSettings)
        : settings(serverSettings)
        , inviteGuesses({10, std::chrono::seconds(5), std::chrono::seconds(3600), false, std::chrono::hours(24)})
    {
    }

    const ServerSettings& settings;
    FaultInjector faults;
    CatalogueCache catalogues;
    SignInGuard signIns;
    AttemptThrottle inviteGuesses;
};

} // namespace tinctoria::localbackend
