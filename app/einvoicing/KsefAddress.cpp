/*
 * Builds the addresses of the two server functions from a base address and decides whether a
 * finished address may be called. The builders only append a path and check nothing, so an address
 * they return still has to pass isAcceptedKsefAddress() before use.
 */
#include "einvoicing/KsefAddress.h"

#include "backend/BackendSettings.h"

#include <QHostAddress>

namespace tinctoria {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString ksefConnectAddress(const QString& baseUrl)
{
    return canonicalBackendBaseUrl(baseUrl) + QStringLiteral("/functions/v1/ksef-connect");
}

QString ksefProductionAddress(const QString& baseUrl)
{
    return canonicalBackendBaseUrl(baseUrl) + QStringLiteral("/functions/v1/ksef-production");
}

bool isAcceptedKsefAddress(const QUrl& address, bool connectionScreen)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme != u"https" && !(scheme == u"http" && isLoopbackHost(address.host())))
        return false;
    if (!address.userName().isEmpty() || !address.password().isEmpty()
        || address.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
        return false;
    if (connectionScreen) {
        // The encoded path is compared exactly, so even a trailing slash is refused.
        return address.path(QUrl::FullyEncoded) == u"/functions/v1/ksef-connect" && !address.hasQuery()
               && !address.hasFragment();
    }
    return true;
}

} // namespace tinctoria
