/*
 * Joins a switch tile with a block of billing fields and passes user input to the owner through
 * callbacks. It keeps no billing state of its own: the owner records the change and calls setState
 * and setTexts to bring the display in line. Those two calls trigger none of the callbacks, so an
 * owner may make them from inside one without starting a loop.
 */
#include "orders/ui/pricing/ServicePricingFields.h"

#include "orders/BillingVocabulary.h"
#include "orders/ui/pricing/PriceInput.h"
#include "orders/ui/pricing/SwitchTile.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The buttons are checkable but belong to no exclusive group, so a click flips only the clicked
// one, and a click on the selected one unchecks it. The pair is right again once setState has run.
QPushButton* segment(const QString& name, const QString& text, const char* position, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setProperty("variant", QStringLiteral("segment"));
    button->setProperty("segment", QString::fromLatin1(position));
    return button;
}

} // namespace

ServicePricingFields::ServicePricingFields(const QString& name, const QString& title, const QString& subtitle,
                                           const QString& iconName, const QString& rateText, const QString& hoursText,
                                           Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_tile(new SwitchTile(name, iconName, title, subtitle, false, this))
    , m_pricing(new QWidget(this))
    , m_callbacks(std::move(callbacks))
{
    // The positions matter here and in setState: entry 0 labels the m² button and entry 1 the hour
    // button, so serviceChoices must keep that order.
    const QList<billing::Choice> choices = billing::serviceChoices();
    m_perM2 = segment(name + QStringLiteral("-m2"), choices[0].label, "first", m_pricing);
    m_perHour = segment(name + QStringLiteral("-hour"), choices[1].label, "last", m_pricing);
    m_rate = new PriceInput(name + QStringLiteral("-rate"), rateText, m_pricing);
    m_hours = new PriceInput(name + QStringLiteral("-hours"), hoursText, m_pricing);
    const billing::PriceField hours = billing::serviceHoursField();
    m_hours->setTexts(hours.label, hours.unit, hours.help);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(m_perM2);
    segments->addWidget(m_perHour);
    segments->addStretch(1);
    auto* pricing = new QVBoxLayout(m_pricing);
    pricing->setContentsMargins(0, 0, 0, 0);
    pricing->setSpacing(8);
    pricing->addLayout(segments);
    pricing->addWidget(m_rate);
    pricing->addWidget(m_hours);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_tile);
    layout->addWidget(m_pricing);

    connect(m_tile, &SwitchTile::switched, this, [this](bool on) {
        // Each callback may be left empty; calling an empty std::function would throw, hence the
        // checks.
        if (m_callbacks.onEnabledChanged)
            m_callbacks.onEnabledChanged(on);
    });
    const auto chooseMode = [this](const QString& mode) {
        if (m_callbacks.onModeChanged)
            m_callbacks.onModeChanged(mode);
    };
    connect(m_perM2, &QPushButton::clicked, this, [chooseMode] { chooseMode(billing::perM2); });
    connect(m_perHour, &QPushButton::clicked, this, [chooseMode] { chooseMode(billing::perHour); });
    for (PriceInput* input : {m_rate, m_hours}) {
        // textEdited fires only for the user's typing, not for setText, so texts set by the owner
        // are not reported back as changes.
        connect(input->edit(), &QLineEdit::textEdited, this, [this] {
            if (m_callbacks.onValueChanged)
                m_callbacks.onValueChanged();
        });
    }
    // Gives a new tile a defined start, off and billed per m². It comes last because setState
    // touches the widgets created above. The owner's real state has to follow through setState.
    setState(false, true, billing::perM2);
}

void ServicePricingFields::setState(bool enabled, bool showPricing, const QString& mode)
{
    m_tile->setOn(enabled);
    // Both conditions must hold: a service that is on with showPricing false shows its switch as
    // on but no rate or hours.
    m_pricing->setVisible(enabled && showPricing);
    // Any mode other than perHour, an empty one included, is shown as m², so exactly one segment
    // ends up checked.
    const bool perHour = mode == billing::perHour;
    {
        const QSignalBlocker blockM2(m_perM2);
        const QSignalBlocker blockHour(m_perHour);
        m_perM2->setChecked(!perHour);
        m_perHour->setChecked(perHour);
    }
    // A check mark on the selected segment.
    m_perM2->setText((perHour ? QString() : QStringLiteral("✓ ")) + billing::serviceChoices()[0].label);
    // The labels are built afresh from serviceChoices instead of from the button's current text,
    // so repeated calls do not pile up check marks.
    m_perHour->setText((perHour ? QStringLiteral("✓ ") : QString()) + billing::serviceChoices()[1].label);
    const billing::PriceField rate = billing::serviceRateField(mode);
    m_rate->setTexts(rate.label, rate.unit, rate.help);
    // The hours are hidden, not cleared, in the m² mode, so the typed text is back when the user
    // returns to hourly billing.
    m_hours->setVisible(perHour);
}

void ServicePricingFields::setTexts(const QString& rateText, const QString& hoursText)
{
    m_rate->setText(rateText);
    m_hours->setText(hoursText);
}

QLineEdit* ServicePricingFields::rateEdit() const { return m_rate->edit(); }
QLineEdit* ServicePricingFields::hoursEdit() const { return m_hours->edit(); }

} // namespace tinctoria
