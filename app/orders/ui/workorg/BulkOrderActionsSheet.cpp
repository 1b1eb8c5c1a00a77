/*
 * Applies one action to many orders: the page shows the choices and ticks held in m_state, and
 * m_state carries out the run. Controls write to the state, the state or the store signals a
 * change, and render() then redraws the whole page from them, so the widgets keep no truth of
 * their own. run() lends the state three hooks for what needs a window: asking, printing and
 * telling whether the page is still shown. Code that continues after a wait or is called from a
 * hook goes through a guarded pointer, as the page may be gone by then.
 */
#include "orders/ui/workorg/BulkOrderActionsSheet.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "engine/Printing.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/labels/OrderLabelPdf.h"
#include "orders/ui/workorg/BulkOrderList.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* bulkCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    return label;
}

} // namespace

BulkOrderActionsSheet::BulkOrderActionsSheet(AppStore& store, const QList<QString>& orderIds, LabelServices labels,
                                             QWidget* window)
    : OverlayPage(window, QStringLiteral("Czynności zbiorcze"))
    , m_store(store)
    , m_labels(labels)
    , m_state(store, orderIds)
{
    setObjectName(QStringLiteral("bulk-order-actions"));
    m_rows = new BulkOrderList(m_state, this);
    QVBoxLayout* page = bodyLayout();
    m_noAccess = new QLabel(QStringLiteral("Brak dostępu do czynności zbiorczych."), body());
    m_noAccess->setObjectName(QStringLiteral("bulk-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    m_noAccess->setMinimumHeight(200);
    page->addWidget(m_noAccess);

    // The content and the no-access label share the page, and render() shows exactly one of them.
    m_content = new QWidget(body());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* intro = new QLabel(QStringLiteral("Wybierz zlecenia z bieżącej listy (do 100). Przydział i zmianę terminu "
                                            "najlepiej stosować do przyjętych zleceń."),
                             m_content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    column->addWidget(bulkCaption(QStringLiteral("Działanie"), m_content));
    m_action = new QComboBox(m_content);
    m_action->setObjectName(QStringLiteral("bulk-action"));
    m_action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each entry carries its action as data, because positions shift: labels stand at index 2 when
    // assigning is offered and at index 1 when it is not. Look entries up by data, not by
    // position.
    m_action->addItem(QStringLiteral("Zmień termin"), int(BulkAction::due));
    if (m_state.mayAssign())
        m_action->addItem(QStringLiteral("Przydziel pracownika"), int(BulkAction::assign));
    m_action->addItem(QStringLiteral("Drukuj etykiety QR"), int(BulkAction::labels));
    column->addWidget(m_action);

    // The date button and the people box both stay in the column; render() shows the one that
    // suits the action, and neither for labels.
    m_due = new QPushButton(appIcon(QStringLiteral("orders/calendar"), colors::primary), QString(), m_content);
    m_due->setObjectName(QStringLiteral("bulk-due"));
    column->addWidget(m_due, 0, Qt::AlignLeft);
    m_peopleBox = new QWidget(m_content);
    auto* people = new QVBoxLayout(m_peopleBox);
    people->setContentsMargins(0, 0, 0, 0);
    people->setSpacing(4);
    people->addWidget(bulkCaption(QStringLiteral("Osoba odpowiedzialna"), m_peopleBox));
    column->addWidget(m_peopleBox);

    auto* selection = new QWidget(m_content);
    auto* selectionRow = new WrapLayout(8, 8, selection);
    m_selected = new QLabel(selection);
    m_selected->setObjectName(QStringLiteral("bulk-selected"));
    m_selected->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_selected->setMinimumHeight(40);
    m_selected->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    selectionRow->addWidget(m_selected);
    m_selectHundred = new QPushButton(QStringLiteral("Zaznacz do 100"), selection);
    m_selectHundred->setObjectName(QStringLiteral("bulk-select-100"));
    selectionRow->addWidget(m_selectHundred);
    m_clear = new QPushButton(QStringLiteral("Wyczyść wybór"), selection);
    m_clear->setObjectName(QStringLiteral("bulk-clear"));
    selectionRow->addWidget(m_clear);
    column->addWidget(selection);

    m_list = new QListView(m_content);
    m_list->setObjectName(QStringLiteral("bulk-orders"));
    m_list->setModel(m_rows);
    // Rows are laid out in batches, so a long list does not hold up the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setSpacing(2);
    m_list->setMinimumHeight(260);
    // The ticks are the selection and live in m_state; the view's own highlighting would be a
    // second, unrelated one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(m_list, 1);

    m_message = new QLabel(m_content);
    m_message->setObjectName(QStringLiteral("bulk-message"));
    m_message->setProperty("textRole", QStringLiteral("error"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    m_run = new QPushButton(QStringLiteral("Podgląd i zatwierdzenie"), m_content);
    m_run->setObjectName(QStringLiteral("bulk-run"));
    m_run->setProperty("variant", QStringLiteral("filled"));
    column->addWidget(m_run, 0, Qt::AlignRight);
    page->addWidget(m_content, 1);

    // The activated signal comes from the user's choice alone. The setCurrentIndex() in render()
    // does not raise it, so redrawing cannot start the action change again.
    connect(m_action, &QComboBox::activated, this, &BulkOrderActionsSheet::chooseAction);
    connect(m_due, &QPushButton::clicked, this, [this] { startDetached(pickDueDate(), this); });
    connect(m_selectHundred, &QPushButton::clicked, this, [this] { m_state.selectFirstHundred(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state.clearSelection(); });
    connect(m_run, &QPushButton::clicked, this, [this] { startDetached(run(), this); });
    connect(&m_state, &BulkOrderActionsState::changed, this, &BulkOrderActionsSheet::render);
    connect(&m_store, &AppStore::changed, this, &BulkOrderActionsSheet::render);
    render();
}

// Choosing to assign also starts loading the members. The page does not wait for them: the box is
// filled by a later render() once their number has changed.
void BulkOrderActionsSheet::chooseAction(int index)
{
    const auto action = BulkAction(m_action->itemData(index).toInt());
    m_state.setAction(action);
    if (action == BulkAction::assign)
        startDetached(m_state.loadMembers(), this);
}

// Brings the people box in line with the state, either by moving its current entry or by making a
// new box. With no choice made the index is -1 and the box looks blank, which is not the same as
// picking "Nieprzydzielone".
void BulkOrderActionsSheet::renderPeople()
{
    const QList<OrderAssignee>& members = m_state.members();
    const std::optional<QString>& chosen = m_state.assignee();
    // The list is made again only when the team changed size, so a choice survives the store's other changes.
    if (m_people && m_peopleCount == members.size()) {
        const QSignalBlocker quiet(m_people);
        m_people->setCurrentIndex(chosen ? m_people->findData(*chosen) : -1);
        return;
    }
    if (m_people) {
        // Taking the parent away also removes the old box from the layout and from lookups by
        // name. Deletion waits, because this may run inside the box's own activated signal.
        m_people->hide();
        m_people->setParent(nullptr);
        m_people->deleteLater();
    }
    m_peopleCount = members.size();
    m_people = new QComboBox(m_peopleBox);
    // The name counts members, not entries: 3 members give "bulk-people-3" with 4 entries, as
    // "Nieprzydzielone" comes first.
    m_people->setObjectName(QStringLiteral("bulk-people-%1").arg(members.size()));
    m_people->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_people->addItem(QStringLiteral("Nieprzydzielone"), QString());
    for (const OrderAssignee& member : members)
        m_people->addItem(member.name, member.id);
    m_people->setCurrentIndex(chosen ? m_people->findData(*chosen) : -1);
    m_peopleBox->layout()->addWidget(m_people);
    connect(m_people, &QComboBox::activated, this,
            [this](int index) { m_state.setAssignee(m_people->itemData(index).toString()); });
}

void BulkOrderActionsSheet::render()
{
    // The access check only returns after the back button has been set, so losing access in the
    // middle of a run does not open a way out of the page.
    const bool access = m_state.hasAccess();
    m_noAccess->setVisible(!access);
    m_content->setVisible(access);
    const bool running = m_state.running();
    // A run changes orders one after another; leaving the page would leave it half done.
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("overlay-back")))
        back->setEnabled(!running);
    if (!access)
        return;
    const BulkAction action = m_state.action();
    m_action->setCurrentIndex(m_action->findData(int(action)));
    m_due->setVisible(action == BulkAction::due);
    m_due->setText(m_state.dueDate() ? m_state.dueDate()->toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                                     : QStringLiteral("Wybierz termin"));
    m_peopleBox->setVisible(action == BulkAction::assign);
    // Must come before the loop over the controls below: m_people is null until the first call
    // makes the box, and the loop uses it unchecked.
    renderPeople();
    m_selected->setText(QStringLiteral("Zaznaczone: %1").arg(m_state.selection().size()));
    m_message->setText(m_state.message().value_or(QString()));
    m_message->setVisible(m_state.message().has_value());
    // The list is not among these controls, because BulkOrderList itself refuses ticks during a
    // run.
    for (QWidget* control : std::initializer_list<QWidget*>{m_action, m_due, m_people, m_selectHundred, m_clear})
        control->setEnabled(!running);
    m_run->setEnabled(!running && !m_state.selection().isEmpty());
    m_run->setText(running ? QStringLiteral("Wykonuję…") : QStringLiteral("Podgląd i zatwierdzenie"));
    // The rows also show ticks and other state, so they are read again even when the orders are
    // the same.
    m_rows->refresh();
}

QCoro::Task<void> BulkOrderActionsSheet::pickDueDate()
{
    if (m_state.running())
        co_return;
    const QDate today = Clock::nowLocal().toDateTime().date();
    // The range runs from 1 January of last year to 1 January five years ahead: on any day of 2030
    // it is 1 January 2029 to 1 January 2035.
    const QDate first(today.year() - 1, 1, 1);
    const QDate last(today.year() + 5, 1, 1);
    const QDate initial = m_state.dueDate() ? m_state.dueDate()->toLocal().toDateTime().date() : today;
    // The page can be destroyed while the picker is open, so self is tested before m_state is
    // touched. A picker closed without a day leaves the due date as it was.
    QPointer<BulkOrderActionsSheet> self(this);
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(this, first, initial, last);
    const std::optional<QDate> day = co_await std::move(picking);
    if (self && day)
        m_state.setDueDay(*day);
}

QCoro::Task<void> BulkOrderActionsSheet::printLabels(QList<Order> orders, QString companyId,
                                                     QHash<QString, QString> customerNames)
{
    // This is a coroutine, so the error is kept in the task and reaches the caller when it awaits.
    if (!m_labels.printing)
        throw StateError(QStringLiteral("Brak drukowania"));
    QByteArray pdf = buildOrderLabelPdf(orders, companyId, customerNames);
    // A page that is hidden or has lost access ends here quietly, without a print dialog and
    // without an error.
    if (!isVisible() || !m_state.hasAccess())
        co_return;
    // Each page is 40 by 30 with a margin of 1 on every side, which leaves 38 by 28.
    engine::PrintJob job{std::move(pdf), QStringLiteral("Etykiety zleceń"), QSizeF(40, 30), QMarginsF(1, 1, 1, 1)};
    QCoro::Task<bool> printing = m_labels.printing->printWithDialog(std::move(job));
    co_await std::move(printing);
}

// Hands the run to m_state and waits for it. Each hook captures the guarded pointer instead of
// this and has its own answer for a page that is gone: the question counts as refused, printing
// throws, and shown gives false.
QCoro::Task<void> BulkOrderActionsSheet::run()
{
    QPointer<BulkOrderActionsSheet> self(this);
    BulkRunHooks hooks;
    hooks.confirm = [self](QString text) -> QCoro::Task<bool> {
        // This lambda is not a coroutine; it passes on a task made elsewhere. For a page that is
        // gone, the small coroutine without captures supplies a finished "no", so the state can
        // await both cases alike.
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        ConfirmAnswers answers;
        answers.confirmName = QStringLiteral("bulk-confirm");
        answers.confirmText = QStringLiteral("Zatwierdź");
        answers.cancelName = QStringLiteral("bulk-confirm-cancel");
        auto* dialog = new ConfirmDialog(self, QStringLiteral("bulk-confirm-dialog"),
                                         QStringLiteral("Sprawdź wybrane zlecenia"), QString(), text, answers);
        return askToConfirm(dialog);
    };
    hooks.printLabels = [self](QList<Order> orders, QString companyId, QHash<QString, QString> names) {
        // Unlike the throw in printLabels(), this one leaves the hook at the call itself, before
        // any task exists.
        if (!self)
            throw StateError(AppStore::storeClosedText);
        return self->printLabels(std::move(orders), std::move(companyId), std::move(names));
    };
    hooks.shown = [self] { return self && self->isVisible(); };
    QCoro::Task<void> running = m_state.run(std::move(hooks));
    co_await std::move(running);
}

} // namespace tinctoria
