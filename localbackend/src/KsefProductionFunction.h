#pragma once

#include "KsefRoute.h"
#include "ServerFunction.h"

#include <memory>
#include <vector>

namespace tinctoria::localbackend {

// "ksef-production": the stand-in of the e-invoicing server function, reached over plain HTTPS with a bearer and
// no API key. Every path is "/companies/{cid}/…"; only the owner of {cid} gets past the frame (403 with a Polish
// "detail" for anyone else), and the route that matches the rest of the path answers. Every JSON object answered
// carries "environment": "PROD".
class KsefProductionFunction : public ServerFunction {
public:
    KsefProductionFunction();

    QString name() const override { return QStringLiteral("ksef-production"); }
    bool needsApiKey() const override { return false; }
    HttpResponse handle(FunctionContext& context) override;

private:
    HttpResponse route(FunctionContext& context);

    std::vector<std::unique_ptr<KsefRoute>> m_routes;
};

} // namespace tinctoria::localbackend
