/*
 * Lists a saved order's services with the paint of each layer, and words the single price of a rim
 * renovation. The rows are added in a fixed sequence from the order's flags, and each painting row
 * looks up its own powder id in the given stock list. Nothing is stored or changed.
 */
#include "orders/OrderServiceScope.h"

#include "base/Formatting.h"
#include "base/MoneyUnits.h"
#include "orders/BillingVocabulary.h"

#include <QStringList>

namespace tinctoria {

QString paintTextOf(const std::optional<QString>& powderId, const QList<Powder>& powders)
{
    if (powderId) {
        for (const Powder& powder : powders) {
            if (powder.id != *powderId)
                continue;
            QStringList parts;
            // Blank parts are dropped before joining, so no stray separator appears: name "Mat",
            // no colour and finish "gładki" give "Mat • gładki".
            for (const QString& part : {powder.name, powder.ralColor, powder.finish}) {
                if (!part.trimmed().isEmpty())
                    parts.append(part);
            }
            return parts.join(QStringLiteral(" • "));
        }
        // Removed from the stock, or a card of another workshop.
        return QStringLiteral("Produkt niedostępny — sprawdź przypisanie");
    }
    return QStringLiteral("Farba do przypisania z magazynu");
}

QList<ServiceScopeRow> serviceScopeRows(const Order& order, const QList<Powder>& powders)
{
    QList<ServiceScopeRow> rows;
    // For rims, surface preparation alone is enough to list the stripping row, and both flags
    // together still give one row. For other orders only the stripping flag counts.
    if (order.requiresStripping || (order.isWheelRenovation && order.requiresSurfacePreparation))
        rows.append({QStringLiteral("Odlakierowywanie felg"), QStringLiteral("Chemiczne usuwanie powłoki")});
    if (order.requiresCncTurning)
        rows.append({QStringLiteral("Toczenie CNC"), {}});
    if (order.requiresSandblasting)
        rows.append({QStringLiteral("Piaskowanie"), {}});
    // Excludes rims because their surface preparation is already covered by the stripping row
    // above.
    if (!order.isWheelRenovation && order.requiresSurfacePreparation)
        rows.append({QStringLiteral("Przygotowanie elementu / szlifowanie"), {}});
    if (order.requiresPrimer)
        rows.append({QStringLiteral("Malowanie z podkładem"), paintTextOf(order.primerPowderId, powders)});
    if (order.requiresTopcoat)
        rows.append({QStringLiteral("Malowanie kolorem"), paintTextOf(order.reservedPowderId, powders)});
    if (order.requiresClearcoat)
        rows.append({QStringLiteral("Lakier bezbarwny (klar)"), paintTextOf(order.clearcoatPowderId, powders)});
    return rows;
}

QString singlePriceLine(const Order& order, bool showPrices)
{
    // An empty text means there is no line to show, which also keeps the price from viewers
    // without the right to see it.
    if (!order.isWheelRenovation || order.isInternal || !showPrices)
        return {};
    const QString unit = order.paintingBillingMode == billing::perSet ? QStringLiteral("zł/kompl. (4 felgi)")
                                                                      : QStringLiteral("zł/szt.");
    // The amount is the entered price either way; the VAT flag changes only the note after it.
    const QString taxNote = order.addVat ? QStringLiteral("netto") : QStringLiteral("(bez doliczania VAT)");
    return QStringLiteral("Jedna cena za całą usługę: ")
           + formatMinorUnitsBig(moneyToMinorUnits(order.paintingPricePerItem)) + QLatin1Char(' ') + unit
           + QLatin1Char(' ') + taxNote;
}

} // namespace tinctoria
