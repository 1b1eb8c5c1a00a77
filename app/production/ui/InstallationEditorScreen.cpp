/*
 * Edits one installation appointment in a modal dialog and saves it to the store. The values live
 * in m_form: showForm() writes them into the widgets, readFields() takes the typed ones back, and
 * the order and the times change only in the form itself. Pickers, questions and saving are
 * coroutines started from button clicks, and they check after each wait that the screen still
 * exists. m_saving locks the form during a save, while m_changed and m_leaveAllowed decide whether
 * closing asks first. openInstallationEditor() runs the whole visit, from the permission check to
 * the notice on the page.
 */
#include "production/ui/InstallationEditorScreen.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "production/ui/InstallationDialogs.h"
#include "production/ui/TimePickerDialog.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/InstallationStore.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

const QString requiredText = QStringLiteral("Uzupełnij to pole.");

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("title"));
    label->setStyleSheet(QStringLiteral("font-size: 16px; margin-top: 8px;"));
    return label;
}

QPlainTextEdit* textArea(const QString& objectName, int lines, QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(objectName);
    // Tab moves on to the next field instead of typing a tab character.
    area->setTabChangesFocus(true);
    // The height is fixed for the given number of lines: 2 lines of 17 pixels make 52. Longer text
    // scrolls inside.
    area->setFixedHeight(lines * area->fontMetrics().lineSpacing() + 18);
    return area;
}

// The moment is converted to local time first, so the buttons show the same clock time that
// pickDateTime() starts from.
QString dateTimeText(const Instant& moment)
{
    return moment.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString orderChoiceText(const Order& order)
{
    const QString text = order.number + QStringLiteral(" · ") + order.itemName;
    // 70 characters fit unchanged; 71 or more become 69 and an ellipsis, which is 70 again.
    return text.size() > 70 ? text.left(69) + QStringLiteral("…") : text;
}

} // namespace

InstallationEditorScreen::InstallationEditorScreen(AppStore& store, const std::optional<Order>& order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_companyAtOpening(store.data().companyId)
    , m_orderFixed(order.has_value())
    , m_form(InstallationEditorForm::startingAt(Clock::nowLocal()))
{
    setObjectName(QStringLiteral("installation-editor"));
    setWindowModality(Qt::WindowModal);
    // The screen keeps copies of the internal orders, so the entries of the box and the lookup in
    // chooseOrder() rest on the same list even if the store changes later.
    for (const Order& candidate : store.data().orders) {
        if (candidate.isInternal)
            m_orders.append(candidate);
    }
    m_frame = new DialogFrame(this, QStringLiteral("Umów montaż"), 620);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();

    column->addWidget(sectionTitle(QStringLiteral("1. Produkt z produkcji własnej"), body));
    column->addWidget(fieldCaption(QStringLiteral("Zlecenie produkcji własnej"), body));
    m_order = new QComboBox(body);
    m_order->setObjectName(QStringLiteral("installation-order"));
    // The prompt comes first, so index 0 can stand for no matching order below.
    m_order->addItem(QStringLiteral("Wybierz zlecenie"), QString());
    for (const Order& candidate : std::as_const(m_orders))
        m_order->addItem(orderChoiceText(candidate), candidate.id);
    column->addWidget(m_order);
    m_orderError = fieldErrorLine(QStringLiteral("installation-order-error"), body);
    column->addWidget(m_orderError);
    if (m_orders.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Najpierw dodaj zlecenie w „Produkcji własnej”."), body);
        none->setObjectName(QStringLiteral("installation-no-orders"));
        none->setProperty("textRole", QStringLiteral("secondary"));
        none->setWordWrap(true);
        column->addWidget(none);
    }

    column->addWidget(sectionTitle(QStringLiteral("2. Klient i miejsce montażu"), body));
    m_pickCustomer = new QPushButton(QStringLiteral("Wybierz z kartoteki klientów"), body);
    m_pickCustomer->setObjectName(QStringLiteral("installation-pick-customer"));
    // This is decided once, at opening: the button needs both the right to manage customers and at
    // least one customer to pick.
    m_pickCustomer->setVisible(store.mayManageCustomers() && !store.data().customers.isEmpty());
    column->addWidget(m_pickCustomer, 0, Qt::AlignLeft);
    column->addWidget(fieldCaption(QStringLiteral("Klient / osoba kontaktowa"), body));
    m_customer = new QLineEdit(body);
    m_customer->setObjectName(QStringLiteral("installation-customer"));
    column->addWidget(m_customer);
    m_customerError = fieldErrorLine(QStringLiteral("installation-customer-error"), body);
    column->addWidget(m_customerError);
    column->addWidget(fieldCaption(QStringLiteral("Adres montażu"), body));
    m_address = textArea(QStringLiteral("installation-address"), 2, body);
    column->addWidget(m_address);
    m_addressError = fieldErrorLine(QStringLiteral("installation-address-error"), body);
    column->addWidget(m_addressError);
    column->addWidget(fieldCaption(QStringLiteral("Telefon kontaktowy"), body));
    m_phone = new QLineEdit(body);
    m_phone->setObjectName(QStringLiteral("installation-phone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_phone);

    column->addWidget(sectionTitle(QStringLiteral("3. Termin i ekipa"), body));
    m_start = new QPushButton(body);
    m_start->setObjectName(QStringLiteral("installation-start"));
    column->addWidget(m_start, 0, Qt::AlignLeft);
    m_end = new QPushButton(body);
    m_end->setObjectName(QStringLiteral("installation-end"));
    column->addWidget(m_end, 0, Qt::AlignLeft);
    column->addWidget(fieldCaption(QStringLiteral("Ekipa / osoby odpowiedzialne"), body));
    m_crew = new QLineEdit(body);
    m_crew->setObjectName(QStringLiteral("installation-crew"));
    column->addWidget(m_crew);
    column->addWidget(fieldCaption(QStringLiteral("Status montażu"), body));
    m_status = new QComboBox(body);
    // The status is stored as a number beside its label. showForm() finds the entry by that number
    // and readFields() casts it back, so the order of the entries does not matter.
    for (const InstallationStatus status : allValues<InstallationStatus>())
        m_status->addItem(label(status), int(status));
    column->addWidget(m_status);
    column->addWidget(fieldCaption(QStringLiteral("Uwagi do montażu"), body));
    m_notes = textArea(QStringLiteral("installation-notes"), 3, body);
    column->addWidget(m_notes);
    auto* hint = new QLabel(
        QStringLiteral("Zapisanie terminu nie wysyła wiadomości do klienta ani nie zmienia stanu produkcji."), body);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    m_frame->addCancel(QStringLiteral("installation-back"), QStringLiteral("Wróć"));
    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("installation-saving"));
    // An empty range makes the bar show activity without a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(48, 6);
    m_spinner->hide();
    m_frame->buttonRow()->addWidget(m_spinner);
    m_save = m_frame->addMainAction(QStringLiteral("save-installation"), QStringLiteral("Zapisz montaż"));

    // An order given at opening fills the form before it is first shown. An existing appointment
    // of that order is passed along, and the customer only if the member may manage customers.
    if (order) {
        m_form.prefill(*order, store.installationsWorkspace().appointmentForOrder(order->id),
                       store.mayManageCustomers() ? store.customerForOrder(*order) : std::nullopt);
        // findData() gives -1 for an order that is not in the box, such as one that is not
        // internal; the maximum turns that into 0, the prompt.
        m_order->setCurrentIndex(std::max(0, m_order->findData(order->id)));
    }
    // The fields are filled before the signals are connected, so opening the form does not count
    // as a change.
    showForm();

    // activated comes only from the user's choice, not from setCurrentIndex(), so filling the form
    // does not run chooseOrder() or mark a change.
    connect(m_order, &QComboBox::activated, this, &InstallationEditorScreen::chooseOrder);
    connect(m_status, &QComboBox::activated, this, [this] { markChanged(); });
    // textEdited is likewise silent when setText() fills the field.
    for (QLineEdit* field : {m_customer, m_phone, m_crew})
        connect(field, &QLineEdit::textEdited, this, &InstallationEditorScreen::markChanged);
    // A text area has only textChanged, which setPlainText() also triggers; m_showing tells
    // filling by the program from typing.
    for (QPlainTextEdit* area : {m_address, m_notes}) {
        connect(area, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_showing)
                markChanged();
        });
    }
    connect(m_start, &QPushButton::clicked, this, [this] { startDetached(pickDateTime(true), this); });
    connect(m_end, &QPushButton::clicked, this, [this] { startDetached(pickDateTime(false), this); });
    connect(m_pickCustomer, &QPushButton::clicked, this, [this] { startDetached(pickCustomer(), this); });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
}

// Writes the whole form into the widgets, so text typed since the last readFields() is
// overwritten. A caller that wants to keep it must read the fields first.
void InstallationEditorScreen::showForm()
{
    // The flag must be up before the first text area is filled and down only after the last, or
    // the form would count as changed without the user touching it.
    m_showing = true;
    m_customer->setText(m_form.customerName);
    m_address->setPlainText(m_form.address);
    m_phone->setText(m_form.phone);
    m_crew->setText(m_form.crew);
    m_notes->setPlainText(m_form.notes);
    m_status->setCurrentIndex(m_status->findData(int(m_form.status)));
    // The name of the status box ends in the order's id, so it changes when another order is
    // chosen.
    m_status->setObjectName(QStringLiteral("installation-status-") + m_form.orderId.value_or(QString()));
    // A revision of 0 means a new appointment and 1 or more an existing one, and the title follows
    // that.
    m_frame->setTitle(m_form.revision < 1 ? QStringLiteral("Umów montaż") : QStringLiteral("Termin i status montażu"));
    m_showing = false;
    renderTimes();
    renderBusy();
}

// Copies the typed values and the status into the form. The order and the times are left out,
// because chooseOrder() and pickDateTime() put them there directly.
void InstallationEditorScreen::readFields()
{
    m_form.customerName = m_customer->text();
    m_form.address = m_address->toPlainText();
    m_form.phone = m_phone->text();
    m_form.crew = m_crew->text();
    m_form.notes = m_notes->toPlainText();
    m_form.status = InstallationStatus(m_status->currentData().toInt());
}

void InstallationEditorScreen::renderTimes()
{
    m_start->setText(QStringLiteral("Początek: ") + dateTimeText(m_form.start));
    m_end->setText(QStringLiteral("Koniec: ") + dateTimeText(m_form.end));
}

void InstallationEditorScreen::renderBusy()
{
    // With an order given at opening the box stays locked for the whole visit, not just during a
    // save.
    m_order->setEnabled(!m_orderFixed && !m_saving);
    m_pickCustomer->setEnabled(!m_saving);
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_customer, m_address, m_phone, m_crew, m_notes, m_start, m_end, m_status})
        field->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz montaż"));
    m_spinner->setVisible(m_saving);
}

// The mark is never taken back: typing a letter and deleting it still makes closing ask.
void InstallationEditorScreen::markChanged() { m_changed = true; }

void InstallationEditorScreen::chooseOrder(int index)
{
    const QString id = m_order->itemData(index).toString();
    const auto chosen =
        std::find_if(m_orders.cbegin(), m_orders.cend(), [&id](const Order& order) { return order.id == id; });
    // An entry whose id matches none of the orders leaves the form as it was.
    if (chosen == m_orders.cend())
        return;
    // The form is filled as at opening, from the order, its appointment if there is one, and its
    // customer if the member may see it.
    m_form.prefill(*chosen, m_store.installationsWorkspace().appointmentForOrder(id),
                   m_store.mayManageCustomers() ? m_store.customerForOrder(*chosen) : std::nullopt);
    // An order is now chosen, so a complaint left by an earlier attempt to save no longer holds.
    m_orderError->hide();
    markChanged();
    showForm();
}

// Judges m_form and not the widgets, so readFields() has to run first. Each failed check shows its
// own line under the field.
bool InstallationEditorScreen::checkFields()
{
    // A passed check also clears and hides its line, which removes the message of an earlier
    // attempt.
    const auto check = [](QLabel* line, bool failed, const QString& text) {
        line->setText(failed ? text : QString());
        line->setVisible(failed);
        return !failed;
    };
    bool passed = check(m_orderError, !m_form.orderId, QStringLiteral("Wybierz zlecenie."));
    // The check stands before "&& passed" so that it runs even after an earlier failure. The other
    // way round, a missing order would keep the empty customer from being marked. A name of spaces
    // alone counts as empty.
    passed = check(m_customerError, m_form.customerName.trimmed().isEmpty(), requiredText) && passed;
    passed = check(m_addressError, m_form.address.trimmed().isEmpty(), requiredText) && passed;
    return passed;
}

QCoro::Task<void> InstallationEditorScreen::save()
{
    // A click that arrives during a running save is ignored, so the appointment is not sent twice.
    if (m_saving)
        co_return;
    readFields();
    if (!checkFields())
        co_return;
    // The flag is set before the first wait. While it is up, reject() does nothing, so Escape
    // cannot close the form halfway through a save.
    m_saving = true;
    m_frame->showError({});
    renderBusy();
    // The screen can be destroyed during a wait, for instance together with its page. This pointer
    // then becomes null, and no member may be touched after that.
    QPointer<InstallationEditorScreen> self(this);
    // An error may arrive after the screen is gone, so the handlers only fill this local text; it
    // is shown after the check of self below.
    QString failure;
    try {
        // The form was filled from the company open at the start. If another one is open now,
        // saving would put the appointment into the wrong company, so it stops with a message.
        if (m_store.data().companyId != m_companyAtOpening)
            throw StateError(QStringLiteral("Zmieniono lakiernię. Otwórz formularz ponownie."));
        // The appointment is built once and used for the check, the question and the save; the
        // locked fields keep it in step with what is on screen.
        const InstallationAppointment appointment = m_form.appointment();
        appointment.validate();
        InstallationStore& installations = m_store.installationsWorkspace();
        // An overlap is a question and not an error, because the user may decide to keep it. Only
        // appointments of visible orders are compared.
        const QList<InstallationAppointment> conflicts =
            crewConflicts(appointment, installations.appointmentsForVisibleOrders());
        if (!conflicts.isEmpty()) {
            QCoro::Task<bool> question = askInstallationQuestion(
                this, QStringLiteral("installation-overlap"), QStringLiteral("Nakładające się terminy ekipy"),
                crewConflictText(appointment, conflicts), QStringLiteral("Popraw termin"),
                QStringLiteral("Zapisz mimo to"));
            const bool saveAnyway = co_await std::move(question);
            if (!self)
                co_return;
            // Going back to correct the time saves nothing and unlocks the form with its values as
            // they were.
            if (!saveAnyway) {
                m_saving = false;
                renderBusy();
                co_return;
            }
        }
        QCoro::Task<void> saving = installations.saveAppointment(appointment);
        co_await std::move(saving);
        if (!self)
            co_return;
        // The changes are stored now, so a later reject() closes without asking about them.
        m_leaveAllowed = true;
        // The notice says whether the save still waits for synchronisation. It must be set before
        // accept(), because openInstallationEditor() reads it once the dialog has finished.
        m_notice = installations.hasPendingFor(appointment.orderId)
                       ? QStringLiteral("Montaż zapisano na tym urządzeniu. Oczekuje na synchronizację.")
                       : QStringLiteral("Montaż zapisany.");
        m_saving = false;
        accept();
        co_return;
    } catch (const AppError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    // After a failure the dialog stays open with the typed values, so the user can correct them or
    // try again.
    m_frame->showError(failure);
    m_saving = false;
    renderBusy();
}

// Asks for a day and then for a time, each starting from the current value. Dismissing either
// picker leaves the form untouched, so a new day is never combined with the old time by accident.
QCoro::Task<void> InstallationEditorScreen::pickDateTime(bool isStart)
{
    const QDateTime current = (isStart ? m_form.start : m_form.end).toLocal().toDateTime();
    QPointer<InstallationEditorScreen> self(this);
    QCoro::Task<std::optional<QDate>> dayPicker =
        showDatePickerDialog(this, QDate(2000, 1, 1), current.date(), QDate(2100, 12, 31));
    const std::optional<QDate> day = co_await std::move(dayPicker);
    if (!self || !day)
        co_return;
    QCoro::Task<std::optional<QTime>> timePicker = showTimePickerDialog(this, current.time());
    const std::optional<QTime> time = co_await std::move(timePicker);
    if (!self || !time)
        co_return;
    // Day and time are applied together, after both answers are in.
    m_form.applyPickedDateTime(isStart, *day, *time);
    markChanged();
    // Only the captions of the two buttons are redrawn. A full showForm() would overwrite text
    // that is typed but not yet read into the form.
    renderTimes();
}

QCoro::Task<void> InstallationEditorScreen::pickCustomer()
{
    QPointer<InstallationEditorScreen> self(this);
    QCoro::Task<std::optional<Customer>> picker = pickInstallationCustomer(this, m_store.data().customers);
    const std::optional<Customer> customer = co_await std::move(picker);
    if (!self || !customer)
        co_return;
    // showForm() below rewrites the fields, so crew, notes and status are first read into the
    // form. Without this, notes typed before picking a customer would be lost; only name, address
    // and phone are replaced.
    readFields();
    m_form.customerName = customer->name;
    m_form.address = customer->address;
    m_form.phone = customer->phone;
    markChanged();
    showForm();
}

// Escape, the cancel button and closing the window arrive here. The dialog closes at once when
// leaving is allowed, stays open during a save, and otherwise leaves the decision to leave().
void InstallationEditorScreen::reject()
{
    if (m_leaveAllowed) {
        QDialog::reject();
        return;
    }
    if (m_saving)
        return;
    // The question is awaited, so this call returns with the dialog still open, and leave() closes
    // it later if the answer allows.
    startDetached(leave(), this);
}

// An untouched or already saved form may be left without a question. Otherwise only the confirming
// button gives true; dismissing the question keeps the form open.
QCoro::Task<bool> InstallationEditorScreen::confirmLeave()
{
    if (!m_changed || m_leaveAllowed)
        co_return true;
    QCoro::Task<bool> question = askInstallationQuestion(
        this, QStringLiteral("installation-leave"), QStringLiteral("Niezapisane zmiany"),
        QStringLiteral("Opuścić formularz bez zapisywania montażu?"), QStringLiteral("Wróć"), QStringLiteral("Opuść"));
    co_return co_await std::move(question);
}

QCoro::Task<void> InstallationEditorScreen::leave()
{
    QPointer<InstallationEditorScreen> self(this);
    QCoro::Task<bool> asking = confirmLeave();
    const bool leaving = co_await std::move(asking);
    // The state is checked again after the wait, since a save may be running by then.
    if (!self || !leaving || m_saving)
        co_return;
    m_leaveAllowed = true;
    // The base version is called directly, so the override above is not entered again.
    QDialog::reject();
}

// Without the right to edit internal production it returns before anything is opened. The order is
// taken by value, so it belongs to the coroutine.
QCoro::Task<void> openInstallationEditor(QWidget* page, AppStore& store, std::optional<Order> order)
{
    if (!store.canEditInternalProduction())
        co_return;
    // The editor is a child of the page and goes with it, so both are watched separately across
    // the wait.
    QPointer<QWidget> owner(page);
    QPointer<InstallationEditorScreen> editor = new InstallationEditorScreen(store, order, page);
    editor->open();
    auto finished = qCoro(editor.data(), &QDialog::finished);
    co_await finished;
    if (!editor)
        co_return;
    // The text is copied before the editor is released. Only a successful save sets it, so leaving
    // without saving shows no message.
    const QString notice = editor->savedNotice();
    editor->deleteLater();
    if (owner && !notice.isEmpty())
        showSnackBar(owner, notice);
}

} // namespace tinctoria
