#pragma once

#include "ServerFunction.h"

namespace tinctoria::localbackend {

// "lookup-company": the company registered under a NIP, from a fixed table of sample companies instead of the
// public registers. Any signed-in user may ask. Answers {name, nip, regon, address, status, source}; a NIP that is
// not in the table or not valid is answered with 200 and {"error": Polish text}, so the client shows it as it is. One
// number is answered with the record of the company that took it over, under that company's own NIP.
class LookupCompanyFunction : public ServerFunction {
public:
    QString name() const override { return QStringLiteral("lookup-company"); }
    HttpResponse handle(FunctionContext& context) override;
};

} // namespace tinctoria::localbackend
