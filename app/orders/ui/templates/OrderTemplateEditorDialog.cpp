/*
 * Edits one order template, new or existing, and saves or archives it through the store. m_form
 * holds what is being edited: widgets write their changes into it, and render() goes the other
 * way, setting switches, billing choices, visibility and enabled state. Typed texts are the
 * exception: they are put into the fields once and not written back, so a refresh does not disturb
 * typing. m_rowWidgets runs parallel to m_form.rows, index by index. save() and archive() share
 * m_saving as a lock and hand the store's answer to finishAction().
 */
#include "orders/ui/templates/OrderTemplateEditorDialog.h"

#include "base/Ids.h"
#include "base/StartDetached.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "shell/BrandColors.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace tinctoria {

namespace {

// Any key other than item and hour is labelled as a price per square metre, so a further mode
// needs its own case here.
QString billingLabel(const QString& mode)
{
    if (mode == QLatin1String("item"))
        return QStringLiteral("Za sztukę");
    if (mode == QLatin1String("hour"))
        return QStringLiteral("Za godzinę");
    return QStringLiteral("Za m²");
}

// findData() gives -1 for a mode the box does not offer, which would leave the box without a
// selection, so the first entry is taken instead. With the entries m2 and hour, hour gives 1,
// while item gives -1 and thus 0.
void selectMode(QComboBox* box, const QString& mode)
{
    const int index = box->findData(mode);
    box->setCurrentIndex(std::max(index, 0));
}

} // namespace

// m_form is made from m_given, so m_given must stay declared ahead of it in the class: members are
// initialised in declaration order.
OrderTemplateEditorDialog::OrderTemplateEditorDialog(AppStore& store, std::optional<OrderTemplate> orderTemplate,
                                                     QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_given(std::move(orderTemplate))
    , m_form(OrderTemplateEditorForm::fromTemplate(m_given, generateUuid))
{
    setObjectName(QStringLiteral("templateEditor"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Szablon zlecenia"), 580);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);

    auto* nameField = new FormField(QStringLiteral("template-name"), QStringLiteral("Nazwa szablonu"), {}, {}, body);
    m_name = nameField->edit();
    m_name->setMaxLength(120);
    m_name->setText(m_form.name);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.name = text; });
    column->addWidget(nameField);

    m_wheels = new QCheckBox(QStringLiteral("Renowacja felg"), body);
    m_wheels->setObjectName(QStringLiteral("template-wheels"));
    // clicked comes from the user, not from the setChecked() in render(); toggled would lead from
    // render() back into this handler. Rendering afterwards shows whatever setWheels() changed in
    // the form.
    connect(m_wheels, &QCheckBox::clicked, this, [this](bool on) {
        m_form.setWheels(on);
        render();
    });
    column->addWidget(m_wheels);

    // A layout of their own keeps added rows between the wheels switch and the add button.
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setSpacing(8);
    column->addLayout(m_rowsColumn);
    for (const TemplateItemFields& fields : std::as_const(m_form.rows))
        addRowWidgets(fields);
    m_addRow =
        new QPushButton(orderIcon(QStringLiteral("add"), colors::primary), QStringLiteral("Dodaj pozycję"), body);
    m_addRow->setObjectName(QStringLiteral("template-add-item"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field could add
    // a row.
    m_addRow->setAutoDefault(false);
    connect(m_addRow, &QPushButton::clicked, this, [this] {
        if (!m_form.canAddRow())
            return;
        // The form grows first and the widgets are made from its new last row; addRowWidgets()
        // appends too, which keeps the indexes of both lists equal.
        m_form.addRow();
        addRowWidgets(m_form.rows.last());
        render();
    });
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(m_addRow);
    addLine->addStretch(1);
    column->addLayout(addLine);

    m_stripping = addSwitch(column, QStringLiteral("template-stripping"), QStringLiteral("Odlakierowywanie felg"),
                            &OrderTemplateEditorForm::stripping);
    m_cnc = addSwitch(column, QStringLiteral("template-cnc"), QStringLiteral("Toczenie CNC"),
                      &OrderTemplateEditorForm::cnc);
    m_sandblasting = addSwitch(column, QStringLiteral("template-sandblasting"), QStringLiteral("Piaskowanie"),
                               &OrderTemplateEditorForm::sandblasting);
    m_preparation = addSwitch(column, QStringLiteral("template-preparation"),
                              QStringLiteral("Przygotowanie powierzchni"), &OrderTemplateEditorForm::preparation);
    m_primer = addSwitch(column, QStringLiteral("template-primer"), QStringLiteral("Malowanie z podkładem"),
                         &OrderTemplateEditorForm::primer);
    m_topcoat = addSwitch(column, QStringLiteral("template-topcoat"), QStringLiteral("Malowanie kolorem"),
                          &OrderTemplateEditorForm::topcoat);
    m_clearcoat = addSwitch(column, QStringLiteral("template-clearcoat"), QStringLiteral("Lakier bezbarwny (klar)"),
                            &OrderTemplateEditorForm::clearcoat);

    const QStringList perArea{QStringLiteral("m2"), QStringLiteral("item")};
    const QStringList perTime{QStringLiteral("m2"), QStringLiteral("hour")};
    m_paintingBilling =
        addBilling(column, QStringLiteral("template-painting-billing"), QStringLiteral("Malowanie kolorem"), perArea,
                   &OrderTemplateEditorForm::paintingMode);
    m_primerBilling = addBilling(column, QStringLiteral("template-primer-billing"), QStringLiteral("Podkład"), perArea,
                                 &OrderTemplateEditorForm::primerMode);
    m_clearcoatBilling = addBilling(column, QStringLiteral("template-clearcoat-billing"), QStringLiteral("Klar"),
                                    perArea, &OrderTemplateEditorForm::clearcoatMode);
    m_sandblastingBilling =
        addBilling(column, QStringLiteral("template-sandblasting-billing"), QStringLiteral("Piaskowanie"), perTime,
                   &OrderTemplateEditorForm::sandblastingMode);
    m_preparationBilling =
        addBilling(column, QStringLiteral("template-preparation-billing"), QStringLiteral("Przygotowanie"), perTime,
                   &OrderTemplateEditorForm::preparationMode);

    auto* dueField =
        new FormField(QStringLiteral("template-due-days"), QStringLiteral("Termin za ile dni (0–365)"), {}, {}, body);
    m_dueDays = dueField->edit();
    m_dueDays->setText(m_form.dueDays);
    // Kept as typed; nothing in this dialog judges the text before save() calls m_form.build().
    connect(m_dueDays, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.dueDays = text; });
    column->addWidget(dueField);

    auto* keeps = new QLabel(QStringLiteral("Szablon nie przechowuje danych klienta, cen, zdjęć ani przypisanych "
                                            "farb. Zastosowanie nie tworzy zlecenia do czasu jego przyjęcia."),
                             body);
    keeps->setWordWrap(true);
    keeps->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(keeps);
    column->addStretch(1);

    m_errorLabel = frame->errorLine(QStringLiteral("templateError"));
    m_delete = frame->addButton(QStringLiteral("templateDelete"), QStringLiteral("Usuń"));
    m_delete->setProperty("variant", QStringLiteral("text"));
    m_cancel = frame->addCancel(QStringLiteral("templateCancel"));
    m_save = frame->addMainAction(QStringLiteral("templateSave"), QStringLiteral("Zapisz szablon"));
    connect(m_delete, &QPushButton::clicked, this, [this] { startDetached(archive(), this); });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    // A store change can add or remove the edited template, which decides whether the delete
    // button shows. The first render() has to wait until all widgets above exist.
    connect(&m_store, &AppStore::changed, this, &OrderTemplateEditorDialog::render);
    render();
}

// The pointer to member tells the shared handler which flag of m_form belongs to this box. A new
// switch also needs an entry in the table in render(), or it would not show the form's value.
QCheckBox* OrderTemplateEditorDialog::addSwitch(QVBoxLayout* column, const QString& name, const QString& text,
                                                bool OrderTemplateEditorForm::*flag)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    connect(box, &QCheckBox::clicked, this, [this, flag](bool on) {
        m_form.*flag = on;
        render();
    });
    column->addWidget(box);
    return box;
}

// Returns only the combo box, but caption and box sit together in block. render() hides
// box->parentWidget(), so the box has to stay a direct child of block, or the caption would remain
// visible alone.
QComboBox* OrderTemplateEditorDialog::addBilling(QVBoxLayout* column, const QString& name, const QString& service,
                                                 const QStringList& modes, QString OrderTemplateEditorForm::*mode)
{
    auto* block = new QWidget;
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(4);
    auto* label = new QLabel(service + QStringLiteral(" — rozliczenie"), block);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    auto* box = new QComboBox(block);
    box->setObjectName(name);
    for (const QString& option : modes)
        box->addItem(billingLabel(option), option);
    // activated is sent for the user's choice, not for the setCurrentIndex() in selectMode(), so
    // render() does not start this again.
    connect(box, &QComboBox::activated, this, [this, box, mode](int index) {
        m_form.*mode = box->itemData(index).toString();
        render();
    });
    blockColumn->addWidget(label);
    blockColumn->addWidget(box);
    column->addWidget(block);
    return box;
}

// Expects the row to be in m_form.rows already. The reference to fields serves only the first
// texts and must not be kept, as adding or removing rows can move the list's elements in memory.
void OrderTemplateEditorDialog::addRowWidgets(const TemplateItemFields& fields)
{
    RowWidgets row;
    row.box = new QFrame;
    row.box->setObjectName(QStringLiteral("templateItem"));
    row.box->setProperty("card", true);
    auto* grid = new QGridLayout(row.box);
    grid->setContentsMargins(12, 10, 8, 10);
    grid->setHorizontalSpacing(10);
    auto* nameField =
        new FormField(QStringLiteral("template-item-name"), QStringLiteral("Nazwa pozycji"), {}, {}, row.box);
    row.name = nameField->edit();
    row.name->setMaxLength(200);
    row.name->setText(fields.name);
    auto* quantityField =
        new FormField(QStringLiteral("template-item-quantity"), QStringLiteral("Liczba sztuk"), {}, {}, row.box);
    row.quantity = quantityField->edit();
    row.quantity->setText(fields.quantity);
    auto* areaField = new FormField(QStringLiteral("template-item-area"), QStringLiteral("Łącznie m² (opcjonalnie)"),
                                    {}, {}, row.box);
    row.area = areaField->edit();
    row.area->setText(fields.area);
    row.remove = new QToolButton(row.box);
    row.remove->setObjectName(QStringLiteral("template-item-remove"));
    row.remove->setIcon(orderIcon(QStringLiteral("delete"), colors::primary));
    row.remove->setIconSize(QSize(20, 20));
    row.remove->setAutoRaise(true);
    row.remove->setToolTip(QStringLiteral("Usuń pozycję"));
    grid->addWidget(nameField, 0, 0, 1, 3);
    grid->addWidget(row.remove, 0, 3, Qt::AlignBottom);
    grid->addWidget(quantityField, 1, 0);
    grid->addWidget(areaField, 1, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    QWidget* box = row.box;
    // Handlers keep the box instead of an index, because indexes shift when an earlier row goes:
    // once the first of three rows is removed, typing in the former third finds index 1, not 2.
    // The result -1 means the box is not in m_rowWidgets, and the edit is dropped.
    const auto indexOfBox = [this, box] {
        for (qsizetype i = 0; i < m_rowWidgets.size(); ++i) {
            if (m_rowWidgets.at(i).box == box)
                return i;
        }
        return qsizetype(-1);
    };
    connect(row.name, &QLineEdit::textChanged, this, [this, indexOfBox](const QString& text) {
        if (const qsizetype i = indexOfBox(); i >= 0)
            m_form.rows[i].name = text;
    });
    connect(row.quantity, &QLineEdit::textChanged, this, [this, indexOfBox](const QString& text) {
        if (const qsizetype i = indexOfBox(); i >= 0)
            m_form.rows[i].quantity = text;
    });
    connect(row.area, &QLineEdit::textChanged, this, [this, indexOfBox](const QString& text) {
        if (const qsizetype i = indexOfBox(); i >= 0)
            m_form.rows[i].area = text;
    });
    connect(row.remove, &QToolButton::clicked, this, [this, box] { removeRowWidgets(box); });
    m_rowsColumn->addWidget(row.box);
    m_rowWidgets.append(row);
}

// The form row and its widgets leave at the same index: removing the middle of three puts the
// former third at index 1 in both lists. If only one list shrank, later edits would land in the
// wrong row.
void OrderTemplateEditorDialog::removeRowWidgets(QWidget* box)
{
    if (!m_form.canRemoveRow())
        return;
    for (qsizetype i = 0; i < m_rowWidgets.size(); ++i) {
        if (m_rowWidgets.at(i).box != box)
            continue;
        m_form.removeRow(i);
        m_rowWidgets.removeAt(i);
        // The row may still be handling the click that removes it.
        box->hide();
        box->deleteLater();
        break;
    }
    render();
}

// Escape and the window's close button arrive here too, since QDialog turns them into reject();
// returning early keeps the dialog open.
void OrderTemplateEditorDialog::reject()
{
    // While saving the outcome has to be shown here, so the dialog cannot be dismissed.
    if (m_saving)
        return;
    QDialog::reject();
}

// Changes nothing in m_form, so it can run after any edit, store change or step of a save. Fields
// that get hidden keep their values in the form.
void OrderTemplateEditorDialog::render()
{
    const bool editable = !m_saving;
    const bool wheels = m_form.wheels;
    m_name->setEnabled(editable);
    m_wheels->setChecked(wheels);
    m_wheels->setEnabled(editable);
    for (const RowWidgets& row : std::as_const(m_rowWidgets)) {
        row.name->setEnabled(editable);
        row.quantity->setEnabled(editable);
        row.area->parentWidget()->setVisible(!wheels);
        row.area->setEnabled(editable);
        row.remove->setEnabled(editable && m_form.canRemoveRow());
    }
    m_addRow->setEnabled(editable && m_form.canAddRow());

    const std::pair<QCheckBox*, bool> switches[] = {
        {m_stripping, m_form.stripping},     {m_cnc, m_form.cnc},       {m_sandblasting, m_form.sandblasting},
        {m_preparation, m_form.preparation}, {m_primer, m_form.primer}, {m_topcoat, m_form.topcoat},
        {m_clearcoat, m_form.clearcoat}};
    for (const auto& [box, on] : switches) {
        box->setChecked(on);
        box->setEnabled(editable);
    }
    m_stripping->setVisible(wheels);
    m_cnc->setVisible(wheels);
    m_topcoat->setVisible(wheels);

    // Billing is chosen only for templates without wheels. Painting needs nothing more, the others
    // also need their step switched on: with primer on and clearcoat, sandblasting and preparation
    // off, just the painting and primer boxes show.
    const std::tuple<QComboBox*, QString, bool> billings[] = {
        {m_paintingBilling, m_form.paintingMode, !wheels},
        {m_primerBilling, m_form.primerMode, !wheels && m_form.primer},
        {m_clearcoatBilling, m_form.clearcoatMode, !wheels && m_form.clearcoat},
        {m_sandblastingBilling, m_form.sandblastingMode, !wheels && m_form.sandblasting},
        {m_preparationBilling, m_form.preparationMode, !wheels && m_form.preparation}};
    for (const auto& [box, mode, shown] : billings) {
        selectMode(box, mode);
        box->setEnabled(editable);
        box->parentWidget()->setVisible(shown);
    }
    m_dueDays->setEnabled(editable);

    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // Having m_given is not enough: if the store does not hold a template with that id, for
    // example because it went away while the dialog was open, there is nothing to delete.
    const bool stored = m_given
                        && std::any_of(m_store.data().orderTemplates.cbegin(), m_store.data().orderTemplates.cend(),
                                       [this](const OrderTemplate& held) { return held.id == m_given->id; });
    m_delete->setVisible(stored);
    m_delete->setEnabled(editable);
    m_cancel->setEnabled(editable);
    m_save->setEnabled(editable);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz szablon"));
}

// An invalid form stops before the lock is set, so the dialog stays editable with the message
// shown. The store answers with an optional text: no value means success, otherwise it is the
// message to show.
QCoro::Task<void> OrderTemplateEditorDialog::save()
{
    if (m_saving)
        co_return;
    const OrderTemplateEditorForm::Built built = m_form.build();
    if (!built.value) {
        m_error = built.error;
        render();
        co_return;
    }
    m_saving = true;
    m_error.reset();
    render();
    // The dialog can be destroyed while the store works, so after the await no member may be
    // touched until this pointer has been checked.
    QPointer<OrderTemplateEditorDialog> self(this);
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderTemplate(*built.value);
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    finishAction(failure);
}

// Archives m_given as it was handed in, so edits made in the dialog play no part. The second
// argument, true, is what sets this call apart from the one in save().
QCoro::Task<void> OrderTemplateEditorDialog::archive()
{
    if (m_saving || !m_given)
        co_return;
    QPointer<OrderTemplateEditorDialog> self(this);
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("templateDeleteConfirmButton");
    answers.confirmText = QStringLiteral("Usuń szablon");
    answers.cancelName = QStringLiteral("templateDeleteKeep");
    const QString question = QStringLiteral("Usunąć szablon?");
    auto* confirm = new ConfirmDialog(this, QStringLiteral("templateDeleteConfirm"), question, question,
                                      QStringLiteral("Istniejące zlecenia pozostaną bez zmian."), answers);
    // Enter keeps the template: only a click deletes it.
    confirm->cancelButton()->setDefault(true);
    QCoro::Task<bool> asking = askToConfirm(confirm);
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    // m_saving is asked a second time because the first check dates from before the question; an
    // archive must not join a save that began in between.
    if (!confirmed || m_saving)
        co_return;

    m_saving = true;
    m_error.reset();
    render();
    QCoro::Task<std::optional<QString>> archiving = m_store.saveOrderTemplate(*m_given, true);
    const std::optional<QString> failure = co_await std::move(archiving);
    if (!self)
        co_return;
    finishAction(failure);
}

// The lock is released on both outcomes. After a failure the form is left as it was, so the user
// can correct it and try again; after success the dialog closes and needs no render().
void OrderTemplateEditorDialog::finishAction(const std::optional<QString>& failure)
{
    m_saving = false;
    if (!failure) {
        accept();
        return;
    }
    m_error = failure;
    render();
}

// open() returns at once and the coroutine waits for finished, so the caller's event loop keeps
// running. The dialog deletes itself on close, which is why nothing deletes it here.
QCoro::Task<void> openTemplateEditor(QWidget* context, AppStore& store, std::optional<OrderTemplate> orderTemplate)
{
    QPointer<OrderTemplateEditorDialog> dialog =
        new OrderTemplateEditorDialog(store, std::move(orderTemplate), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
