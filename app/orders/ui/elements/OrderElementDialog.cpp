/*
 * Builds the small form for one element of an order and runs its asynchronous work as coroutines.
 * The free functions at the end look up the order and element, open the dialog and wait for it to
 * finish. The constructor fills the fields from the element, or with starting values for a new
 * one, and wires the buttons to tasks. Saving turns the field texts into an element, hands it to
 * the store and accepts the dialog only on success. One flag, set for the length of a save, blocks
 * both closing by reject and a second save.
 */
#include "orders/ui/elements/OrderElementDialog.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "orders/OrderElementForm.h"
#include "orders/ui/AreaCalculator.h"
#include "orders/ui/DialogParts.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tinctoria {

OrderElementDialog::OrderElementDialog(AppStore& store, Order order, std::optional<OrderItem> existing,
                                       RalPicker ralPicker, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_existing(std::move(existing))
    , m_ralPicker(std::move(ralPicker))
{
    setObjectName(QStringLiteral("order-element-dialog"));
    const OrderElementFields start = initialElementFields(m_existing);
    // Kept apart from the field because a wheel renovation never creates one, and save() still has
    // to pass an area text on.
    m_areaStart = start.area;

    auto* frame = new DialogFrame(
        this, m_existing ? QStringLiteral("Edytuj element") : QStringLiteral("Dodaj element do %1").arg(m_order.number),
        400);
    QVBoxLayout* outer = frame->bodyLayout();
    outer->setSpacing(10);

    LabelledField name = labelledField(QStringLiteral("element-name"), QStringLiteral("Nazwa elementu"), this);
    m_name = name.edit;
    m_name->setText(start.name);
    outer->addWidget(name.box);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    LabelledField quantity = labelledField(QStringLiteral("element-quantity"), QStringLiteral("Liczba sztuk"), this);
    m_quantity = quantity.edit;
    m_quantity->setText(start.quantity);
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    row->addWidget(quantity.box, 1, Qt::AlignBottom);
    // For a wheel renovation this block is skipped, so m_area and m_calculator stay null and later
    // code must check them before use.
    if (!m_order.isWheelRenovation) {
        LabelledField area = labelledField(QStringLiteral("element-area"), QStringLiteral("Łącznie m²"), this);
        m_area = area.edit;
        m_area->setText(start.area);
        m_area->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        row->addWidget(area.box, 1, Qt::AlignBottom);
        m_calculator = new QToolButton(this);
        m_calculator->setObjectName(QStringLiteral("element-area-calculator"));
        m_calculator->setToolTip(QStringLiteral("Oblicz powierzchnię"));
        m_calculator->setIcon(appIcon(QStringLiteral("calculator"), colors::blue));
        m_calculator->setIconSize(QSize(22, 22));
        m_calculator->setFixedSize(40, 40);
        m_calculator->setAutoRaise(true);
        row->addWidget(m_calculator, 0, Qt::AlignBottom);
        connect(m_calculator, &QToolButton::clicked, this, [this] {
            QCoro::Task<void> calculation = calculateArea();
            startDetached(std::move(calculation), this);
        });
    }
    outer->addLayout(row);

    LabelledField ral = labelledField(QStringLiteral("element-ral"), QStringLiteral("Kolor RAL"), this);
    m_ral = ral.edit;
    m_ral->setText(start.ral);
    // The palette action exists only with a callable picker. pickRal() relies on this, since
    // calling an empty std::function throws.
    if (m_ralPicker) {
        QAction* palette =
            m_ral->addAction(appIcon(QStringLiteral("palette"), colors::blue), QLineEdit::TrailingPosition);
        palette->setObjectName(QStringLiteral("element-ral-palette"));
        palette->setToolTip(QStringLiteral("Wybierz z palety RAL"));
        connect(palette, &QAction::triggered, this, [this] {
            QCoro::Task<void> picking = pickRal();
            startDetached(std::move(picking), this);
        });
    }
    outer->addWidget(ral.box);

    outer->addStretch(1);

    m_error = frame->errorLine(QStringLiteral("element-error"));
    m_cancel = frame->addCancel(QStringLiteral("element-cancel"));
    m_save = frame->addMainAction(QStringLiteral("element-save"),
                                  m_existing ? QStringLiteral("Zapisz") : QStringLiteral("Dodaj"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    m_name->setFocus();
}

void OrderElementDialog::reject()
{
    // A save on its way keeps the dialog, so its outcome has somewhere to show.
    if (m_saving)
        return;
    QDialog::reject();
}

// Switches the flag and the buttons together. The text fields stay editable during a save, but
// edits made then are not part of it, because save() has already read the texts.
void OrderElementDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    if (m_calculator)
        m_calculator->setEnabled(!saving);
}

QCoro::Task<void> OrderElementDialog::calculateArea()
{
    QPointer<OrderElementDialog> self = this;
    QCoro::Task<std::optional<double>> calculation = showAreaCalculatorDialog(this);
    const std::optional<double> area = co_await std::move(calculation);
    // The dialog may be destroyed while the calculator is open, so self is tested before any
    // member is touched. An empty result leaves the typed area as it was.
    if (!self || !area || !m_area)
        co_return;
    m_area->setText(calculatedAreaText(*area));
}

QCoro::Task<void> OrderElementDialog::pickRal()
{
    QPointer<OrderElementDialog> self = this;
    QCoro::Task<std::optional<QString>> picking = m_ralPicker(this);
    const std::optional<QString> colour = co_await std::move(picking);
    if (!self || !colour)
        co_return;
    m_ral->setText(*colour);
}

QCoro::Task<void> OrderElementDialog::save()
{
    // Nothing suspends between this test and setSaving(true), so two quick clicks cannot both
    // reach the store.
    if (m_saving)
        co_return;
    OrderElementFields fields;
    fields.name = m_name->text();
    fields.quantity = m_quantity->text();
    // A wheel renovation has no area field: a new element gets none and an edited one keeps its own.
    fields.area = m_area ? m_area->text() : m_areaStart;
    fields.ral = m_ral->text();
    // An empty result means the entries do not make an element: the method ends without a message,
    // before the saving state is set, and an earlier error line stays visible.
    std::optional<OrderItem> element = elementFromFields(fields, m_existing);
    if (!element)
        co_return;
    showErrorLine(m_error, QString());
    setSaving(true);
    QPointer<OrderElementDialog> self = this;
    // Stays empty unless a StateError supplies a message, so after other standard exceptions the
    // error line is set to empty text.
    QString failure;
    bool saved = false;
    try {
        // The element passed at construction decides the call: with one the store saves a change,
        // without one it adds a new element.
        QCoro::Task<void> operation =
            m_existing ? m_store.saveOrderItem(m_order, *element) : m_store.addOrderItem(m_order, *element);
        co_await std::move(operation);
        saved = true;
    } catch (const StateError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        // A refusal by the server leaves the dialog open as it is; the entries stay for another try.
    }
    // From here on members are used again, which is only valid if the dialog outlived the wait.
    if (!self)
        co_return;
    setSaving(false);
    if (!saved) {
        showErrorLine(m_error, failure);
        co_return;
    }
    accept();
}

// The id is taken by value so that the coroutine owns its copy, while the store is held by
// reference and must outlive the dialog.
QCoro::Task<void> showOrderElementDialog(QWidget* parent, AppStore& store, QString orderId,
                                         std::optional<QString> itemId, RalPicker ralPicker)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    std::optional<OrderItem> existing;
    if (itemId) {
        for (const OrderItem& item : order->items) {
            if (item.id == *itemId)
                existing = item;
        }
        // An id that matches nothing ends here; going on with an empty element would open the form
        // for adding instead of editing.
        if (!existing)
            co_return;
    }
    QPointer<OrderElementDialog> dialog =
        new OrderElementDialog(store, *order, std::move(existing), std::move(ralPicker), parent);
    // open() returns at once, so the wait for finished() below is what holds this coroutine until
    // the user is done.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> showCompleteAreaDialog(QWidget* parent, AppStore& store, QString orderId, RalPicker ralPicker)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    const std::optional<OrderItem> missing = elementMissingArea(*order);
    std::optional<QString> itemId;
    // With no element to point at, itemId stays empty and the dialog opens for adding one.
    if (missing)
        itemId = missing->id;
    QCoro::Task<void> shown = showOrderElementDialog(parent, store, orderId, itemId, std::move(ralPicker));
    co_await std::move(shown);
}

} // namespace tinctoria
