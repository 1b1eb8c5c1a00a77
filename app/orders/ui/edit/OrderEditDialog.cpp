/*
 * Edits the order-wide data of one order: customer, deadline, weight, services, paint layers,
 * prices, VAT and notes. m_form holds the values being edited, while m_order stays as it was
 * opened. Widgets write user input into m_form, and most handlers then call refresh(), which sets
 * visibility, captions and values from the form, the order and the store. The constructor
 * therefore builds every widget first and refreshes last. save() turns the form into a submission,
 * shows what stops it, or awaits the store and closes on success. While m_saving is set, the
 * dialog can be neither cancelled nor left for the element list.
 */
#include "orders/ui/edit/OrderEditDialog.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "base/Validation.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/BillingVocabulary.h"
#include "orders/PricingPaintPlan.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "orders/ui/blocks/OrderWeightField.h"
#include "orders/ui/blocks/WalkInCustomerFields.h"
#include "orders/ui/pricing/ChoiceSegments.h"
#include "orders/ui/pricing/LayerPaintSlot.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "orders/ui/pricing/PriceInput.h"
#include "orders/ui/pricing/ServicePricingFields.h"
#include "orders/ui/pricing/SwitchTile.h"
#include "orders/ui/pricing/WheelServiceOptions.h"
#include "records/PaintConsumption.h"
#include "records/Powder.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int editContentWidth = 520;

// Always two digits after a dot, so 1.5 becomes "1.50".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// The painting price field of the dialog: its label, unit and the line saying what the rate is multiplied by.
billing::PriceField paintingField(const Order& order, bool wheel, const QString& mode)
{
    const QString area = twoDecimals(order.areaM2) + QStringLiteral(" m² × stawka");
    const QString pieces = QString::number(order.quantity) + QStringLiteral(" szt. × stawka");
    // The division is done in double, so a partial set counts proportionally: 6 wheels give "1.50
    // kompl.", where integer division would give 1.
    if (wheel && mode == billing::perSet)
        return {QStringLiteral("Cena renowacji za komplet (4 felgi)"), QStringLiteral("zł/kompl."),
                twoDecimals(double(order.quantity) / 4.0)
                    + QStringLiteral(" kompl. × stawka; niepełny komplet proporcjonalnie")};
    // The wheel cases come before the plain ones, because perM2 exists for both and only the wheel
    // wording speaks of the whole renovation.
    if (wheel && mode == billing::perM2)
        return {QStringLiteral("Cena całej renowacji za felgę"), QStringLiteral("zł/m²"), area};
    if (wheel)
        return {QStringLiteral("Cena całej renowacji za felgę"), QStringLiteral("zł/szt."), pieces};
    if (mode == billing::perM2)
        return {QStringLiteral("Cena malowania za m²"), QStringLiteral("zł/m²"), area};
    // Takes whatever is left, so a mode not matched above is described as a price per piece.
    return {QStringLiteral("Cena malowania za sztukę"), QStringLiteral("zł/szt."), pieces};
}

} // namespace

// m_form and m_layerKg are computed from m_order, not from the parameter, which has been moved
// from; m_order therefore has to be declared before them. m_layerKg is estimated once from
// quantity, order kind and area, none of which can be edited here, and is reused by
// refreshLayers() and save().
OrderEditDialog::OrderEditDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_form(orderEditFormFor(m_order, store.data()))
    , m_layerKg(store.estimatePowderKg(m_order.quantity, m_order.isWheelRenovation, m_order.areaM2))
{
    setObjectName(QStringLiteral("order-edit"));
    auto* frame = new DialogFrame(this, QStringLiteral("Edytuj ") + m_order.number, editContentWidth);
    m_content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);

    m_fullForm = new QPushButton(QStringLiteral("Pokaż pełny formularz"), m_content);
    m_fullForm->setObjectName(QStringLiteral("order-edit-full-form"));
    m_fullForm->setProperty("variant", QStringLiteral("text"));
    // The form changes what it reports as shown; refresh() then applies that to the widgets.
    connect(m_fullForm, &QPushButton::clicked, this, [this] {
        m_form.showFullForm();
        refresh();
    });
    column->addWidget(m_fullForm, 0, Qt::AlignLeft);

    // plainColumn() supplies the layout through this pointer and returns the box around it; the
    // same pattern is used for the other sections.
    QVBoxLayout* wheel = nullptr;
    m_wheelBox = intake::plainColumn(m_content, wheel);
    auto* wheelHeading = new QLabel(QStringLiteral("Renowacja felg — jedna cena za sztukę"), m_wheelBox);
    wheelHeading->setProperty("textRole", QStringLiteral("headline"));
    wheelHeading->setWordWrap(true);
    // This switch and the next only store their flag. refresh() reads the two flags for nothing
    // but these same widgets, so no redraw is needed.
    m_stripping = new WheelServiceOptions(
        QStringLiteral("Odlakierowywanie felg"), QStringLiteral("Chemiczne usuwanie powłoki"),
        QStringLiteral("cleaning"), m_form.stripping, [this](bool on) { m_form.stripping = on; }, m_wheelBox);
    m_cncTurning = new WheelServiceOptions(
        QStringLiteral("Toczenie CNC"), QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"),
        QStringLiteral("machining"), m_form.cncTurning, [this](bool on) { m_form.cncTurning = on; }, m_wheelBox);
    wheel->addWidget(wheelHeading);
    wheel->addWidget(m_stripping);
    wheel->addWidget(m_cncTurning);
    column->addWidget(m_wheelBox);

    buildCustomer(column);

    m_dueDate = new QPushButton(m_content);
    m_dueDate->setObjectName(QStringLiteral("order-edit-due-date"));
    m_dueDate->setProperty("variant", QStringLiteral("outlined"));
    m_dueDate->setIcon(orderIcon(QStringLiteral("calendar"), colors::primary));
    connect(m_dueDate, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> picking = pickDueDate();
        startDetached(std::move(picking), this);
    });
    column->addWidget(m_dueDate, 0, Qt::AlignLeft);

    m_weight = new OrderWeightField(m_content);
    // Filled before the signal is connected, so setting the initial text cannot run refresh()
    // while later widgets do not exist yet.
    m_weight->setText(m_form.weightText);
    connect(m_weight, &OrderWeightField::changed, this, [this](const QString& text) {
        m_form.weightText = text;
        refresh();
    });
    column->addWidget(m_weight);

    buildPainting(column);
    buildServices(column);

    // The layer receives pointers into m_form, which stay valid because the form is a member of
    // this dialog. The layers are added in painting order: primer, topcoat, clearcoat.
    m_primer = buildLayer(QStringLiteral("order-primer"), QStringLiteral("Malowanie z podkładem"),
                          QStringLiteral("Dodatkowa warstwa przed kolorem"), &m_form.primerOn, &m_form.primerPriceText,
                          &OrderEditForm::setPrimerMode);
    column->addWidget(m_primer.box);
    buildTopcoat(column);
    m_clearcoat = buildLayer(QStringLiteral("order-clearcoat"), QStringLiteral("Lakier bezbarwny (klar)"),
                             QStringLiteral("Dodatkowa warstwa po kolorze"), &m_form.clearcoatOn,
                             &m_form.clearcoatPriceText, &OrderEditForm::setClearcoatMode);
    column->addWidget(m_clearcoat.box);

    // Starts without rows; refreshLayers() computes them from the current choices.
    m_warnings = new OrderCardWarnings({}, true, m_content);
    column->addWidget(m_warnings);

    m_addVat = new SwitchTile(QStringLiteral("order-add-vat"), QString(), QStringLiteral("Dolicz VAT 23%"), QString(),
                              m_form.addVat, m_content);
    connect(m_addVat, &SwitchTile::switched, this, [this](bool on) {
        m_form.addVat = on;
        refresh();
    });
    column->addWidget(m_addVat);

    QVBoxLayout* notes = nullptr;
    m_notesBox = intake::plainColumn(m_content, notes, 4);
    auto* notesCaption = new QHBoxLayout;
    notesCaption->setSpacing(6);
    auto* notesIcon = new QLabel(m_notesBox);
    notesIcon->setPixmap(orderIconPixmap(QStringLiteral("notes"), colors::secondaryText, 18, devicePixelRatioF()));
    notesCaption->addWidget(notesIcon);
    notesCaption->addWidget(fieldCaption(QStringLiteral("Uwagi do zlecenia"), m_notesBox), 1);
    notes->addLayout(notesCaption);
    m_notes = new QPlainTextEdit(m_form.notesText, m_notesBox);
    m_notes->setObjectName(QStringLiteral("order-edit-notes"));
    const int line = m_notes->fontMetrics().lineSpacing();
    // Three to six text lines plus 16 pixels: a line spacing of 20 gives 76 to 136.
    m_notes->setMinimumHeight(3 * line + 16);
    m_notes->setMaximumHeight(6 * line + 16);
    // Stored without refresh(), which also never writes this text back, so typing does not disturb
    // the cursor.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form.notesText = m_notes->toPlainText(); });
    notes->addWidget(m_notes);
    column->addWidget(m_notesBox);

    auto* itemsHint = intake::secondaryLine(QStringLiteral("order-edit-items-hint"), m_content);
    itemsHint->setText(
        QStringLiteral("Nazwy, ilości, powierzchnie i kolory zmienisz przez menu elementów w szczegółach zlecenia."));
    column->addWidget(itemsHint);
    auto* items = new QPushButton(QStringLiteral("Edytuj elementy zlecenia"), m_content);
    items->setObjectName(QStringLiteral("order-edit-items"));
    items->setProperty("variant", QStringLiteral("outlined"));
    // Closes with a result code of its own, so the caller can tell this from saving and
    // cancelling; the edits in the form are not saved on this path. The check is needed because
    // setSaving() does not disable this button.
    connect(items, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            done(editItemsResult);
    });
    column->addWidget(items, 0, Qt::AlignLeft);
    column->addStretch(1);

    m_error = frame->errorLine(QStringLiteral("order-edit-error"));
    m_cancel = frame->addCancel(QStringLiteral("order-edit-cancel"));
    m_save = frame->addMainAction(QStringLiteral("order-edit-save"), QStringLiteral("Zapisz zmiany"));
    m_save->setIcon(orderIcon(QStringLiteral("save"), Qt::white));
    // save() returns at once if a save is already running, so the task may be started on each
    // click.
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    // The stock may change while the dialog is open: the pickers and the warnings follow it.
    connect(&m_store, &AppStore::changed, this, &OrderEditDialog::refresh);

    // Gives the sections their first visibility and captions. It touches the widgets of every
    // section, so it must stay after all of them are built.
    refresh();
}

// Creates both variants, the walk-in name and phone and the list of stored customers. refresh()
// shows at most one of them, and neither for an internal order without a walk-in customer.
void OrderEditDialog::buildCustomer(QVBoxLayout* column)
{
    m_walkIn = new WalkInCustomerFields(m_content);
    m_walkIn->setValues(m_form.walkInName, m_form.walkInPhone);
    connect(m_walkIn, &WalkInCustomerFields::nameEdited, this, [this](const QString& text) {
        m_form.walkInName = text;
        refresh();
    });
    connect(m_walkIn, &WalkInCustomerFields::phoneEdited, this, [this](const QString& text) {
        m_form.walkInPhone = text;
        refresh();
    });
    column->addWidget(m_walkIn);

    QVBoxLayout* customer = nullptr;
    m_customerBox = intake::plainColumn(m_content, customer, 4);
    customer->addWidget(fieldCaption(QStringLiteral("Klient"), m_customerBox));
    m_customer = new QComboBox(m_customerBox);
    m_customer->setObjectName(QStringLiteral("order-edit-customer"));
    const QIcon person = appIcon(QStringLiteral("person"), colors::secondaryText);
    // The id travels as item data, so customers with equal names stay distinguishable. The list is
    // filled once and does not follow later changes in the store.
    for (const Customer& entry : m_store.data().customers)
        m_customer->addItem(person, entry.name, entry.id);
    // findData() gives -1 for a customer not in the list, which leaves the box without a
    // selection; the id in the form is kept until the user picks another.
    m_customer->setCurrentIndex(m_customer->findData(m_form.customerId));
    // activated is emitted only for a choice made by the user, not for setCurrentIndex() above.
    connect(m_customer, &QComboBox::activated, this, [this](int index) {
        const QString id = m_customer->itemData(index).toString();
        if (!id.isEmpty())
            m_form.customerId = id;
    });
    customer->addWidget(m_customer);
    column->addWidget(m_customerBox);
}

void OrderEditDialog::buildPainting(QVBoxLayout* column)
{
    QVBoxLayout* painting = nullptr;
    m_paintingBox = intake::plainColumn(m_content, painting);
    m_paintingModes = new ChoiceSegments(QStringLiteral("order-painting-mode"), m_paintingBox);
    m_paintingPrice = new PriceInput(QStringLiteral("order-painting-price"), m_form.paintingPriceText, m_paintingBox);
    painting->addWidget(m_paintingModes);
    painting->addWidget(m_paintingPrice);
    column->addWidget(m_paintingBox);
    // The mode goes through the form's setter rather than a plain assignment. refresh() then
    // writes the form's price text back into the field, so the field shows whatever the form holds
    // after the switch.
    connect(m_paintingModes, &ChoiceSegments::chosen, this, [this](const QString& mode) {
        m_form.setPaintingMode(mode);
        refresh();
    });
    // textEdited reports typing only. With textChanged, the text written back by refresh() could
    // call this handler again.
    connect(m_paintingPrice->edit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.paintingPriceText = text;
        refresh();
    });
}

void OrderEditDialog::buildServices(QVBoxLayout* column)
{
    // Another mode keeps the rate text: only its meaning changes.
    using Fields = ServicePricingFields* OrderEditDialog::*;
    // Builds one service block and ties it to four members of the form through pointers. The
    // widget is passed as a pointer to member because the callbacks are created before the widget
    // exists; they look it up only when they run.
    const auto service = [this](Fields fields, const QString& name, const QString& title, const QString& subtitle,
                                const QString& icon, bool* on, QString* mode, QString* rate, QString* hours) {
        ServicePricingFields::Callbacks callbacks;
        callbacks.onEnabledChanged = [this, on](bool value) {
            *on = value;
            refresh();
        };
        callbacks.onModeChanged = [this, mode](const QString& value) {
            *mode = value;
            refresh();
        };
        // The callback does not say which field changed, so rate and hours are both read. It
        // captures the pointers by value, since the parameters are gone by the time it runs.
        callbacks.onValueChanged = [this, fields, rate, hours] {
            *rate = (this->*fields)->rateEdit()->text();
            *hours = (this->*fields)->hoursEdit()->text();
            refresh();
        };
        this->*fields =
            new ServicePricingFields(name, title, subtitle, icon, *rate, *hours, std::move(callbacks), m_content);
    };
    service(&OrderEditDialog::m_surfacePreparation, QStringLiteral("order-surface-preparation"),
            QStringLiteral("Przygotowanie elementu / szlifowanie ocynku"),
            QStringLiteral("Szlifowanie i przygotowanie powierzchni przed piaskowaniem"), QStringLiteral("hand-tool"),
            &m_form.surfacePreparationOn, &m_form.surfacePreparationMode, &m_form.surfacePreparationRateText,
            &m_form.surfacePreparationHoursText);
    service(&OrderEditDialog::m_sandblasting, QStringLiteral("order-sandblasting"), QStringLiteral("Piaskowanie"),
            QStringLiteral("Oczyszczenie powierzchni przed malowaniem"), QStringLiteral("blur"), &m_form.sandblastingOn,
            &m_form.sandblastingMode, &m_form.sandblastingRateText, &m_form.sandblastingHoursText);
    // Surface preparation stands above sandblasting, matching its subtitle, which places it before
    // that step.
    column->addWidget(m_surfacePreparation);
    column->addWidget(m_sandblasting);
}

// Builds the block shared by primer and clearcoat: a switch, and under it the details with price,
// paint and planned amount. The switch and the price write through the given pointers, the mode
// through the given setter. The paint slot stays unconnected here, as refreshLayers() hands it a
// new list and callback each time.
OrderEditDialog::Layer OrderEditDialog::buildLayer(const QString& name, const QString& title, const QString& subtitle,
                                                   bool* on, QString* priceText,
                                                   void (OrderEditForm::*setMode)(const QString&))
{
    Layer layer;
    QVBoxLayout* box = nullptr;
    layer.box = intake::plainColumn(m_content, box);
    layer.tile = new SwitchTile(name, QStringLiteral("paint-roller"), title, subtitle, *on, layer.box);
    QVBoxLayout* details = nullptr;
    // The details sit in a box of their own inside the layer box, so switching the layer off hides
    // them and leaves the switch visible.
    layer.details = intake::plainColumn(layer.box, details);
    layer.modes = new ChoiceSegments(name + QStringLiteral("-mode"), layer.details);
    layer.price = new PriceInput(name + QStringLiteral("-price"), *priceText, layer.details);
    layer.paint = new LayerPaintSlot(layer.details);
    layer.note = intake::secondaryLine(name + QStringLiteral("-note"), layer.details);
    layer.planned = intake::secondaryLine(name + QStringLiteral("-planned"), layer.details);
    details->addWidget(layer.modes);
    details->addWidget(layer.price);
    details->addWidget(layer.paint);
    details->addWidget(layer.note);
    details->addWidget(layer.planned);
    box->addWidget(layer.tile);
    box->addWidget(layer.details);

    // Captures the form pointer and not the local Layer, which is returned by value and ends with
    // this function.
    connect(layer.tile, &SwitchTile::switched, this, [this, on](bool value) {
        *on = value;
        refresh();
    });
    connect(layer.modes, &ChoiceSegments::chosen, this, [this, setMode](const QString& mode) {
        (m_form.*setMode)(mode);
        refresh();
    });
    connect(layer.price->edit(), &QLineEdit::textEdited, this, [this, priceText](const QString& text) {
        *priceText = text;
        refresh();
    });
    return layer;
}

void OrderEditDialog::buildTopcoat(QVBoxLayout* column)
{
    QVBoxLayout* topcoat = nullptr;
    m_topcoatBox = intake::plainColumn(m_content, topcoat);
    // Unlike the two wheel switches above, this one refreshes, because colour painting decides
    // about the paint picker, the note and the topcoat part of the paint plan.
    m_colourPainting = new WheelServiceOptions(
        QStringLiteral("Malowanie kolorem"), QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"),
        QStringLiteral("paint-roller"), m_form.colourPainting,
        [this](bool on) {
            m_form.setColourPainting(on);
            refresh();
        },
        m_topcoatBox);
    m_topcoatPaint = new LayerPaintSlot(m_topcoatBox);
    m_topcoatNote = intake::secondaryLine(QStringLiteral("order-topcoat-note"), m_topcoatBox);
    // This text is fixed, so refreshLayers() only changes its visibility.
    m_topcoatNote->setText(QStringLiteral("Farbę możesz przypisać później."));
    m_topcoatPlanned = intake::secondaryLine(QStringLiteral("order-topcoat-planned"), m_topcoatBox);
    topcoat->addWidget(m_colourPainting);
    topcoat->addWidget(m_topcoatPaint);
    topcoat->addWidget(m_topcoatNote);
    topcoat->addWidget(m_topcoatPlanned);
    column->addWidget(m_topcoatBox);
}

// Redraws the dialog from m_form, m_order and the store without changing the form itself. It runs
// after most edits and on each store change, so everything in it has to give the same result when
// repeated.
void OrderEditDialog::refresh()
{
    const Order& order = m_order;
    const bool wheel = m_form.wheelOrder;
    m_fullForm->setVisible(m_form.showsFullFormButton());
    m_wheelBox->setVisible(wheel);
    m_stripping->setOn(m_form.stripping);
    m_cncTurning->setOn(m_form.cncTurning);
    m_walkIn->setVisible(m_form.walkIn);
    // Errors are passed on only while the order is a walk-in one, so a flag left in the form has
    // no effect on hidden fields.
    m_walkIn->setShowErrors(m_form.walkIn && m_form.walkInErrorsShown);
    m_customerBox->setVisible(!m_form.walkIn && !m_form.internal);

    m_dueDate->setVisible(m_form.showsDeadline(order));
    // Converted to local time before taking the date, the counterpart of setDueDate(), which
    // builds the instant from local fields. Picking 5 March 2024 shows "Termin: 05.03.2024"; no
    // deadline shows the "nie ustalono" text.
    m_dueDate->setText(
        m_form.dueAt ? QString(QStringLiteral("Termin: ")
                               + m_form.dueAt->toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")))
                     : QStringLiteral("Termin: nie ustalono"));

    m_weight->setVisible(m_form.showsWeight(order));
    // The weight error follows a flag in the form, so it is not tied to the text being typed here.
    m_weight->setShowValidation(m_form.weightErrorShown);

    refreshPainting();
    refreshLayers();

    m_addVat->setVisible(m_form.showsPrices());
    m_addVat->setOn(m_form.addVat);
    // Only the subtitle and the switch change; the price fields are not converted between net and
    // gross.
    m_addVat->setSubtitle(m_form.addVat ? QStringLiteral("Cena końcowa będzie brutto")
                                        : QStringLiteral("Pozostaje cena netto"));
    m_notesBox->setVisible(m_form.showsNotes(order));
}

// Shows the mode, caption and text of the painting price and the state of the two preparation
// services. Hiding prices removes the painting box as a whole, while the services stay and lose
// only their price part.
void OrderEditDialog::refreshPainting()
{
    const bool wheel = m_form.wheelOrder;
    const bool prices = m_form.showsPrices();
    m_paintingBox->setVisible(prices);
    m_paintingModes->setChoices(billing::paintingChoices(wheel), m_form.paintingMode);
    // Rebuilt on each refresh because label, unit and help depend on the mode. Quantity and area
    // come from m_order, as they cannot be edited here.
    const billing::PriceField field = paintingField(m_order, wheel, m_form.paintingMode);
    m_paintingPrice->setTexts(field.label, field.unit, field.help);
    m_paintingPrice->setText(m_form.paintingPriceText);

    m_surfacePreparation->setVisible(m_form.showsSurfacePreparation(m_order));
    m_surfacePreparation->setState(m_form.surfacePreparationOn, prices, m_form.surfacePreparationMode);
    m_surfacePreparation->setTexts(m_form.surfacePreparationRateText, m_form.surfacePreparationHoursText);
    m_sandblasting->setVisible(m_form.showsSandblasting(m_order));
    // A wheel order never gets price fields for sandblasting, even when prices are visible;
    // surface preparation has no such exception.
    m_sandblasting->setState(m_form.sandblastingOn, prices && !wheel, m_form.sandblastingMode);
    m_sandblasting->setTexts(m_form.sandblastingRateText, m_form.sandblastingHoursText);
}

// Fills primer and clearcoat from one table and one loop, then the topcoat separately, since on
// wheel orders it has a switch of its own. The last part plans the paint for the choices as they
// stand in the form and passes the result to the warnings.
void OrderEditDialog::refreshLayers()
{
    const Order& order = m_order;
    const bool wheel = m_form.wheelOrder;
    const QList<Powder>& powders = m_store.data().powders;
    // Three decimals are grams: 1.25 becomes "1.250 kg" in the captions.
    const QString plannedKg = QString::number(m_layerKg, 'f', 3);
    // mode and priceText are references into m_form, which is fine because the table lives only
    // during this call. selected is a pointer, as the picker's callback needs it after the table
    // is gone.
    struct LayerState {
        Layer* layer;
        bool shown;
        bool on;
        const QString& mode;
        const QString& priceText;
        QList<billing::Choice> choices;
        QString itemLabel, m2Label;
        QString pickerLabel, noPaint, plannedText;
        QList<Powder> offered;
        std::optional<QString>* selected;
    };
    const LayerState layers[] = {
        {&m_primer, m_form.showsPrimer(order), m_form.primerOn, m_form.primerMode, m_form.primerPriceText,
         billing::primerChoices(), QStringLiteral("Cena podkładu za sztukę"), QStringLiteral("Cena podkładu za m²"),
         QStringLiteral("Farba podkładowa z magazynu"), QStringLiteral("Podkład możesz przypisać później."),
         QStringLiteral("Planowane zużycie podkładu: %1 kg"), primerPowders(powders), &m_form.primerPowderId},
        {&m_clearcoat, m_form.showsClearcoat(order), m_form.clearcoatOn, m_form.clearcoatMode,
         m_form.clearcoatPriceText, billing::clearcoatChoices(), QStringLiteral("Cena klaru za sztukę"),
         QStringLiteral("Cena klaru za m²"), QStringLiteral("Klar z magazynu"),
         QStringLiteral("Klar możesz przypisać później."), QStringLiteral("Planowane zużycie klaru: %1 kg"),
         clearcoatPowders(powders), &m_form.clearcoatPowderId},
    };
    // Wheel orders have one price for the whole renovation, so their layers show no price of their
    // own.
    const bool layerPrices = !wheel && m_form.showsPrices();
    for (const LayerState& state : layers) {
        Layer& w = *state.layer;
        w.box->setVisible(state.shown);
        w.tile->setOn(state.on);
        w.details->setVisible(state.on);
        w.modes->setVisible(layerPrices);
        w.price->setVisible(layerPrices);
        w.modes->setChoices(state.choices, state.mode);
        // Any mode other than perItem is counted by area, in the total as well as in the label and
        // unit.
        const bool perItem = state.mode == billing::perItem;
        const double price = decimalOrZero(state.priceText);
        // With 10 pieces at 5.50 the line reads "Razem: 55.00 zł"; per m², 12.5 m² at 4 gives
        // "Razem: 50.00 zł".
        const double total = perItem ? double(order.quantity) * price : order.areaM2 * price;
        w.price->setTexts(perItem ? state.itemLabel : state.m2Label,
                          perItem ? QStringLiteral("zł/szt.") : QStringLiteral("zł/m²"),
                          QStringLiteral("Razem: ") + twoDecimals(total) + QStringLiteral(" zł"));
        w.price->setText(state.priceText);
        // Copied out of the table so that the callback captures the pointer into m_form and not
        // the table entry, which ends with this function.
        std::optional<QString>* selected = state.selected;
        // The offered paints are taken from the store again on each refresh, which is how the
        // picker follows the stock. An empty optional stands for assigning the paint later.
        w.paint->setPaints(state.pickerLabel, QStringLiteral("Przypiszę farbę później"), state.offered, *selected,
                           [this, selected](std::optional<QString> id) {
                               *selected = std::move(id);
                               refresh();
                           });
        w.note->setText(state.noPaint);
        // Shown only when the stock offers no paint of this kind; it sits in the details box, so a
        // switched-off layer hides it too.
        w.note->setVisible(state.offered.isEmpty());
        w.planned->setText(state.plannedText.arg(plannedKg));
        w.planned->setVisible(!wheel);
    }

    m_topcoatBox->setVisible(m_form.showsTopcoat(order));
    m_colourPainting->setVisible(wheel);
    m_colourPainting->setOn(m_form.colourPainting);
    const QList<Powder> topcoats = topcoatPowders(powders);
    // Other orders always have the picker inside this box; a wheel order has it only while colour
    // painting is on.
    m_topcoatPaint->setVisible(!wheel || m_form.colourPainting);
    m_topcoatPaint->setPaints(QStringLiteral("Farba nawierzchniowa z magazynu"),
                              wheel ? QStringLiteral("Przypiszę później") : QStringLiteral("Przypiszę farbę później"),
                              topcoats, m_form.topcoatPowderId, [this](std::optional<QString> id) {
                                  m_form.topcoatPowderId = std::move(id);
                                  refresh();
                              });
    // Tests the colourPainting flag for both kinds of order, so the note needs that flag as well
    // as an empty choice of topcoats.
    m_topcoatNote->setVisible(m_form.colourPainting && topcoats.isEmpty());
    m_topcoatPlanned->setText(QStringLiteral("Planowane zużycie farby: %1 kg").arg(plannedKg));
    m_topcoatPlanned->setVisible(!wheel);

    // The paint the stock cannot cover, or layers without a paint.
    const bool warningsShown =
        wheel || m_form.layout.topcoat || m_form.primerOn || m_form.clearcoatOn || order.reservedPowderId.has_value();
    PaintPlanRequest plan;
    // A wheel order takes the topcoat from the switch in this dialog; any other order keeps what
    // it was created with, as there is no switch for it here.
    plan.requiresTopcoat = wheel ? m_form.colourPainting : order.requiresTopcoat;
    plan.requiresPrimer = m_form.primerOn;
    plan.requiresClearcoat = m_form.clearcoatOn;
    plan.topcoatPowderId = m_form.topcoatPowderId;
    plan.primerPowderId = m_form.primerPowderId;
    plan.clearcoatPowderId = m_form.clearcoatPowderId;
    // Only wheel orders hand over a ready amount. The others leave plannedKg at its default and
    // supply area and consumption per m² instead.
    if (wheel)
        plan.plannedKg = m_layerKg;
    plan.areaM2 = order.areaM2;
    plan.powderKgPerM2 = m_store.data().powderKgPerM2;
    // An empty list clears rows left from an earlier state, for example after the last layer is
    // switched off.
    m_warnings->setRows(warningsShown ? planPaintConsumption(plan, powders) : QList<PaintPlanRow>{});
}

// isVisible() also depends on the dialog being shown, so the result is empty before it opens and
// after it closes, even if an error text is set.
QString OrderEditDialog::errorText() const { return m_error->isVisible() ? m_error->text() : QString(); }

// Stores the picked calendar day as an instant in local time and redraws the button. It does not
// check the day against the range offered by the picker.
void OrderEditDialog::setDueDate(const QDate& day)
{
    m_form.dueAt = Instant::fromLocalFields(day.year(), day.month(), day.day());
    refresh();
}

// Escape and the window's close button end here too, so disabling the cancel button alone would
// not be enough. Staying open during a save lets its error still be shown.
void OrderEditDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

// An empty text hides the line, which is how save() removes the message of an earlier attempt.
void OrderEditDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Disables just the save and cancel buttons. The fields remain editable, but the running save is
// not affected, since its submission was made before.
void OrderEditDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

QCoro::Task<void> OrderEditDialog::pickDueDate()
{
    // The current time is one input of the range, so it is worked out anew each time the picker
    // opens.
    const DayRange range = dueDatePickerRange(m_order, m_form.dueAt, Clock::nowUtc());
    QPointer<OrderEditDialog> self = this;
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(this, range.first, range.initial, range.last);
    const std::optional<QDate> picked = co_await std::move(picking);
    // Nothing is changed if the dialog is gone or the picker returned no date; the earlier
    // deadline then stays.
    if (self && picked)
        setDueDate(*picked);
}

// Order matters here: make the submission, redraw, stop on invalid input, and only then lock the
// dialog and call the store. The submission is a local of the coroutine, so its edits stay alive
// during the wait.
QCoro::Task<void> OrderEditDialog::save()
{
    if (m_saving)
        co_return;
    const OrderEditSubmission submission = submitOrderEdit(m_form, m_order, m_layerKg);
    // Runs before the switch because the weight and walk-in stops return without a message; what
    // the user sees of them are the field errors drawn from the form's flags.
    refresh();
    switch (submission.stop) {
    case OrderEditSubmission::Stop::weight:
    case OrderEditSubmission::Stop::walkIn:
        co_return;
    // Amounts have no error flag passed to their fields here, so this stop is announced in a snack
    // bar.
    case OrderEditSubmission::Stop::amounts:
        showSnackBar(this, amountsInvalidNotice);
        co_return;
    case OrderEditSubmission::Stop::none:
        break;
    }
    showError(QString());
    setSaving(true);
    // Taken before the wait; afterwards the dialog may have been destroyed, and neither its flags
    // nor its widgets may be touched.
    QPointer<OrderEditDialog> self = this;
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderEdits(m_order, submission.edits);
    // An empty optional means the edits were saved; otherwise it holds the text to show.
    const std::optional<QString> error = co_await std::move(saving);
    if (!self)
        co_return;
    // Unlocks before looking at the result, so after an error the user can correct the form and
    // save again or cancel.
    setSaving(false);
    if (error) {
        showError(*error);
        co_return;
    }
    accept();
}

} // namespace tinctoria
