/*
 * Pairs the stored payment method keys with the Polish labels shown for them.
 */
#include "purchases/PurchasePaymentMethod.h"

namespace tinctoria {

const QStringList& purchasePaymentMethodKeys()
{
    static const QStringList keys = {QStringLiteral("bank"), QStringLiteral("cash"),         QStringLiteral("cod"),
                                     QStringLiteral("card"), QStringLiteral("compensation"), QStringLiteral("other")};
    return keys;
}

QString purchasePaymentMethodLabel(const QString& key)
{
    // Label and key share an index, so both lists need the same length and order: "card" is at 3
    // and gives "Karta".
    static const QStringList labels = {QStringLiteral("Przelew"),    QStringLiteral("Gotówka"),
                                       QStringLiteral("Pobranie"),   QStringLiteral("Karta"),
                                       QStringLiteral("Kompensata"), QStringLiteral("Inny sposób")};
    // An unknown key gives -1, which must not reach labels.at.
    const qsizetype index = purchasePaymentMethodKeys().indexOf(key);
    return index < 0 ? key : labels.at(index);
}

} // namespace tinctoria
