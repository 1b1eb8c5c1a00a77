#pragma once

#include <QString>
#include <QStringList>

namespace tinctoria {

// The ways a received invoice can be paid, by key, in the order every list shows them: "bank", "cash", "cod",
// "card", "compensation", "other".
const QStringList& purchasePaymentMethodKeys();

// "Przelew", "Gotówka", "Pobranie", "Karta", "Kompensata", "Inny sposób"; the key itself for an unknown one.
QString purchasePaymentMethodLabel(const QString& key);

} // namespace tinctoria
