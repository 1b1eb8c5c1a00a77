/*
 * Lets the user pick who is responsible for an order and saves the choice through the store. The
 * sheet moves through three flags: it starts loading, then either shows the form or the load
 * failure, and while saving it locks its controls. loadMembers() and save() change the flags, and
 * render() alone turns them into what is visible and enabled, so it has to run after each change.
 * The list of eligible members filled by loadMembers() is also what save() checks the choice
 * against.
 */
#include "production/ui/AssignWorkSheet.h"

#include "base/StartDetached.h"
#include "production/AssignWorkChoice.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/DialogSave.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

AssignWorkSheet::AssignWorkSheet(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("assign-work-sheet"));
    setWindowModality(Qt::WindowModal);
    // Without an assignment the id stays empty, which stands for nobody being assigned so far.
    if (const std::optional<OrderAssignment> assignment = m_store.assignmentForOrder(m_order.id))
        m_currentAssigneeId = assignment->assignedUserId;

    m_frame = new DialogFrame(this, QStringLiteral("Przydziel pracownika"), 480);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("assign-loading"));
    // An equal minimum and maximum of 0 make Qt show a busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_failure = new QLabel(QStringLiteral("Nie udało się pobrać zespołu. Sprawdź połączenie i uprawnienia."), body);
    m_failure->setObjectName(QStringLiteral("assign-load-failure"));
    m_failure->setWordWrap(true);
    column->addWidget(m_failure);

    m_form = new QWidget(body);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    auto* title = new QLabel(m_order.number + QStringLiteral(" • ") + m_order.itemName, m_form);
    title->setObjectName(QStringLiteral("assign-order"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setWordWrap(true);
    form->addWidget(title);
    auto* caption = new QLabel(QStringLiteral("Osoba odpowiedzialna"), m_form);
    caption->setProperty("textRole", QStringLiteral("fieldLabel"));
    form->addWidget(caption);
    m_assignee = new QComboBox(m_form);
    m_assignee->setObjectName(QStringLiteral("order-assignee"));
    m_assignee->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    caption->setBuddy(m_assignee);
    form->addWidget(m_assignee);
    m_unavailable = new QLabel(QStringLiteral("Poprzednia osoba nie jest dostępna. Wybierz nowy przydział."), m_form);
    m_unavailable->setObjectName(QStringLiteral("assign-previous-unavailable"));
    m_unavailable->setProperty("textRole", QStringLiteral("error"));
    m_unavailable->setWordWrap(true);
    form->addWidget(m_unavailable);
    auto* note = new QLabel(QStringLiteral("Pracownik zobaczy zlecenie w „Moich zadaniach”. Zapis nie zmienia etapu "
                                           "ani stanu farb."),
                            m_form);
    note->setWordWrap(true);
    note->setProperty("textRole", QStringLiteral("secondary"));
    form->addWidget(note);
    column->addWidget(m_form);
    column->addStretch(1);

    m_frame->errorLine(QStringLiteral("assign-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("assign-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("assign-save"), QStringLiteral("Zapisz przydział"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    // m_loading is still true here, so this first pass shows the progress bar and hides the
    // failure text, the form and the save button. Cancel stays usable during loading.
    render();
    // Comes last because the task starts running at once, up to its first suspension, and its
    // continuation uses the widgets built above.
    startDetached(loadMembers(), this);
}

// Progress, failure and form exclude each other: loading hides the other two, and afterwards
// m_failed decides between them. Saving does not change which of them is seen, it only disables
// the controls and changes the button's text.
void AssignWorkSheet::render()
{
    m_progress->setVisible(m_loading);
    m_failure->setVisible(!m_loading && m_failed);
    const bool form = !m_loading && !m_failed;
    m_form->setVisible(form);
    m_save->setVisible(form);
    m_unavailable->setVisible(form && previousAssigneeUnavailable(m_currentAssigneeId, m_eligible));
    m_assignee->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz przydział"));
}

// The result is gathered in local variables first and copied to the members only once the sheet is
// known to exist still.
QCoro::Task<void> AssignWorkSheet::loadMembers()
{
    QPointer<AssignWorkSheet> self(this);
    QList<OrderAssignee> members;
    bool failed = false;
    try {
        QCoro::Task<QList<OrderAssignee>> loading = m_store.loadAssignableMembers();
        members = co_await std::move(loading);
    } catch (...) {
        // Any exception counts as a failed load. The list then stays empty and render() shows the
        // failure text in place of the form.
        failed = true;
    }
    if (!self)
        co_return;
    m_loading = false;
    m_failed = failed;
    // Kept as a member because render() uses it to tell whether the previous person is still
    // available.
    m_eligible = eligibleAssignees(m_order, members);
    m_assignee->clear();
    // The first entry stands for nobody; the others carry the member's id as data. With two
    // eligible members the indexes are 0 for nobody, 1 and 2 for the members, and findData() turns
    // the initial id into such an index.
    m_assignee->addItem(QStringLiteral("Nieprzydzielone"), QString());
    for (const OrderAssignee& member : std::as_const(m_eligible))
        m_assignee->addItem(assigneeEntryText(member), member.id);
    m_assignee->setCurrentIndex(m_assignee->findData(initialAssigneeChoice(m_currentAssigneeId, m_eligible)));
    render();
}

// Escape, Cancel and closing the window come through here, so ignoring the call keeps the sheet
// open until a running save has ended and its result can be shown.
void AssignWorkSheet::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

// Not a coroutine itself: it checks the state at once and returns either the task of
// saveAndClose() or an empty one that is already finished, so callers can await it in every case.
QCoro::Task<void> AssignWorkSheet::save()
{
    if (m_saving || m_loading || m_failed)
        return []() -> QCoro::Task<void> { co_return; }();
    const AssigneeChoice choice = chooseAssignee(m_assignee->currentData().toString(), m_eligible);
    // A refused choice shows its reason and leaves the sheet open with nothing sent to the store.
    if (choice.refusal) {
        m_frame->showError(*choice.refusal);
        return []() -> QCoro::Task<void> { co_return; }();
    }
    const auto setSaving = [this](bool saving) {
        m_saving = saving;
        render();
    };
    // The chosen member is copied into the lambda, so what is saved is fixed here and no longer
    // depends on the combo box.
    return saveAndClose(this, m_frame, setSaving,
                        [this, member = choice.member] { return m_store.assignOrder(m_order, member); });
}

QCoro::Task<void> showAssignWorkSheet(QWidget* parent, AppStore& store, Order order)
{
    return openUntilClosed(new AssignWorkSheet(store, std::move(order), parent));
}

} // namespace tinctoria
