/*
 * Builds the ready message for a customer's order from the store's template and company name.
 */
#include "store/SmsTemplate.h"

#include "store/AppStore.h"

namespace tinctoria {

QString fillSmsTemplate(const AppStore& store, const Customer& customer, const Order& order)
{
    const std::optional<QString>& companyName = store.data().companyName;
    const QString signature = companyName && !companyName->isEmpty() ? *companyName : QStringLiteral("lakiernia");
    // The replacements work on a copy, so the stored template keeps its markers; each call fills
    // every occurrence of its marker.
    QString text = store.data().readySmsTemplate;
    text.replace(QLatin1String("{klient}"), customer.name);
    text.replace(QLatin1String("{zlecenie}"), order.number);
    text.replace(QLatin1String("{elementy}"), order.itemName);
    text.replace(QLatin1String("{lakiernia}"), signature);
    return text;
}

} // namespace tinctoria
