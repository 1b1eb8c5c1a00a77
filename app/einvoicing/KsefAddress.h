#pragma once
// The addresses of the two e-invoicing server functions and the check every screen call makes before it sends.

#include <QString>
#include <QUrl>

namespace tinctoria {

// The backend's base address followed by "/functions/v1/ksef-connect" or "/functions/v1/ksef-production".
QString ksefConnectAddress(const QString& baseUrl);
QString ksefProductionAddress(const QString& baseUrl);

// Whether a screen may send to the address: "https" with no user information before the host. Plain "http" is
// taken only for a loopback host (the local backend, which speaks HTTP on this machine), never across a network.
// The connection screen also needs the path to be exactly "/functions/v1/ksef-connect", with no query and no
// fragment.
bool isAcceptedKsefAddress(const QUrl& address, bool connectionScreen);

} // namespace tinctoria
