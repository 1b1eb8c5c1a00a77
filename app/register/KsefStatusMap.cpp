/*
 * Reads single facts out of the stored status objects, giving a default where a document has none.
 */
#include "register/KsefStatusMap.h"

namespace tinctoria {

QString ksefStateOf(const KsefStatusMap& statuses, const QString& documentId)
{
    const auto it = statuses.constFind(documentId);
    if (it == statuses.constEnd())
        return QStringLiteral("not_sent");
    // A null "state" and an absent one are treated alike.
    const Json state = json::valueOrNull(*it, "state");
    if (state.is_null())
        return QStringLiteral("not_sent");
    return json::textForm(state);
}

bool ksefRefreshFailed(const KsefStatusMap& statuses, const QString& documentId)
{
    const auto it = statuses.constFind(documentId);
    // The end check must come first, since the iterator may not be dereferenced without an entry.
    return it != statuses.constEnd() && json::isTrue(*it, "refreshError");
}

} // namespace tinctoria
