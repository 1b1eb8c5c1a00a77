#pragma once

#include "ServerFunction.h"

#include <map>
#include <memory>

namespace tinctoria::localbackend {

// The server functions by name; an unknown name answers 404.
class FunctionRegistry {
public:
    FunctionRegistry();

    void add(std::unique_ptr<ServerFunction> function);
    ServerFunction* find(const QString& name) const;
    // The function name of a "/functions/v1/<name>" path, or empty.
    static QString nameOf(const HttpRequest& request);
    HttpResponse handle(FunctionContext& context) const;

private:
    std::map<QString, std::unique_ptr<ServerFunction>> m_functions;
};

} // namespace tinctoria::localbackend
