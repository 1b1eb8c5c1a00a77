#pragma once

#include "ServerFunction.h"

namespace tinctoria::localbackend {

// "staff-account": activates a worker invitation. Creates the worker's account (a synthetic address under the
// staff sign-in domain, password = prefix + CODE + ":" + PIN), their company membership with the invitation's role
// and rights, and marks the invitation used. Refusals: {"error": "staff_account_exists" |
// "invite_invalid_or_expired" | "pin_invalid"} with a 4xx status.
class StaffAccountFunction : public ServerFunction {
public:
    QString name() const override { return QStringLiteral("staff-account"); }
    HttpResponse handle(FunctionContext& context) override;
};

} // namespace tinctoria::localbackend
