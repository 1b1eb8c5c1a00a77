#pragma once
// The new-order editor's pricing: the rim renovation switch at its top and the pricing section (painting price,
// services, paint layers, low paint stock, VAT and the price preview) in its place between the weight and the
// deadline, kept in step with the editor's form both ways.

#include "orders/NewOrderPricing.h"
#include "records/OrderFormPreferences.h"

#include <QObject>

namespace tinctoria {

class AppStore;
class NewOrderDialog;
class NewOrderPricingSection;
class SwitchTile;

class NewOrderPricingWiring : public QObject {
    Q_OBJECT
public:
    // Puts both into the dialog's slots; the dialog owns them.
    NewOrderPricingWiring(NewOrderDialog& dialog, AppStore& store);

    // After every rebuild of the dialog: the section takes what the rest of the form changed (the customer's rate,
    // the walk-in switch, the elements, the shown sections).
    void followForm();

    NewOrderPricingSection* section() const noexcept { return m_section; }

private:
    void switchWheelRenovation(bool on);
    void takeSectionValue();

    NewOrderDialog& m_dialog;
    SwitchTile* m_wheelSwitch;
    NewOrderPricingSection* m_section;
    OrderFormPreferences m_shownSections;
    OrderQuantities m_quantities;
    bool m_draftHasColour = false;
};

} // namespace tinctoria
