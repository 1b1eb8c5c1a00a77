#pragma once

#include "records/OrderFormPreferences.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// One optional section of the order form, as the layout settings list it.
struct OrderFormSection {
    QString key; // the flag's key in the company's stored map
    QString title;
    QString subtitle;
    QString icon;
    bool OrderFormPreferences::*flag;
    std::optional<bool> OrderFormPreferences::Changes::*change;
};

// The twelve sections in the order the layout settings show them.
const QList<OrderFormSection>& orderFormSections();

int enabledSectionCount(const OrderFormPreferences& preferences);
// "<n> z 12 sekcji włączonych"
QString enabledSectionsText(const OrderFormPreferences& preferences);
OrderFormPreferences withSection(const OrderFormPreferences& preferences, const OrderFormSection& section, bool on);
OrderFormPreferences withEverySection(const OrderFormPreferences& preferences, bool on);

// The notice after a successful save: changes still waiting on this device are not yet the team's.
QString orderFormSavedNotice(bool changesWaiting);

} // namespace tinctoria
