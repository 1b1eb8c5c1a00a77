#pragma once

#include "ServerFunction.h"

namespace tinctoria::localbackend {

// "ksef-connect": the stand-in of the owner's production connection, one POST to the function's address with
// {"company", "action", "nip", "revision", "token", "confirmed"}, reached with a bearer and no API key.
//   "settings": the connection as it stands;
//   "check": logs in again with the saved token;
//   "connect": checks the pasted token and keeps it, encrypted with the server's key, in place of any earlier one.
// Every answer is the settings object {"environment": "PROD", "sendingEnabled": false, "configured", "companyNip",
// "revision", "checkedAt", "permissions", "identityMatches"}; a refusal is {"code"}: session_required (401),
// owner_required (403, also for another company), invalid_input (400), configuration_changed (409, a revision or
// NIP the device read before a change), nip_mismatch (409, a token generated for another NIP, or a company without
// a ten-digit NIP) and storage_unavailable (503, the server has no key to encrypt with or cannot read what it
// stored).
//
// A stand-in token names the NIP it was generated for after "nip-", as KSeF tokens do ("…|nip-5260250995|…"); a
// token that names none is taken as the company's own.
class KsefConnectFunction : public ServerFunction {
public:
    QString name() const override { return QStringLiteral("ksef-connect"); }
    bool needsApiKey() const override { return false; }
    HttpResponse handle(FunctionContext& context) override;
};

} // namespace tinctoria::localbackend
