#pragma once
// "Skanuj QR" of the order pages: read a label or an order number and open the one order it names.

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace tinctoria {

class AppStore;

using OpenOrderDetails = std::function<QCoro::Task<void>(QWidget* page, QString orderId)>;

inline const QString scannedOrderNotFoundText =
    QStringLiteral("Nie znaleziono zlecenia w tej lakierni. Sprawdź kod lub zsynchronizuj dane i spróbuj ponownie.");

// Opens the scan page over `page`; when it returns a text that names exactly one order of the store, awaits
// `openDetails` for it, otherwise shows the not-found notice. Leaving the scan page does nothing.
QCoro::Task<void> openScannedOrder(QWidget* page, AppStore& store, OpenOrderDetails openDetails);

} // namespace tinctoria
