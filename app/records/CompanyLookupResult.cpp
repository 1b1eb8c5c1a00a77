/*
 * Reads a company lookup reply leniently, turning each absent or nested field into an empty text.
 */
#include "records/CompanyLookupResult.h"

namespace tinctoria {

namespace {

QString member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_primitive())
        return QString();
    return json::textForm(*found);
}

} // namespace

CompanyLookupResult CompanyLookupResult::fromJson(const Json& object)
{
    // The values are matched by position, so their order must follow the struct's fields.
    return {member(object, "name"),    member(object, "nip"),    member(object, "regon"),
            member(object, "address"), member(object, "status"), member(object, "source")};
}

} // namespace tinctoria
