/*
 * dispose() sets a flag and drops every connection to the changed signal; the object itself lives
 * on.
 */
#include "shell/NotificationBellModel.h"

namespace tinctoria {

NotificationBellModel::NotificationBellModel(QObject* parent)
    : QObject(parent)
{
}

void NotificationBellModel::dispose()
{
    m_disposed = true;
    disconnect(this, &NotificationBellModel::changed, nullptr, nullptr);
}

} // namespace tinctoria
