#include "RealtimeHub.h"

#include <QWebSocket>

RealtimeHub::RealtimeHub(Settings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
}

RealtimeHub::~RealtimeHub() = default;

void RealtimeHub::acceptSocket(QWebSocket* socket, const QString& query)
{
    Q_UNUSED(query);
    socket->setParent(this);
    socket->close();
}
