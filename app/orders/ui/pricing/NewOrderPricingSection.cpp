/*
 * Builds the pricing part of the new-order form and keeps it in step with a single pricing value.
 * The controls report edits to change, which alters the value, redraws everything through render
 * and then emits valueChanged. Setting the value or the context from outside, or a change in the
 * store, also ends in render but emits nothing, so an owner can push state in without hearing it
 * echoed. Rendering works only from the value, the visible sections, the quantities and the
 * store's data, so the handlers never adjust other controls themselves.
 */
#include "orders/ui/pricing/NewOrderPricingSection.h"

#include "orders/NewOrderPricingChanges.h"
#include "orders/PricePreview.h"
#include "orders/PricingPaintPlan.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "orders/ui/pricing/ChoiceSegments.h"
#include "orders/ui/pricing/LayerPaintSlot.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "orders/ui/pricing/PriceInput.h"
#include "orders/ui/pricing/ServicePricingFields.h"
#include "orders/ui/pricing/SwitchTile.h"
#include "orders/ui/pricing/WheelServiceOptions.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "stock/PaintLayers.h"
#include "stock/ui/RalSearchPage.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

PaintNorms normsOf(const AppStore& store)
{
    // The norms are read anew on each render, so a changed setting takes effect with the next
    // redraw.
    return PaintNorms{store.data().powderKgPerM2, store.data().powderKgPerWheel};
}

} // namespace

SwitchTile* createWheelRenovationSwitch(bool on, QWidget* parent)
{
    // This only builds the tile. The section below reads the wheel mode from its value and does
    // not listen to this switch, so the caller has to connect it and pass the result in through
    // setValue.
    return new SwitchTile(QStringLiteral("wheel-renovation-mode"), QStringLiteral("machining"),
                          QStringLiteral("Renowacja felg — jedna cena za sztukę"),
                          QStringLiteral("Zakres renowacji w cenie usługi. Bez osobnych dopłat za warstwy."), on,
                          parent);
}

// The blocks are created once, including those that will be hidden. Later renders change
// visibility, texts and states, so the pointers to them stay the same for the life of the section.
NewOrderPricingSection::NewOrderPricingSection(AppStore& store, const NewOrderPricing& initial, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_value(initial)
{
    setObjectName(QStringLiteral("new-order-pricing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Painting price.
    QVBoxLayout* painting = nullptr;
    m_paintingBlock = intake::plainColumn(this, painting);
    m_paintingModes = new ChoiceSegments(QStringLiteral("painting-mode"), m_paintingBlock);
    m_paintingPrice = new PriceInput(QStringLiteral("painting-price"), m_value.paintingPrice, m_paintingBlock);
    painting->addWidget(m_paintingModes);
    painting->addWidget(m_paintingPrice);
    layout->addWidget(m_paintingBlock);
    // A mode is applied through choosePaintingMode rather than by plain assignment, unlike the
    // price text below.
    connect(m_paintingModes, &ChoiceSegments::chosen, this,
            [this](const QString& mode) { change([&mode](NewOrderPricing& p) { choosePaintingMode(p, mode); }); });
    // The textEdited signal comes from the user's typing and not from setText, so render can write
    // to the field without starting another change.
    connect(m_paintingPrice->edit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&text](NewOrderPricing& p) { p.paintingPrice = text; }); });

    // Rim services.
    QVBoxLayout* wheelServices = nullptr;
    m_wheelServices = intake::plainColumn(this, wheelServices);
    // The callbacks write straight into the value and leave the redraw to change, so the widget's
    // shown state is set again from the value on every edit.
    m_stripping = new WheelServiceOptions(
        QStringLiteral("Odlakierowywanie felg"), QStringLiteral("Chemiczne usuwanie powłoki"),
        QStringLiteral("cleaning"), m_value.stripping,
        [this](bool on) { change([on](NewOrderPricing& p) { p.stripping = on; }); }, m_wheelServices);
    m_cncTurning = new WheelServiceOptions(
        QStringLiteral("Toczenie CNC"), QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"),
        QStringLiteral("machining"), m_value.cncTurning,
        [this](bool on) { change([on](NewOrderPricing& p) { p.cncTurning = on; }); }, m_wheelServices);
    wheelServices->addWidget(m_stripping);
    wheelServices->addWidget(m_cncTurning);
    layout->addWidget(m_wheelServices);

    // Surface preparation and sandblasting.
    m_surfacePreparation = new ServicePricingFields(
        QStringLiteral("surface-preparation"), QStringLiteral("Przygotowanie elementu / szlifowanie ocynku"),
        QStringLiteral("Szlifowanie i przygotowanie powierzchni przed piaskowaniem"), QStringLiteral("hand-tool"),
        m_value.surfacePreparationPrice, m_value.surfacePreparationHours,
        {[this](bool on) { change([on](NewOrderPricing& p) { p.surfacePreparation = on; }); },
         [this](const QString& mode) { change([&mode](NewOrderPricing& p) { p.surfacePreparationMode = mode; }); },
         [this] {
             // The callback carries no text, so both fields are read back on each edit. It goes
             // through the member because the widget does not exist yet when the lambda is made;
             // it must therefore not run before this assignment is complete.
             change([this](NewOrderPricing& p) {
                 p.surfacePreparationPrice = m_surfacePreparation->rateEdit()->text();
                 p.surfacePreparationHours = m_surfacePreparation->hoursEdit()->text();
             });
         }},
        this);
    m_sandblasting = new ServicePricingFields(
        QStringLiteral("sandblasting"), QStringLiteral("Piaskowanie"),
        QStringLiteral("Oczyszczenie powierzchni przed malowaniem"), QStringLiteral("blur"), m_value.sandblastingPrice,
        m_value.sandblastingHours,
        {[this](bool on) { change([on](NewOrderPricing& p) { p.sandblasting = on; }); },
         [this](const QString& mode) { change([&mode](NewOrderPricing& p) { p.sandblastingMode = mode; }); },
         [this] {
             // As above, both texts are copied whichever was edited, so the value always holds the
             // rate and hours as shown together.
             change([this](NewOrderPricing& p) {
                 p.sandblastingPrice = m_sandblasting->rateEdit()->text();
                 p.sandblastingHours = m_sandblasting->hoursEdit()->text();
             });
         }},
        this);
    layout->addWidget(m_surfacePreparation);
    layout->addWidget(m_sandblasting);

    // Primer.
    QVBoxLayout* primer = nullptr;
    m_primerBlock = intake::plainColumn(this, primer);
    m_primerSwitch = new SwitchTile(
        QStringLiteral("primer"), QStringLiteral("paint-roller"), QStringLiteral("Malowanie z podkładem"),
        QStringLiteral("Zaznacz, jeśli przed kolorem nakładana jest warstwa podkładu"), m_value.primer, m_primerBlock);
    QVBoxLayout* primerDetails = nullptr;
    // The details have a container of their own, so they can be hidden as one while the switch
    // above them stays in reach.
    m_primerDetails = intake::plainColumn(m_primerBlock, primerDetails);
    m_primerModes = new ChoiceSegments(QStringLiteral("primer-mode"), m_primerDetails);
    m_primerPrice = new PriceInput(QStringLiteral("primer-price"), m_value.primerPrice, m_primerDetails);
    // The slot has no dropdown yet; the first render fills it with the paints in the store.
    m_primerPaint = new LayerPaintSlot(m_primerDetails);
    m_primerHint = intake::secondaryLine(QStringLiteral("primer-hint"), m_primerDetails);
    m_primerUse = intake::secondaryLine(QStringLiteral("primer-use"), m_primerDetails);
    primerDetails->addWidget(m_primerModes);
    primerDetails->addWidget(m_primerPrice);
    primerDetails->addWidget(m_primerPaint);
    primerDetails->addWidget(m_primerHint);
    primerDetails->addWidget(m_primerUse);
    primer->addWidget(m_primerSwitch);
    primer->addWidget(m_primerDetails);
    layout->addWidget(m_primerBlock);
    connect(m_primerSwitch, &SwitchTile::switched, this,
            [this](bool on) { change([on](NewOrderPricing& p) { p.primer = on; }); });
    connect(m_primerModes, &ChoiceSegments::chosen, this,
            [this](const QString& mode) { change([&mode](NewOrderPricing& p) { choosePrimerMode(p, mode); }); });
    connect(m_primerPrice->edit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&text](NewOrderPricing& p) { p.primerPrice = text; }); });

    // Top coat.
    QVBoxLayout* topcoat = nullptr;
    m_topcoatBlock = intake::plainColumn(this, topcoat);
    // This switch goes through setColourPainting instead of assigning the flag directly, as the
    // primer and clear coat switches do.
    m_colourPainting = new WheelServiceOptions(
        QStringLiteral("Malowanie kolorem"), QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"),
        QStringLiteral("paint-roller"), m_value.topcoat,
        [this](bool on) { change([on](NewOrderPricing& p) { setColourPainting(p, on); }); }, m_topcoatBlock);
    m_topcoatPaint = new LayerPaintSlot(m_topcoatBlock);
    // The caption, input, palette button and help text share one parent, so a single visibility
    // call in renderLayers covers them all.
    m_colourField = new QWidget(m_topcoatBlock);
    auto* colourCaption = new QLabel(QStringLiteral("Kolor lub RAL (jeśli znany)"), m_colourField);
    colourCaption->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_colour = new QLineEdit(m_value.ralColor, m_colourField);
    m_colour->setObjectName(QStringLiteral("order-ral-color"));
    auto* palette = new QToolButton(m_colourField);
    palette->setObjectName(QStringLiteral("order-ral-palette"));
    palette->setIcon(appIcon(QStringLiteral("palette"), colors::primary));
    palette->setIconSize(QSize(22, 22));
    palette->setToolTip(QStringLiteral("Wybierz z palety RAL"));
    palette->setAutoRaise(true);
    auto* colourHelp = new QLabel(QStringLiteral("Wpisanie koloru nie przypisuje farby z magazynu."), m_colourField);
    colourHelp->setProperty("textRole", QStringLiteral("secondary"));
    colourHelp->setWordWrap(true);
    auto* colourRow = new QHBoxLayout;
    colourRow->setSpacing(4);
    colourRow->addWidget(m_colour, 1);
    colourRow->addWidget(palette);
    auto* colourLayout = new QVBoxLayout(m_colourField);
    colourLayout->setContentsMargins(0, 0, 0, 0);
    colourLayout->setSpacing(4);
    colourLayout->addWidget(colourCaption);
    colourLayout->addLayout(colourRow);
    colourLayout->addWidget(colourHelp);
    m_topcoatHint = intake::secondaryLine(QStringLiteral("topcoat-hint"), m_topcoatBlock);
    m_topcoatUse = intake::secondaryLine(QStringLiteral("topcoat-use"), m_topcoatBlock);
    topcoat->addWidget(m_colourPainting);
    topcoat->addWidget(m_topcoatPaint);
    topcoat->addWidget(m_colourField);
    topcoat->addWidget(m_topcoatHint);
    topcoat->addWidget(m_topcoatUse);
    layout->addWidget(m_topcoatBlock);
    // Typing a colour changes only the colour text and leaves the selected stock paint alone, as
    // the help line tells the user.
    connect(m_colour, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&text](NewOrderPricing& p) { p.ralColor = text; }); });
    connect(palette, &QToolButton::clicked, this, &NewOrderPricingSection::chooseRalFromPalette);

    // Clear coat.
    QVBoxLayout* clearcoat = nullptr;
    m_clearcoatBlock = intake::plainColumn(this, clearcoat);
    m_clearcoatSwitch = new SwitchTile(
        QStringLiteral("clearcoat"), QStringLiteral("paint-roller"), QStringLiteral("Lakier bezbarwny (klar)"),
        QStringLiteral("Zaznacz, jeśli po kolorze nakładana jest warstwa klaru"), m_value.clearcoat, m_clearcoatBlock);
    QVBoxLayout* clearcoatDetails = nullptr;
    // As with the primer, the mode, price, paint and notes hide together when the switch is off.
    m_clearcoatDetails = intake::plainColumn(m_clearcoatBlock, clearcoatDetails);
    m_clearcoatModes = new ChoiceSegments(QStringLiteral("clearcoat-mode"), m_clearcoatDetails);
    m_clearcoatPrice = new PriceInput(QStringLiteral("clearcoat-price"), m_value.clearcoatPrice, m_clearcoatDetails);
    m_clearcoatPaint = new LayerPaintSlot(m_clearcoatDetails);
    m_clearcoatHint = intake::secondaryLine(QStringLiteral("clearcoat-hint"), m_clearcoatDetails);
    m_clearcoatUse = intake::secondaryLine(QStringLiteral("clearcoat-use"), m_clearcoatDetails);
    clearcoatDetails->addWidget(m_clearcoatModes);
    clearcoatDetails->addWidget(m_clearcoatPrice);
    clearcoatDetails->addWidget(m_clearcoatPaint);
    clearcoatDetails->addWidget(m_clearcoatHint);
    clearcoatDetails->addWidget(m_clearcoatUse);
    clearcoat->addWidget(m_clearcoatSwitch);
    clearcoat->addWidget(m_clearcoatDetails);
    layout->addWidget(m_clearcoatBlock);
    connect(m_clearcoatSwitch, &SwitchTile::switched, this,
            [this](bool on) { change([on](NewOrderPricing& p) { p.clearcoat = on; }); });
    connect(m_clearcoatModes, &ChoiceSegments::chosen, this,
            [this](const QString& mode) { change([&mode](NewOrderPricing& p) { chooseClearcoatMode(p, mode); }); });
    connect(m_clearcoatPrice->edit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&text](NewOrderPricing& p) { p.clearcoatPrice = text; }); });

    // Low paint stock, VAT and the preview.
    m_warnings = new OrderCardWarnings({}, true, this);
    layout->addWidget(m_warnings);
    QVBoxLayout* vat = nullptr;
    m_vatBlock = intake::plainColumn(this, vat);
    m_vatSwitch = new SwitchTile(QStringLiteral("order-add-vat"), QString(), QStringLiteral("Dolicz VAT 23%"),
                                 QString(), m_value.addVat, m_vatBlock);
    m_preview = new QLabel(m_vatBlock);
    m_preview->setObjectName(QStringLiteral("order-price-preview"));
    m_preview->setProperty("textRole", QStringLiteral("headline"));
    m_preview->setWordWrap(true);
    vat->addWidget(m_vatSwitch);
    vat->addWidget(m_preview);
    layout->addWidget(m_vatBlock);
    connect(m_vatSwitch, &SwitchTile::switched, this,
            [this](bool on) { change([on](NewOrderPricing& p) { p.addVat = on; }); });

    // Stock, norms and the paints on offer come from the store, so each of its changes needs a
    // redraw. With the section as receiver, the connection ends when the section is destroyed.
    connect(&m_store, &AppStore::changed, this, &NewOrderPricingSection::render);
    // This must come last, because render touches the controls of every block built above.
    render();
}

void NewOrderPricingSection::setValue(const NewOrderPricing& value)
{
    // The value is replaced whole and valueChanged is not emitted, so an owner may call this in
    // reply to that signal without causing a loop.
    m_value = value;
    render();
}

void NewOrderPricingSection::setContext(const OrderFormPreferences& sections, const OrderQuantities& quantities,
                                        bool draftHasColour)
{
    // The three inputs arrive together so that one redraw sees a consistent set. None of them
    // alters the pricing value: hiding a section does not reset what was entered in it.
    m_sections = sections;
    m_quantities = quantities;
    m_draftHasColour = draftHasColour;
    render();
}

// This undoes the join made in renderPreview. An empty preview gives a list with one empty string,
// not an empty list.
QStringList NewOrderPricingSection::previewLines() const { return m_preview->text().split(QLatin1Char('\n')); }

void NewOrderPricingSection::change(const std::function<void(NewOrderPricing&)>& edit)
{
    // The order matters: listeners of valueChanged find both the new value and the redrawn texts,
    // such as the preview, already in place.
    edit(m_value);
    render();
    emit valueChanged();
}

void NewOrderPricingSection::render()
{
    renderPainting();
    renderLayers();
    renderPreview();
}

void NewOrderPricingSection::renderPainting()
{
    const bool wheels = m_value.wheelRenovation;
    m_paintingBlock->setVisible(m_sections.pricing);
    // The choices depend on the wheel mode, so switching it rebuilds the segments, while choosing
    // a mode passes the same list and keeps the buttons.
    m_paintingModes->setChoices(billing::paintingChoices(wheels), m_value.paintingMode);
    // The label, unit and help all follow from the mode, so they are taken together and cannot
    // disagree with the selected segment.
    const billing::PriceField field = billing::paintingPriceField(wheels, m_value.paintingMode);
    m_paintingPrice->setTexts(field.label, field.unit, field.help);
    m_paintingPrice->setText(m_value.paintingPrice);

    m_wheelServices->setVisible(wheels);
    m_stripping->setOn(m_value.stripping);
    m_cncTurning->setOn(m_value.cncTurning);

    // Wheel renovation hides this service even when its section is enabled. The value keeps
    // whatever was set, so it shows again when the mode is switched off.
    m_surfacePreparation->setVisible(!wheels && m_sections.surfacePreparation);
    m_surfacePreparation->setState(m_value.surfacePreparation, m_sections.pricing, m_value.surfacePreparationMode);
    m_surfacePreparation->setTexts(m_value.surfacePreparationPrice, m_value.surfacePreparationHours);
    // Here the rule is the reverse: wheel renovation shows sandblasting even if its section is
    // disabled.
    m_sandblasting->setVisible(wheels || m_sections.sandblasting);
    // The pricing flag is off for wheels, because renovation has one price per piece. With pricing
    // enabled and wheels on, true && !true gives false.
    m_sandblasting->setState(m_value.sandblasting, m_sections.pricing && !wheels, m_value.sandblastingMode);
    m_sandblasting->setTexts(m_value.sandblastingPrice, m_value.sandblastingHours);
}

void NewOrderPricingSection::showPaints(LayerPaintSlot* slot, const QString& label, const QString& emptyLabel,
                                        PaintLayer layer, const std::optional<QString>& selectedId,
                                        std::optional<QString> NewOrderPricing::*field)
{
    // The slot may keep an earlier callback when nothing it shows has changed. The lambda
    // therefore captures only things that stay fixed for the slot and reads the powders from the
    // store when a choice is made.
    slot->setPaints(label, emptyLabel, paintsForLayer(layer, m_store.data().powders), selectedId,
                    [this, field, layer](std::optional<QString> id) {
                        // Capturing the id by reference is sound because change runs the edit
                        // before it returns. Top coat goes through chooseTopcoatPaint, which also
                        // gets the powders; for the other layers the id is written to the given
                        // field, and an empty id clears it.
                        change([this, field, layer, &id](NewOrderPricing& p) {
                            if (layer == PaintLayer::topcoat)
                                chooseTopcoatPaint(p, id, m_store.data().powders);
                            else
                                p.*field = id;
                        });
                    });
}

void NewOrderPricingSection::renderLayers()
{
    const bool wheels = m_value.wheelRenovation;
    const QList<Powder>& powders = m_store.data().powders;
    const PaintNorms norms = normsOf(m_store);
    // Layers have prices of their own only outside wheel renovation, where the single price covers
    // them. This one flag governs the mode and price fields of both primer and clear coat.
    const bool layerPrices = m_sections.pricing && !wheels;

    // Primer.
    m_primerBlock->setVisible(wheels || m_sections.primer);
    m_primerSwitch->setOn(m_value.primer);
    // The details follow the switch alone. If the whole block is hidden they do not appear either,
    // but the primer stays set in the value.
    m_primerDetails->setVisible(m_value.primer);
    m_primerModes->setVisible(layerPrices);
    m_primerPrice->setVisible(layerPrices);
    m_primerModes->setChoices(billing::primerChoices(), m_value.primerMode);
    const billing::PriceField primerField = billing::primerPriceField(m_value.primerMode);
    // The third text is a computed total rather than fixed help, so it has to be set again
    // whenever the price, mode or quantities change.
    m_primerPrice->setTexts(primerField.label, primerField.unit, primerTotalText(m_value, m_quantities));
    m_primerPrice->setText(m_value.primerPrice);
    showPaints(m_primerPaint, QStringLiteral("Farba podkładowa z magazynu"), QStringLiteral("Przypiszę farbę później"),
               PaintLayer::primer, m_value.primerPowderId, &NewOrderPricing::primerPowderId);
    // The same filter feeds the dropdown, so the hint appears exactly when the list has no primer
    // to offer.
    const bool noPrimers = paintsForLayer(PaintLayer::primer, powders).isEmpty();
    m_primerHint->setText(QStringLiteral("Podkład możesz przypisać po przyjęciu zlecenia."));
    m_primerHint->setVisible(noPrimers);
    m_primerUse->setText(primerConsumptionText(m_quantities, norms));
    m_primerUse->setVisible(!wheels);

    // Top coat.
    m_topcoatBlock->setVisible(wheels || m_sections.topcoat || m_draftHasColour);
    m_colourPainting->setVisible(wheels);
    m_colourPainting->setOn(m_value.topcoat);
    // Outside wheel renovation the picker is always offered; within it, only when painting in
    // colour is switched on. Wheels on and top coat off gives false || false, so it is hidden.
    const bool picker = !wheels || m_value.topcoat;
    // The text for no paint differs by mode and is part of the slot's signature, so switching the
    // wheel mode makes a new dropdown.
    showPaints(m_topcoatPaint, QStringLiteral("Farba nawierzchniowa z magazynu"),
               wheels ? QStringLiteral("Przypiszę później") : QStringLiteral("Przypiszę farbę później"),
               PaintLayer::topcoat, m_value.topcoatPowderId, &NewOrderPricing::topcoatPowderId);
    m_topcoatPaint->setVisible(picker);
    // Free colour text is offered only while no stock paint is selected; picking one hides the
    // field.
    m_colourField->setVisible(!wheels && !m_value.topcoatPowderId);
    // Writing to the field moves the cursor to its end. While the user types, the value already
    // equals the text, so skipping the write lets them edit in the middle of it.
    if (m_colour->text() != m_value.ralColor)
        m_colour->setText(m_value.ralColor);
    const bool noTopcoats = paintsForLayer(PaintLayer::topcoat, powders).isEmpty();
    m_topcoatHint->setText(QStringLiteral("Farbę możesz przypisać po przyjęciu zlecenia."));
    // The hint and the consumption line below never show together. If a top coat is required and
    // none is in stock, only the hint appears; otherwise the consumption appears, except for
    // wheels, where neither does.
    m_topcoatHint->setVisible(m_value.topcoatRequired() && noTopcoats);
    m_topcoatUse->setText(topcoatConsumptionText(m_quantities, norms));
    m_topcoatUse->setVisible(!(m_value.topcoatRequired() && noTopcoats) && !wheels);

    // Clear coat.
    m_clearcoatBlock->setVisible(wheels || m_sections.clearcoat);
    m_clearcoatSwitch->setOn(m_value.clearcoat);
    m_clearcoatDetails->setVisible(m_value.clearcoat);
    m_clearcoatModes->setVisible(layerPrices);
    m_clearcoatPrice->setVisible(layerPrices);
    m_clearcoatModes->setChoices(billing::clearcoatChoices(), m_value.clearcoatMode);
    const billing::PriceField clearcoatField = billing::clearcoatPriceField(m_value.clearcoatMode);
    m_clearcoatPrice->setTexts(clearcoatField.label, clearcoatField.unit, clearcoatTotalText(m_value, m_quantities));
    m_clearcoatPrice->setText(m_value.clearcoatPrice);
    showPaints(m_clearcoatPaint, QStringLiteral("Klar z magazynu"), QStringLiteral("Przypiszę farbę później"),
               PaintLayer::clearcoat, m_value.clearcoatPowderId, &NewOrderPricing::clearcoatPowderId);
    m_clearcoatHint->setText(QStringLiteral("Klar możesz przypisać po przyjęciu zlecenia."));
    // This tests the filtered list rather than all powders, so a stock holding only colours still
    // shows the hint.
    m_clearcoatHint->setVisible(paintsForLayer(PaintLayer::clearcoat, powders).isEmpty());
    m_clearcoatUse->setText(clearcoatConsumptionText(m_quantities, norms));
    m_clearcoatUse->setVisible(!wheels);

    // Stock warnings need the top coat section or at least one extra layer in use. With all three
    // off, an empty list is passed, which also replaces rows left from an earlier render.
    const bool panel = m_sections.topcoat || m_value.primer || m_value.clearcoat;
    m_warnings->setRows(panel ? lowPaintStockRows(m_value, m_quantities, powders, norms) : QList<PaintPlanRow>());
}

void NewOrderPricingSection::renderPreview()
{
    // The preview label sits in the same block as the VAT switch, so disabling pricing hides both.
    // Its text is still updated below, so previewLines works either way.
    m_vatBlock->setVisible(m_sections.pricing);
    m_vatSwitch->setOn(m_value.addVat);
    m_vatSwitch->setSubtitle(m_value.addVat ? QStringLiteral("Do ceny netto zostanie doliczony VAT")
                                            : QStringLiteral("Cena bez VAT"));
    // One line of text per entry is the format previewLines splits again, so the separator must be
    // the same in both places.
    m_preview->setText(pricePreview(m_value, m_quantities).lines.join(QLatin1Char('\n')));
}

void NewOrderPricingSection::chooseRalFromPalette()
{
    // The reply may come after this section has been destroyed, so the callback holds a guarded
    // pointer instead of a plain one. An empty code leaves the colour unchanged.
    QPointer<NewOrderPricingSection> self(this);
    openRalSearch(this, [self](std::optional<QString> code) {
        if (!self || !code)
            return;
        // Going through change makes a picked code behave like a typed one: the field is redrawn
        // from the value and listeners are told.
        self->change([&code](NewOrderPricing& p) { p.ralColor = *code; });
    });
}

} // namespace tinctoria
