#pragma once
// What the work-organisation pages need beyond the store: the customer contact and label printing of the order cards
// they open, and the wiring of those cards' actions.

#include "orders/ui/ContactServices.h"
#include "orders/ui/card/OrderCardDialog.h"
#include "orders/ui/labels/LabelServices.h"

namespace tinctoria {

struct WorkOrganizationServices {
    ContactServices contact;
    LabelServices labels;
    OrderCardActionsWiring wiring;
};

} // namespace tinctoria
