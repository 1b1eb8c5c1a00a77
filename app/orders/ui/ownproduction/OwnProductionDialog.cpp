/*
 * Collects the data of an internal job in a modal dialog and saves it as an order. m_form holds
 * what was entered: the inputs write their changes there, and saving reads the form, not the
 * widgets. render() works the other way, deriving visibility, messages, due date and enabled state
 * from m_form, m_saving and the store's preferences, so it must run after those change. Picking a
 * day and saving are coroutines that can outlast the dialog, so they test a QPointer after
 * waiting. showOwnProductionEntry checks permissions, opens the dialog and announces a successful
 * save.
 */
#include "orders/ui/ownproduction/OwnProductionDialog.h"

#include "base/ActionErrorMessage.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/OrderWeight.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace tinctoria {

namespace {

FormField* field(QWidget* parent, const QString& name, const QString& label, const QString& icon = {},
                 const QString& hint = {})
{
    auto* made = new FormField(name, label, {}, hint, parent);
    if (!icon.isEmpty())
        made->edit()->addAction(orderIcon(icon, colors::secondaryText), QLineEdit::LeadingPosition);
    return made;
}

} // namespace

// Builds the widgets once and wires them to m_form. The paint list is filled only here, so a
// powder added to the store later does not appear in an open dialog.
OwnProductionDialog::OwnProductionDialog(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_form(OwnProductionForm::open(store.data().powders, Clock::nowLocal()))
{
    setObjectName(QStringLiteral("ownProductionDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Nowa produkcja własna"), 480);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);

    auto* info = new QFrame(body);
    info->setObjectName(QStringLiteral("ownProductionInfo"));
    info->setStyleSheet(QStringLiteral("QFrame#ownProductionInfo { background: #EEF3FE; border: 1px solid #B9CCF8; "
                                       "border-radius: 6px; }"));
    auto* infoLine = new QHBoxLayout(info);
    infoLine->setContentsMargins(12, 10, 12, 10);
    auto* infoIcon = new QLabel(info);
    infoIcon->setPixmap(orderIconPixmap(QStringLiteral("factory"), colors::blue, 22, devicePixelRatioF()));
    infoIcon->setAlignment(Qt::AlignTop);
    auto* infoText = new QLabel(
        QStringLiteral("Zlecenie dla własnej produkcji lakierni. Bez klienta, ceny, płatności i faktury."), info);
    infoText->setProperty("textRole", QStringLiteral("headline"));
    infoText->setWordWrap(true);
    infoLine->addWidget(infoIcon);
    infoLine->addWidget(infoText, 1);
    column->addWidget(info);

    auto* productField = field(body, QStringLiteral("own-production-product"), QStringLiteral("Produkt lub element *"),
                               QStringLiteral("machine"));
    m_product = productField->edit();
    connect(m_product, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.product = text; });
    column->addWidget(productField);

    auto* piecesField = field(body, QStringLiteral("own-production-pieces"), QStringLiteral("Liczba sztuk *"));
    m_pieces = piecesField->edit();
    // Set before the connect below, so the form's starting count is shown without being written
    // back.
    m_pieces->setText(m_form.pieces);
    connect(m_pieces, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.pieces = text; });
    auto* areaField = field(body, QStringLiteral("own-production-area"), QStringLiteral("Łączna powierzchnia m² *"));
    m_area = areaField->edit();
    connect(m_area, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.area = text; });
    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(10);
    sizes->addWidget(piecesField, 1);
    sizes->addWidget(areaField, 1);
    column->addLayout(sizes);

    // Field and error label share one block, so render() can hide both at once when the weight
    // preference is off.
    m_weightBlock = new QWidget(body);
    auto* weightColumn = new QVBoxLayout(m_weightBlock);
    weightColumn->setContentsMargins(0, 0, 0, 0);
    weightColumn->setSpacing(4);
    auto* weightField = field(m_weightBlock, QStringLiteral("order-weight-kg"), QStringLiteral("Waga zlecenia"),
                              QStringLiteral("scale"),
                              QStringLiteral("Opcjonalnie. Łączna waga elementów, np. przed "
                                             "ocynkiem."));
    m_weight = weightField->edit();
    auto* unit = new QLabel(QStringLiteral("kg"), m_weight);
    unit->setProperty("textRole", QStringLiteral("secondary"));
    // The "kg" label lies on top of the edit; the margin keeps typed text from running under it.
    m_weight->setTextMargins(0, 0, 28, 0);
    auto* unitLayout = new QHBoxLayout(m_weight);
    unitLayout->setContentsMargins(0, 0, 12, 0);
    unitLayout->addStretch(1);
    unitLayout->addWidget(unit);
    // Unlike the other text inputs this one also renders, because the weight error has to follow
    // the text once validation is showing.
    connect(m_weight, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.weight = text;
        render();
    });
    m_weightError = new QLabel(m_weightBlock);
    m_weightError->setObjectName(QStringLiteral("order-weight-error"));
    m_weightError->setProperty("textRole", QStringLiteral("error"));
    m_weightError->setWordWrap(true);
    weightColumn->addWidget(weightField);
    weightColumn->addWidget(m_weightError);
    column->addWidget(m_weightBlock);

    auto* paintLabelRow = new QHBoxLayout;
    paintLabelRow->setSpacing(6);
    auto* paintIcon = new QLabel(body);
    paintIcon->setPixmap(orderIconPixmap(QStringLiteral("palette"), colors::secondaryText, 18, devicePixelRatioF()));
    auto* paintLabel = new QLabel(QStringLiteral("Farba nawierzchniowa z magazynu *"), body);
    paintLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    paintLabelRow->addWidget(paintIcon);
    paintLabelRow->addWidget(paintLabel, 1);
    column->addLayout(paintLabelRow);
    m_paint = new QComboBox(body);
    m_paint->setObjectName(QStringLiteral("own-production-paint"));
    m_paint->setMinimumHeight(46);
    for (const Powder& paint : std::as_const(m_form.paints))
        m_paint->addItem(ownProductionPaintLabel(paint), paint.id);
    // activated fires only when the user picks an entry, so filling the list leaves the form's own
    // starting choice alone. The item data is the powder id, which is what the form keeps.
    connect(m_paint, &QComboBox::activated, this,
            [this](int index) { m_form.selectedPaint = m_paint->itemData(index).toString(); });
    column->addWidget(m_paint);

    m_due = new QPushButton(orderIcon(QStringLiteral("calendar"), colors::primary), QString(), body);
    m_due->setObjectName(QStringLiteral("own-production-due"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field could open
    // the date picker.
    m_due->setAutoDefault(false);
    connect(m_due, &QPushButton::clicked, this, [this] { startDetached(pickDueDay(), this); });
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(m_due);
    dueRow->addStretch(1);
    column->addLayout(dueRow);

    auto* notesLabel = new QLabel(QStringLiteral("Uwagi produkcyjne"), body);
    notesLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("own-production-notes"));
    m_notes->setAccessibleName(notesLabel->text());
    m_notes->setTabChangesFocus(true);
    // Two lines of text are visible; longer notes scroll.
    const int lineHeight = m_notes->fontMetrics().lineSpacing();
    m_notes->setFixedHeight(lineHeight * 2 + 22);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form.notes = m_notes->toPlainText(); });
    column->addWidget(notesLabel);
    column->addWidget(m_notes);
    column->addStretch(1);

    m_cancel = frame->addCancel(QStringLiteral("own-production-cancel"));
    m_save = frame->addMainAction(QStringLiteral("own-production-save"), QStringLiteral("Dodaj produkcję"));
    m_save->setIcon(orderIcon(QStringLiteral("factory"), Qt::white));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(saveOwnProductionOrder(), this); });
    // The weight field follows the owner's form layout.
    connect(&m_store, &AppStore::changed, this, &OwnProductionDialog::render);
    // Has to come last, because render() uses the widget pointers set above, including both
    // buttons.
    render();
}

bool OwnProductionDialog::weightShown() const { return m_store.data().orderFormPreferences.weight; }

// Escape and closing the window both arrive here. Ignoring them during a save keeps the dialog
// open to show a failure. accept() takes another path, so a successful save can still close it.
void OwnProductionDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

// Never sets the text of an input, so a store change that triggers it cannot overwrite what is
// being typed.
void OwnProductionDialog::render()
{
    m_weightBlock->setVisible(weightShown());
    // There is no message before the first save attempt. After that validateWeightKg gives a
    // message for a bad weight and nullopt for an acceptable one.
    const std::optional<QString> weightMessage = m_form.showValidation ? validateWeightKg(m_form.weight) : std::nullopt;
    m_weightError->setText(weightMessage.value_or(QString()));
    m_weightError->setVisible(weightMessage.has_value());
    m_due->setText(QStringLiteral("Termin produkcji: ")
                   + m_form.dueAt.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy")));
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_product, m_pieces, m_area, m_weight, m_paint, m_due, m_notes})
        input->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Dodaj produkcję"));
}

// The picker gets today, the current due day and a last day 730 days ahead: from 1 January 2025
// that is 1 January 2027, with a leap day in between one day less than two years. Without a chosen
// day the form stays as it was.
QCoro::Task<void> OwnProductionDialog::pickDueDay()
{
    QPointer<OwnProductionDialog> self(this);
    const Instant now = Clock::nowLocal();
    const QDate today = now.toDateTime().date();
    const QDate last = now.toDateTime().addDays(730).date();
    QCoro::Task<std::optional<QDate>> picking =
        showDatePickerDialog(this, today, m_form.dueAt.toLocal().toDateTime().date(), last);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!self || !day)
        co_return;
    m_form.setDueDay(*day);
    render();
}

// Three checks come before m_saving is set: no save is running, a shown weight is acceptable and
// the form is complete. Only then is a number fetched and the order created.
QCoro::Task<void> OwnProductionDialog::saveOwnProductionOrder()
{
    if (m_saving)
        co_return;
    m_form.showValidation = true;
    render();
    // Taken once, so the weight check and the reading of the form agree on whether weight counts.
    // A bad text left in a hidden field does not stop the save at the next check.
    const bool withWeight = weightShown();
    if (withWeight && validateWeightKg(m_form.weight))
        co_return;
    const std::optional<OwnProductionInput> input = readOwnProductionForm(m_form, withWeight);
    if (!input) {
        showSnackBar(this, ownProductionIncompleteText);
        co_return;
    }
    // Set before the first co_await, where control can return to the event loop and a second click
    // or Escape could otherwise get through.
    m_saving = true;
    render();

    QPointer<OwnProductionDialog> self(this);
    std::optional<QString> failure;
    try {
        const QString orderId = generateUuid();
        QCoro::Task<QString> numbering = m_store.nextOrderNumber();
        const QString number = co_await std::move(numbering);
        // The dialog may have been deleted during the wait, and m_store is reached through it. No
        // order has been created at this point.
        if (!self)
            co_return;
        const Order order = buildOwnProductionOrder(*input, orderId, number, generateUuid(), Clock::nowLocal(),
                                                    m_store.currentUserDisplayName(),
                                                    m_store.estimatePowderKg(input->pieces, false, input->areaM2));
        QCoro::Task<void> creating = m_store.createOrder(order);
        co_await std::move(creating);
    } catch (...) {
        failure = actionErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    if (!failure) {
        // Must be set before accept(), which emits finished and so lets showOwnProductionEntry go
        // on to read saved().
        m_saved = true;
        accept();
        co_return;
    }
    // Enables the inputs again with m_form untouched. Another attempt generates a new id and asks
    // for a new number.
    render();
    showSnackBar(this, QStringLiteral("Nie udało się zapisać produkcji: ") + *failure);
}

QCoro::Task<void> showOwnProductionEntry(QWidget* context, AppStore& store)
{
    if (!store.data().canEditOrders || !store.data().canManageInternalProduction)
        co_return;
    QPointer<QWidget> page(context);
    // The window, not the page, is the parent, so page and dialog can vanish separately and each
    // has its own QPointer.
    QPointer<OwnProductionDialog> dialog = new OwnProductionDialog(store, context ? context->window() : nullptr);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // The dialog is not set to delete itself on closing, because saved() is read afterwards. It
    // can still be gone if its parent window was destroyed.
    if (!dialog)
        co_return;
    const bool saved = dialog->saved();
    dialog->deleteLater();
    if (saved && page && page->isVisible())
        showSnackBar(page, QStringLiteral("Produkcja własna została zapisana."));
}

} // namespace tinctoria
