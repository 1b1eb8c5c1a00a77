/*
 * Keeps the two pricing widgets and the dialog's form equal. An edit in either widget is written
 * into the form and announced through formChanged(), which renders the dialog; followForm()
 * carries the form's state back to the widgets. Copies of the context last handed to the section
 * tell followForm() whether it has to be set again.
 */
#include "orders/ui/NewOrderPricingWiring.h"

#include "orders/NewOrderFormPricing.h"
#include "orders/ui/NewOrderDialog.h"
#include "orders/ui/pricing/NewOrderPricingSection.h"
#include "orders/ui/pricing/SwitchTile.h"

#include <QVBoxLayout>

namespace tinctoria {

NewOrderPricingWiring::NewOrderPricingWiring(NewOrderDialog& dialog, AppStore& store)
    : QObject(&dialog)
    , m_dialog(dialog)
{
    const NewOrderForm& form = dialog.form();
    m_wheelSwitch = createWheelRenovationSwitch(form.wheelRenovation);
    dialog.rimRenovationSlot()->addWidget(m_wheelSwitch);
    m_section = new NewOrderPricingSection(store, pricingOf(form));
    dialog.pricingSlot()->addWidget(m_section);
    m_shownSections = form.sections;
    m_quantities = quantitiesOf(form);
    m_draftHasColour = form.draftHasColour;
    m_section->setContext(m_shownSections, m_quantities, m_draftHasColour);

    // Connected last, so nothing emitted while the widgets are being set up writes to the form or
    // renders the dialog before this object is complete.
    connect(m_wheelSwitch, &SwitchTile::switched, this, &NewOrderPricingWiring::switchWheelRenovation);
    connect(m_section, &NewOrderPricingSection::valueChanged, this, &NewOrderPricingWiring::takeSectionValue);
}

void NewOrderPricingWiring::followForm()
{
    const NewOrderForm& form = m_dialog.form();
    m_wheelSwitch->setOn(form.wheelRenovation);
    // After the section's own edit the form already holds this value, so the comparison keeps the
    // edit from being sent back into the section that made it.
    if (const NewOrderPricing pricing = pricingOf(form); pricing != m_section->value())
        m_section->setValue(pricing);
    const OrderQuantities quantities = quantitiesOf(form);
    if (form.sections != m_shownSections || quantities != m_quantities || form.draftHasColour != m_draftHasColour) {
        m_shownSections = form.sections;
        m_quantities = quantities;
        m_draftHasColour = form.draftHasColour;
        m_section->setContext(m_shownSections, m_quantities, m_draftHasColour);
    }
}

void NewOrderPricingWiring::switchWheelRenovation(bool on)
{
    switchFormWheelRenovation(m_dialog.editableForm(), on);
    m_dialog.formChanged();
}

void NewOrderPricingWiring::takeSectionValue()
{
    setPricing(m_dialog.editableForm(), m_section->value());
    m_dialog.formChanged();
}

} // namespace tinctoria
