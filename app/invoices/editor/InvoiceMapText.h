#pragma once

#include "base/Json.h"

#include <QString>

#include <string_view>

namespace tinctoria {

// The text under the key of a settings, party or extras map as a field shows it: "" when absent or null, a text as
// it is, any other value in its JSON spelling.
inline QString invoiceMapText(const Json& map, std::string_view key)
{
    const Json* value = json::valueAt(map, key);
    return value ? json::textForm(*value) : QString();
}

} // namespace tinctoria
