/*
 * Runs the intake of a new order. Widgets write what the user enters into m_form, and render()
 * copies the form back into the widgets, so visibility, error lines and totals follow from that
 * one state. Signal blockers and textEdited connections keep this copying from being taken for new
 * input. save() checks the form, creates the order and then queues its photos, keeping the created
 * order in the form so that a retry repeats just the photo step. showNewOrderDialog prepares the
 * form, waits for the dialog to close and then shows the notice and, if wanted, the QR label.
 */
#include "orders/ui/NewOrderDialog.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "orders/NewOrderSave.h"
#include "orders/OrderElementForm.h"
#include "orders/ui/AreaCalculator.h"
#include "orders/ui/DeadlineCard.h"
#include "orders/ui/NewOrderPricingWiring.h"
#include "orders/ui/OrderIntakePhotos.h"
#include "orders/ui/OrderItemDialog.h"
#include "orders/ui/OrderItemsSection.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "orders/ui/blocks/OrderWeightField.h"
#include "orders/ui/blocks/WalkInCustomerFields.h"
#include "orders/ui/labels/OrderQrLabelDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ButtonCaption.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <memory>

namespace tinctoria {

Q_LOGGING_CATEGORY(lcOrderIntake, "tinctoria.orders.intake")

namespace {

constexpr int contentWidth = 520;

QLabel* banner(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background: #EEF3FD; border-radius: 8px; padding: 8px 10px;"));
    return label;
}

// Hands the new container's layout back through the reference, so that a caption, its field and
// its error line can be added to it and later shown or hidden with one call on the container.
QWidget* block(QWidget* parent, QVBoxLayout*& layout)
{
    auto* widget = new QWidget(parent);
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return widget;
}

// render() runs after a keystroke, and setText would move the cursor to the end and drop the undo
// history. The early return leaves a field alone when it already holds the text, so typing in the
// middle of a word is not disturbed.
void setTextKeepingCursor(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

// Builds the widgets in the order they appear and connects them to the form. The first render()
// comes last because it dereferences widgets from the whole constructor, down to the progress bar
// inside the accept button.
NewOrderDialog::NewOrderDialog(AppStore& store, NewOrderForm form, QWidget* parent, PhotoSource photos)
    : QDialog(parent)
    , m_store(store)
    , m_form(std::move(form))
{
    setObjectName(QStringLiteral("new-order-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Przyjmij nowe zlecenie"), contentWidth);
    m_content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);

    m_templateBanner = banner(QStringLiteral("order-intake-template"), m_content);
    column->addWidget(m_templateBanner);

    m_fullForm = new QPushButton(QStringLiteral("Pokaż pełny formularz"), m_content);
    m_fullForm->setObjectName(QStringLiteral("order-intake-full-form"));
    m_fullForm->setProperty("variant", QStringLiteral("text"));
    // Handlers follow one pattern: change m_form, then call render(). Here that also hides this
    // button once the form reports no hidden sections.
    connect(m_fullForm, &QPushButton::clicked, this, [this] {
        m_form.showFullForm();
        render();
    });
    auto* fullRow = new QHBoxLayout;
    fullRow->addWidget(m_fullForm);
    fullRow->addStretch(1);
    column->addLayout(fullRow);

    auto* rimHolder = block(m_content, m_rimSlot);
    rimHolder->setObjectName(QStringLiteral("order-intake-rim-slot"));
    column->addWidget(rimHolder);

    m_draftBanner = banner(QStringLiteral("order-intake-draft"), m_content);
    m_draftBanner->setText(QStringLiteral(
        "Szkic AI do sprawdzenia. Potwierdź klienta, dane elementu, termin, farbę i cenę. Brak terminu w wypowiedzi "
        "oznacza propozycję za 7 dni. Zapis nastąpi po wybraniu „Przyjmij”."));
    column->addWidget(m_draftBanner);

    // The customer: a one-off customer or one from the register.
    m_walkIn = new QCheckBox(QStringLiteral("Klient jednorazowy"), m_content);
    m_walkIn->setObjectName(QStringLiteral("order-walk-in"));
    column->addWidget(m_walkIn);
    auto* walkInSubtitle = new QLabel(QStringLiteral("Bez dodawania do kartoteki"), m_content);
    walkInSubtitle->setProperty("textRole", QStringLiteral("secondary"));
    walkInSubtitle->setContentsMargins(28, 0, 0, 0);
    column->addWidget(walkInSubtitle);
    connect(m_walkIn, &QCheckBox::toggled, this, [this](bool on) {
        // The field in focus may sit in the block that render() is about to hide, so it gives up
        // the focus before the switch.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        m_form.setWalkIn(on);
        render();
    });

    QVBoxLayout* walkInLayout = nullptr;
    m_walkInBlock = block(m_content, walkInLayout);
    m_walkInFields = new WalkInCustomerFields(m_walkInBlock);
    walkInLayout->addWidget(m_walkInFields);
    // Name and phone go into the form without a render(), unlike the element fields; whatever else
    // depends on them is brought up to date by the next one.
    connect(m_walkInFields, &WalkInCustomerFields::nameEdited, this,
            [this](const QString& text) { m_form.walkInName = text; });
    connect(m_walkInFields, &WalkInCustomerFields::phoneEdited, this,
            [this](const QString& text) { m_form.walkInPhone = text; });
    column->addWidget(m_walkInBlock);

    QVBoxLayout* customerLayout = nullptr;
    m_customerBlock = block(m_content, customerLayout);
    customerLayout->addWidget(fieldCaption(QStringLiteral("Klient"), m_customerBlock));
    m_customer = new QComboBox(m_customerBlock);
    m_customer->setObjectName(QStringLiteral("order-customer"));
    // Filled once, here: a customer added to the store while the dialog is open does not appear.
    // The id travels as item data, so two customers with the same name stay distinct.
    for (const Customer& customer : m_store.data().customers)
        m_customer->addItem(customer.name, customer.id);
    // The box selects its first entry by itself when filled. findData gives -1 for an id that is
    // not in the list, which clears that selection instead of leaving the wrong customer showing.
    m_customer->setCurrentIndex(m_customer->findData(m_form.customerId));
    customerLayout->addWidget(m_customer);
    m_customerHelp =
        new QLabel(QStringLiteral("Włącz klienta jednorazowego lub dodaj klienta do kartoteki."), m_customerBlock);
    m_customerHelp->setObjectName(QStringLiteral("order-customer-help"));
    m_customerHelp->setProperty("textRole", QStringLiteral("secondary"));
    m_customerHelp->setWordWrap(true);
    customerLayout->addWidget(m_customerHelp);
    m_customerError = fieldErrorLine(QStringLiteral("order-customer-error"), m_customerBlock);
    customerLayout->addWidget(m_customerError);
    // activated fires for a choice made by the user, not for setCurrentIndex, so code that sets
    // the index does not come back through readCustomerChoice.
    connect(m_customer, &QComboBox::activated, this, &NewOrderDialog::readCustomerChoice);
    column->addWidget(m_customerBlock);

    // The first element.
    QVBoxLayout* nameLayout = nullptr;
    QWidget* nameBlock = block(m_content, nameLayout);
    nameLayout->addWidget(fieldCaption(QStringLiteral("Nazwa elementu *"), nameBlock));
    m_itemName = new QLineEdit(m_form.itemName, nameBlock);
    m_itemName->setObjectName(QStringLiteral("order-item-name"));
    nameLayout->addWidget(m_itemName);
    m_itemNameError = fieldErrorLine(QStringLiteral("order-item-name-error"), nameBlock);
    nameLayout->addWidget(m_itemNameError);
    // textEdited reports typing and not setText, so render() can write the field without looping
    // back through this handler.
    connect(m_itemName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.itemName = text;
        render();
    });
    column->addWidget(nameBlock);

    QVBoxLayout* quantityLayout = nullptr;
    m_quantityBlock = block(m_content, quantityLayout);
    quantityLayout->addWidget(fieldCaption(QStringLiteral("Liczba sztuk"), m_quantityBlock));
    m_quantity = new QLineEdit(m_form.quantity, m_quantityBlock);
    m_quantity->setObjectName(QStringLiteral("order-quantity"));
    // The hint only shapes an on-screen keyboard and does not restrict what can be typed; wrong
    // input is caught through quantityError().
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    quantityLayout->addWidget(m_quantity);
    m_quantityError = fieldErrorLine(QStringLiteral("order-quantity-error"), m_quantityBlock);
    quantityLayout->addWidget(m_quantityError);
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.quantity = text;
        render();
    });
    column->addWidget(m_quantityBlock);

    QVBoxLayout* areaLayout = nullptr;
    m_areaBlock = block(m_content, areaLayout);
    areaLayout->addWidget(fieldCaption(QStringLiteral("Łącznie m²"), m_areaBlock));
    m_area = new QLineEdit(m_form.area, m_areaBlock);
    m_area->setObjectName(QStringLiteral("order-area"));
    m_area->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QAction* calculator =
        m_area->addAction(appIcon(QStringLiteral("calculator"), colors::blue), QLineEdit::TrailingPosition);
    calculator->setObjectName(QStringLiteral("order-area-calculator"));
    calculator->setToolTip(QStringLiteral("Otwórz kalkulator powierzchni"));
    connect(calculator, &QAction::triggered, this, [this] {
        // A click handler cannot wait for the calculator, so the coroutine is detached with this
        // dialog as its context and writes its result into the form later.
        QCoro::Task<void> calculation = calculateArea();
        startDetached(std::move(calculation), this);
    });
    areaLayout->addWidget(m_area);
    auto* areaHelp = new QLabel(QStringLiteral("Możesz uzupełnić później"), m_areaBlock);
    areaHelp->setProperty("textRole", QStringLiteral("secondary"));
    areaLayout->addWidget(areaHelp);
    m_areaError = fieldErrorLine(QStringLiteral("order-area-error"), m_areaBlock);
    areaLayout->addWidget(m_areaError);
    connect(m_area, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.area = text;
        render();
    });
    column->addWidget(m_areaBlock);

    m_items = new OrderItemsSection(m_content);
    connect(m_items, &OrderItemsSection::addRequested, this, [this] {
        QCoro::Task<void> adding = addItem();
        startDetached(std::move(adding), this);
    });
    connect(m_items, &OrderItemsSection::editRequested, this, [this](int index) {
        QCoro::Task<void> editing = editItem(index);
        startDetached(std::move(editing), this);
    });
    connect(m_items, &OrderItemsSection::removeRequested, this, [this](int index) {
        // The index refers to the list the section last showed, so it is checked against the
        // form's own list. render() follows in either case and brings the section back in line
        // with the form.
        if (index >= 0 && index < m_form.extraItems.size())
            m_form.extraItems.removeAt(index);
        render();
    });
    column->addWidget(m_items);

    m_weight = new OrderWeightField(m_content);
    m_weight->setText(m_form.weight);
    connect(m_weight, &OrderWeightField::changed, this, [this](const QString& text) {
        m_form.weight = text;
        render();
    });
    column->addWidget(m_weight);

    // This reserves the place in the column; the constructor itself puts nothing into it.
    auto* pricingHolder = block(m_content, m_pricingSlot);
    pricingHolder->setObjectName(QStringLiteral("order-intake-pricing-slot"));
    column->addWidget(pricingHolder);

    m_deadline = new DeadlineCard(m_content);
    connect(m_deadline, &DeadlineCard::dueChosen, this, [this](const Instant& dueAt) {
        m_form.dueAt = dueAt;
        render();
    });
    column->addWidget(m_deadline);

    QVBoxLayout* notesLayout = nullptr;
    m_notesBlock = block(m_content, notesLayout);
    notesLayout->addWidget(fieldCaption(QStringLiteral("Uwagi"), m_notesBlock));
    m_notes = new QPlainTextEdit(m_form.notes, m_notesBlock);
    m_notes->setObjectName(QStringLiteral("order-notes"));
    m_notes->setTabChangesFocus(true);
    // Room for three lines of text plus 18 pixels: with a line spacing of 17 the height is 3 × 17
    // + 18 = 69.
    m_notes->setFixedHeight(3 * m_notes->fontMetrics().lineSpacing() + 18);
    notesLayout->addWidget(m_notes);
    // render() does not write this field, so textChanged needs no blocker. In turn, notes changed
    // in the form by other code would not appear here.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form.notes = m_notes->toPlainText(); });
    column->addWidget(m_notesBlock);
    m_photos = new OrderIntakePhotos(
        m_form.photos,
        [this](bool busy) {
            m_form.photosBusy = busy;
            render();
        },
        std::move(photos), m_content);
    column->addWidget(m_photos);

    QVBoxLayout* printLabelLayout = nullptr;
    m_printLabelBlock = block(m_content, printLabelLayout);
    m_printLabel = new QCheckBox(QStringLiteral("Przygotuj etykietę QR po zapisaniu"), m_printLabelBlock);
    m_printLabel->setObjectName(QStringLiteral("order-print-label"));
    printLabelLayout->addWidget(m_printLabel);
    auto* printLabelSubtitle =
        new QLabel(QStringLiteral("Kod będzie dostępny również później w szczegółach zlecenia."), m_printLabelBlock);
    printLabelSubtitle->setProperty("textRole", QStringLiteral("secondary"));
    printLabelSubtitle->setContentsMargins(28, 0, 0, 0);
    printLabelSubtitle->setWordWrap(true);
    printLabelLayout->addWidget(printLabelSubtitle);
    connect(m_printLabel, &QCheckBox::toggled, this, [this](bool on) { m_form.printLabelAfterSave = on; });
    column->addWidget(m_printLabelBlock);
    column->addStretch(1);

    m_error = frame->errorLine(QStringLiteral("order-intake-error"));
    m_cancel = frame->addCancel(QStringLiteral("order-intake-cancel"));
    m_accept = frame->addMainAction(QStringLiteral("order-intake-save"), QStringLiteral("Przyjmij"));
    // As wide while saving, when the caption gives way to the progress line, as with it.
    keepCaptionWhole(m_accept, 150);
    auto* acceptLayout = new QHBoxLayout(m_accept);
    acceptLayout->setContentsMargins(24, 0, 24, 0);
    m_progress = new QProgressBar(m_accept);
    m_progress->setObjectName(QStringLiteral("order-intake-progress"));
    // Equal minimum and maximum turn the bar into a moving busy indicator, as there is no progress
    // figure to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    m_progress->hide();
    acceptLayout->addWidget(m_progress);
    connect(m_accept, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });

    // The wiring is given the whole dialog, so it is created once the widgets above exist, and
    // before render() so that its followForm() takes part in the first pass.
    m_pricing = new NewOrderPricingWiring(*this, m_store);
    render();
}

// Recomputes the view from the whole form instead of the part that changed, so a handler need not
// know what its change affects. Hidden blocks get their values too: a block that appears later
// already holds the current text.
void NewOrderDialog::render()
{
    const NewOrderForm& form = m_form;
    const bool hasCustomers = m_customer->count() > 0;
    // After a failed photo step savedOrder stays set and save() no longer builds an order from the
    // form, so anything typed then would be lost. That is why the fields stay locked although no
    // save is running.
    const bool editable = !form.saving && !form.savedOrder;

    m_templateBanner->setVisible(form.fromTemplate);
    m_templateBanner->setText(QStringLiteral("Szablon: %1. Potwierdź klienta, farby i wycenę.").arg(form.templateName));
    m_fullForm->setVisible(form.hasHiddenSections());
    m_draftBanner->setVisible(form.fromDraft);

    {
        // Without the blocker a changed state would fire toggled, whose handler clears the focus
        // and calls render() again from inside this one.
        const QSignalBlocker blocker(m_walkIn);
        m_walkIn->setChecked(form.walkIn);
    }
    m_walkInBlock->setVisible(form.walkIn);
    m_walkInFields->setValues(form.walkInName, form.walkInPhone);
    m_walkInFields->setShowErrors(form.showErrors);
    m_customerBlock->setVisible(!form.walkIn);
    // With no customers to choose from, the box gives way to the help line.
    m_customer->setVisible(hasCustomers);
    m_customerHelp->setVisible(!hasCustomers);
    intake::setErrorLine(m_customerError, form.customerError());

    setTextKeepingCursor(m_itemName, form.itemName);
    intake::setErrorLine(m_itemNameError, form.itemNameError());
    m_quantityBlock->setVisible(form.showsQuantity());
    setTextKeepingCursor(m_quantity, form.quantity);
    intake::setErrorLine(m_quantityError, form.quantityError());
    m_areaBlock->setVisible(form.showsArea());
    setTextKeepingCursor(m_area, form.area);
    intake::setErrorLine(m_areaError, form.areaError());

    m_items->setItems(form.extraItems, form.totalQuantity(), form.totalArea(), form.pricedPerPiece(),
                      !form.wheelRenovation);
    m_weight->setVisible(form.sections.weight);
    m_weight->setText(form.weight);
    m_weight->setShowValidation(form.showErrors);

    if (m_pricing)
        m_pricing->followForm();
    m_deadline->setVisible(form.showsDeadline());
    m_deadline->setDueAt(form.dueAt);
    m_notesBlock->setVisible(form.showsNotes());
    m_printLabelBlock->setVisible(form.sections.qrLabel);
    {
        const QSignalBlocker blocker(m_printLabel);
        m_printLabel->setChecked(form.printLabelAfterSave);
    }
    if (m_photos)
        m_photos->refresh();

    // While saving, and once the order exists, what was typed stays as it is.
    m_content->setEnabled(editable);
    m_error->setText(form.errorText.value_or(QString()));
    m_error->setVisible(form.errorText.has_value());
    setBusyLook(form.saving);
    // This differs from editable in two cases. When the order exists but its photos failed, the
    // fields are locked while the buttons work, for a retry or for closing. During a photo choice
    // the fields can be edited while the buttons wait.
    const bool buttonsLive = !form.saving && !form.photosBusy;
    m_cancel->setEnabled(buttonsLive);
    m_accept->setEnabled(buttonsLive);
}

// The bar lies in a layout inside the accept button, so the caption is emptied while it runs.
// Afterwards the caption depends on savedOrder: with an order already created, the same button
// just repeats the photo step.
void NewOrderDialog::setBusyLook(bool saving)
{
    m_progress->setVisible(saving);
    if (saving)
        m_accept->setText(QString());
    else
        m_accept->setText(m_form.savedOrder ? QStringLiteral("Ponów zapis zdjęć") : QStringLiteral("Przyjmij"));
}

void NewOrderDialog::readCustomerChoice(int index)
{
    // The row is translated into the id stored with it, so the form does not depend on the order
    // of the list.
    m_form.chooseCustomer(m_customer->itemData(index).toString(), m_store.data().customers);
    render();
}

QCoro::Task<void> NewOrderDialog::addItem()
{
    // The dialog may be destroyed while the question is open. After the wait self is tested first,
    // because m_form and render() belong to this object.
    QPointer<NewOrderDialog> self = this;
    QCoro::Task<std::optional<OrderItem>> asking =
        showOrderItemDialog(this, m_form.pricedPerPiece(), !m_form.wheelRenovation);
    const std::optional<OrderItem> item = co_await std::move(asking);
    if (!self || !item)
        co_return;
    m_form.extraItems.append(*item);
    render();
}

QCoro::Task<void> NewOrderDialog::editItem(int index)
{
    if (index < 0 || index >= m_form.extraItems.size())
        co_return;
    QPointer<NewOrderDialog> self = this;
    // A copy, so the list stays as it was while the element is being edited and a cancelled edit
    // has nothing to undo.
    const OrderItem edited = m_form.extraItems.at(index);
    QCoro::Task<std::optional<OrderItem>> asking =
        showOrderItemDialog(this, m_form.pricedPerPiece(), !m_form.wheelRenovation, edited);
    const std::optional<OrderItem> item = co_await std::move(asking);
    if (!self || !item)
        co_return;
    // The answer goes to the position the element was opened from: looking it up by value would find the first of
    // two identical elements. The dialog is modal, so the list cannot change while it is open.
    if (index >= m_form.extraItems.size())
        co_return;
    m_form.extraItems[index] = *item;
    render();
}

QCoro::Task<void> NewOrderDialog::calculateArea()
{
    QPointer<NewOrderDialog> self = this;
    QCoro::Task<std::optional<double>> calculation = showAreaCalculatorDialog(this);
    const std::optional<double> area = co_await std::move(calculation);
    // A result that arrives during a save, or after the order was created, is dropped: the fields
    // are locked by then and the order would no longer match the form.
    if (!self || !area || m_form.saving || m_form.savedOrder)
        co_return;
    // The form holds the area as text, like a typed value, so the unrounded total is formatted
    // first and then goes through the same checks as typing.
    m_form.area = calculatedAreaText(*area);
    render();
}

// QDialog sends both Escape and the closing of the window through here, so disabling the cancel
// button alone would not hold the dialog open.
void NewOrderDialog::reject()
{
    // A save or a photo choice on its way keeps the dialog, so its outcome has somewhere to show.
    if (m_form.saving || m_form.photosBusy)
        return;
    QDialog::reject();
}

// Works in two steps with a checkpoint between them. If creating the order fails, savedOrder is
// still empty and a retry starts again with a fresh number. If queueing the photos fails,
// savedOrder is set and a retry goes straight to the photos, so no second order is created. Each
// wait may outlive the dialog, so self is tested before members are used again.
QCoro::Task<void> NewOrderDialog::save()
{
    // Keeps a second run from starting while the first is suspended at one of the waits below.
    if (m_form.saving || m_form.photosBusy)
        co_return;
    const bool checked = checkNewOrderForm(m_form, m_store.data().powders);
    // Rendered before the early return, so that the errors of a refused form become visible.
    render();
    if (!checked)
        co_return;
    // Set and rendered before the first wait: from here until it is cleared, the fields and
    // buttons are locked and reject() does nothing.
    m_form.saving = true;
    render();

    QPointer<NewOrderDialog> self = this;
    std::exception_ptr failure;
    try {
        if (!m_form.savedOrder) {
            QCoro::Task<QString> numbering = m_store.nextOrderNumber();
            const QString number = co_await std::move(numbering);
            if (!self)
                co_return;
            // Gathered after the number has arrived, so the time, user name, powders and norms are
            // those at the moment the order is built.
            NewOrderContext context;
            context.number = number;
            context.now = Clock::nowUtc();
            context.acceptedByName = m_store.currentUserDisplayName();
            context.powders = m_store.data().powders;
            context.norms = PaintNorms{m_store.data().powderKgPerM2, m_store.data().powderKgPerWheel};
            const Order built = buildNewOrder(m_form, context);
            QCoro::Task<void> creating = m_store.createOrder(withComputedRevenue(built));
            co_await std::move(creating);
            if (!self)
                co_return;
            // Prefers the order as the store now holds it and falls back to the built one if the
            // id is not found. Either way savedOrder is set, which marks the first step as done.
            m_form.savedOrder = m_store.orderById(built.id).value_or(built);
        }
        QCoro::Task<void> queueing = m_store.queueOrderPhotos(*m_form.savedOrder, m_form.photos);
        co_await std::move(queueing);
        if (!self)
            co_return;
        // Cleared after queueing has succeeded; on a failure the photos stay in the form for the
        // retry.
        m_form.photos.clear();
        // Bound to the store and not to this dialog, which closes without waiting for the refresh
        // to end.
        startDetached(m_store.refreshAll(), &m_store);
    } catch (...) {
        // Kept until after the try block, so that success and failure share the self test and the
        // clearing of saving below.
        failure = std::current_exception();
    }
    // An exception can leave a wait above before the test that follows it, so self is tested again
    // before m_form is touched.
    if (!self)
        co_return;
    m_form.saving = false;
    if (failure) {
        try {
            // Rethrown to get at the std::exception behind the pointer, whose text goes to the
            // log; the user sees the text chosen below.
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            qCWarning(lcOrderIntake).noquote() << "Nie udało się zapisać zlecenia:" << errorText(error);
        }
        // savedOrder tells how far the save got: when it is set, the order exists and the user is
        // told about the photos instead of a failed order.
        m_form.errorText = m_form.savedOrder ? newOrderPhotosFailedText() : newOrderSaveErrorText(failure);
        render();
        co_return;
    }
    render();
    // Closing emits finished, and the handler in showNewOrderDialog then copies savedOrder out of
    // the form, so the form must be final before this call.
    accept();
}

// Opens the dialog and completes after the follow-up, including the label dialog if one is shown.
// Arguments taken by value live in the coroutine itself, but the store is a reference and is read
// again after the wait, so it must outlive the whole task.
QCoro::Task<void> showNewOrderDialog(QWidget* page, AppStore& store, std::optional<AiOrderDraft> draft,
                                     std::optional<QString> customerId, std::optional<OrderTemplate> orderTemplate,
                                     LabelServices labels, PhotoSource photos)
{
    const WorkshopData& data = store.data();
    // A draft needs a user who may edit orders or is the owner; anyone else gets no dialog and no
    // message. It also needs a customer the store still knows: a missing id and an id that is no
    // longer found both end with the notice.
    if (draft) {
        if (!data.canEditOrders && !data.isOwner())
            co_return;
        if (!customerId || !store.customerById(*customerId)) {
            showSnackBar(
                page,
                QStringLiteral("Wskaż aktualnego klienta z kartoteki. Szkic AI nie wybiera klienta automatycznie."));
            co_return;
        }
    }
    // Validated before the form is built from it, so an exception thrown there leaves no
    // half-opened dialog behind.
    if (orderTemplate)
        orderTemplate->validate();

    NewOrderForm form = openNewOrderForm(newOrderFormSourceOf(data), Clock::nowLocal(), generateUuid(), draft,
                                         customerId, orderTemplate);

    // The page is the dialog's parent, so destroying it during the wait destroys the dialog as
    // well and both pointers turn null.
    QPointer<QWidget> opener = page;
    QPointer<NewOrderDialog> dialog = new NewOrderDialog(store, std::move(form), page, std::move(photos));
    dialog->setWindowModality(Qt::ApplicationModal);
    // Read as it closes: the dialog is gone by the time the follow-up runs.
    auto saved = std::make_shared<std::optional<Order>>();
    auto printLabel = std::make_shared<bool>(false);
    // finished is emitted for a cancelled dialog too, so an order whose photos failed is still
    // picked up when the user gives up on the retry. The label also requires its section to be
    // shown, since the flag alone may be set in a form that hides the check box.
    QObject::connect(dialog.data(), &QDialog::finished, dialog.data(), [saved, printLabel, source = dialog.data()] {
        *saved = source->form().savedOrder;
        *printLabel = source->form().printLabelAfterSave && source->form().sections.qrLabel;
    });
    // open() returns at once, unlike exec(), so the wait below is in place before the user can
    // close the dialog.
    dialog->open();
    // Deleted only once the wait is over: the signal reaches the waiting side queued, and a dialog deleted on close
    // would take that delivery with it.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (dialog)
        dialog->deleteLater();

    // Nothing follows without a saved order, or when the page has been destroyed or hidden
    // meanwhile: the notice and the label dialog both need it as their place on screen.
    if (!*saved || !opener || !opener->isVisible())
        co_return;
    showSnackBar(opener, newOrderSavedNotice(store.data().pendingOperations, (*saved)->id));
    if (!*printLabel)
        co_return;
    QCoro::Task<void> label = showOrderQrLabelDialog(opener, store, **saved, labels);
    co_await std::move(label);
}

} // namespace tinctoria
