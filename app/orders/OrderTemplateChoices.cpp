/*
 * Filters the stored templates for the picker and words the line shown beneath each one, with the
 * id prefix as the sole mark that tells a built-in example from a stored template.
 */
#include "orders/OrderTemplateChoices.h"

#include "records/BuiltInTemplates.h"

namespace tinctoria {

bool isBuiltInOrderTemplate(const OrderTemplate& orderTemplate)
{
    return orderTemplate.id.startsWith(QLatin1String("preset-"));
}

QList<OrderTemplate> pickerOrderTemplates(const QList<OrderTemplate>& stored)
{
    QList<OrderTemplate> offered;
    for (const OrderTemplate& orderTemplate : stored) {
        if (!orderTemplate.archived)
            offered.append(orderTemplate);
    }
    // The examples are added after the archive filter, so they are offered even when the store is
    // empty or wholly archived.
    offered.append(builtInOrderTemplates());
    return offered;
}

QString orderTemplateLine(const OrderTemplate& orderTemplate)
{
    QString billing;
    // For rims, any mode other than "set" reads as per piece; otherwise, any mode other than
    // "item" reads as per m².
    if (orderTemplate.wheels) {
        billing = orderTemplate.paintingMode == QLatin1String("set") ? QStringLiteral("za komplet (4 felgi)")
                                                                     : QStringLiteral("za sztukę");
    } else {
        billing =
            orderTemplate.paintingMode == QLatin1String("item") ? QStringLiteral("za sztukę") : QStringLiteral("za m²");
    }
    const QString prefix = isBuiltInOrderTemplate(orderTemplate) ? QStringLiteral("Przykład • ") : QString();
    return prefix + QStringLiteral("Pozycje: ") + QString::number(orderTemplate.items.size()) + QStringLiteral(" • ")
           + billing;
}

} // namespace tinctoria
