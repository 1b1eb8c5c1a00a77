/*
 * Adds an inclusive lower bound on created_at to the caller's query.
 */
#include "store/OrderActivityQuery.h"

namespace tinctoria {

RestQuery& queryCreatedFrom(RestQuery& query, const QString& momentText)
{
    return query.gte(QStringLiteral("created_at"), momentText);
}

} // namespace tinctoria
