/*
 * Edits the list of recurring invoice cycles and starts drafts from them. A RecurringInvoicesState
 * owned by the dialog holds the data; controls in the rows call its methods, and its changed
 * signal leads through render() to renderRows(), which builds the rows anew. render() may be
 * called at any time because it only queues that rebuild, whereas renderRows() deletes the row
 * widgets directly. save() closes the dialog once the state reports success, and reject() is
 * refused while the state is busy.
 */
#include "register/ui/RecurringInvoicesDialog.h"

#include "base/StartDetached.h"
#include "invoices/store/RecurringInvoicesState.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The number of months travels as the combo box item's data, next to the label. Monthly has to
// stay first, because index 0 is the fallback for lengths that are not listed.
const std::pair<int, const char*> cycleLengths[] = {{1, "Co miesiąc"}, {3, "Co kwartał"}, {12, "Co rok"}};

} // namespace

// The state is a child of the dialog and goes away with it. It is built on register_, which is
// passed by reference and should outlive the dialog.
RecurringInvoicesDialog::RecurringInvoicesDialog(InvoiceRegisterStateBase& register_, RecurringInvoicesContext context,
                                                 QWidget* parent)
    : QDialog(parent)
    , m_state(new RecurringInvoicesState(register_, std::move(context), this))
{
    setObjectName(QStringLiteral("recurring-invoices-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Faktury cykliczne — szkice do sprawdzenia"), 580);
    QWidget* body = frame->body();
    body->setMinimumHeight(380);
    QVBoxLayout* column = frame->bodyLayout();
    auto* intro =
        new QLabel(QStringLiteral("Wybierz cykl miesięczny, kwartalny lub roczny. W krótszym miesiącu używamy "
                                  "ostatniego dnia. Przygotowujemy wyłącznie szkice do zatwierdzenia."),
                   body);
    intro->setWordWrap(true);
    intro->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(intro);
    // The rows get a container of their own, so they can be cleared without touching the intro
    // text or the stretch.
    m_list = new QWidget(body);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    column->addWidget(m_list);
    column->addStretch(1);
    m_save = frame->addMainAction(QStringLiteral("recurring-save"), QStringLiteral("Zapisz cykle"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    connect(m_state, &RecurringInvoicesState::changed, this, &RecurringInvoicesDialog::render);
    // Called directly so the rows are there when the dialog first appears. It also clears
    // m_rowsPending before render() reads the flag.
    renderRows();
    render();
}

// Covers Escape and the window's close button as well. accept() takes another path, so a
// successful save can still close the dialog.
void RecurringInvoicesDialog::reject()
{
    if (m_state->busy())
        return;
    QDialog::reject();
}

void RecurringInvoicesDialog::render()
{
    m_save->setEnabled(!m_state->busy());
    // A row's own control may be what changed the list: the rows are made again once its signal has ended.
    if (!m_rowsPending) {
        m_rowsPending = true;
        // The flag folds bursts into one rebuild: three changes before control returns to the
        // event loop queue a single call. With this as the receiver, the call is dropped if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(this, &RecurringInvoicesDialog::renderRows, Qt::QueuedConnection);
    }
}

// Rebuilds all rows from the state. The handlers keep the index i that a cycle has now, so any
// change to the order or number of cycles must be followed by another rebuild.
void RecurringInvoicesDialog::renderRows()
{
    m_rowsPending = false;
    // takeAt() hands over only the layout item, and the widget still belongs to m_list, so both
    // are deleted. Without the first delete the old rows would remain on screen under the new
    // ones.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool busy = m_state->busy();
    const QList<Json>& cycles = m_state->cycles();
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        const Json& cycle = cycles.at(i);
        auto* row = new QWidget(m_list);
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* title = new QLabel(json::textOrEmpty(cycle, "number") + QStringLiteral(" · kolejna: ")
                                     + json::textOrEmpty(cycle, "next"),
                                 row);
        title->setObjectName(QStringLiteral("recurring-title-%1").arg(i));
        title->setProperty("textRole", QStringLiteral("headline"));
        lines->addWidget(title);
        auto* controls = new QHBoxLayout;
        controls->setSpacing(8);
        auto* months = new QComboBox(row);
        months->setObjectName(QStringLiteral("recurring-months-%1").arg(i));
        months->setMinimumWidth(140);
        for (const auto& [count, label] : cycleLengths)
            months->addItem(QString::fromUtf8(label), count);
        const Json length = json::valueOrNull(cycle, "months");
        // A missing or non-integer length counts as 1. A stored 12 is found at index 2; a stored 6
        // is not listed, so findData gives -1 and max lifts it to 0, "Co miesiąc". This affects
        // only what is shown, not the stored cycle.
        months->setCurrentIndex(std::max(0, months->findData(length.is_number_integer() ? length.get<int>() : 1)));
        months->setEnabled(!busy);
        // activated fires only when the user picks an entry, so setting the index from code never
        // writes to the state.
        connect(months, &QComboBox::activated, m_state,
                [this, i, months](int index) { m_state->setMonths(i, months->itemData(index).toInt()); });
        controls->addWidget(months);
        auto* paused = new QCheckBox(QStringLiteral("Wstrzymany"), row);
        paused->setObjectName(QStringLiteral("recurring-paused-%1").arg(i));
        paused->setChecked(json::isTrue(cycle, "paused"));
        paused->setEnabled(!busy);
        connect(paused, &QCheckBox::clicked, m_state, [this, i](bool checked) { m_state->setPaused(i, checked); });
        controls->addWidget(paused);
        controls->addStretch(1);
        lines->addLayout(controls);
        // The row's actions on a line of their own, so a narrow window shows them whole.
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        actions->addStretch(1);
        // From here on controls means the second line; the first one is already in the row's
        // layout.
        controls = actions;
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("recurring-delete-%1").arg(i));
        remove->setIcon(appIcon(QStringLiteral("delete"), colors::secondaryText));
        remove->setToolTip(QStringLiteral("Usuń cykl"));
        remove->setAccessibleName(QStringLiteral("Usuń cykl"));
        remove->setAutoRaise(true);
        remove->setMinimumSize(40, 40);
        remove->setEnabled(!busy);
        connect(remove, &QToolButton::clicked, m_state, [this, i] { m_state->removeCycle(i); });
        controls->addWidget(remove);
        auto* prepare = new QPushButton(QStringLiteral("Przygotuj szkic"), row);
        prepare->setObjectName(QStringLiteral("recurring-prepare-%1").arg(i));
        // A paused cycle cannot produce a draft until it is resumed.
        prepare->setEnabled(!busy && !json::isTrue(cycle, "paused"));
        // prepareDraft is a coroutine, so the click only starts it, and the handler returns
        // without waiting for the draft.
        connect(prepare, &QPushButton::clicked, this, [this, i] { startDetached(m_state->prepareDraft(i), this); });
        controls->addWidget(prepare);
        lines->addLayout(controls);
        m_rows->addWidget(row);
    }
    // Below the cycles come the invoices that can still be given one. Their buttons are named by
    // invoice id, not by position as in the rows above.
    for (const Invoice& candidate : m_state->uncoveredCandidates()) {
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* title =
            new QLabel(candidate.number + QStringLiteral(" · ") + json::textOrEmpty(candidate.buyer, "name"), row);
        title->setWordWrap(true);
        line->addWidget(title, 1);
        auto* add = new QPushButton(QStringLiteral("Co miesiąc"), row);
        add->setObjectName(QStringLiteral("recurring-add-") + candidate.id);
        add->setEnabled(!busy);
        // The invoice is captured by copy, because the loop's reference is no longer usable when
        // the click comes.
        connect(add, &QPushButton::clicked, m_state, [this, candidate] { m_state->addCycle(candidate); });
        line->addWidget(add);
        m_rows->addWidget(row);
    }
    // Asks for all candidates, not the uncovered ones: if each already has a cycle, the list above
    // is simply complete and the hint would mislead.
    if (m_state->candidates().isEmpty()) {
        auto* none =
            new QLabel(QStringLiteral("Najpierw wystaw zwykłą fakturę bez zlecenia, którą chcesz powtarzać."), m_list);
        none->setObjectName(QStringLiteral("recurring-no-candidates"));
        none->setWordWrap(true);
        none->setProperty("textRole", QStringLiteral("secondary"));
        m_rows->addWidget(none);
    }
}

QCoro::Task<void> RecurringInvoicesDialog::save()
{
    // The dialog can be destroyed during the wait, and this guard then reads null, so accept() is
    // not called on a dead object. A failed save keeps the dialog and its edits open.
    QPointer<RecurringInvoicesDialog> self = this;
    QCoro::Task<bool> saving = m_state->save();
    const bool saved = co_await std::move(saving);
    if (self && saved)
        accept();
}

// Completes when the dialog has closed, whether saved or dismissed: the reader's constant true is
// dropped, so the caller cannot tell the two apart from this task.
QCoro::Task<void> openRecurringInvoicesDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                              RecurringInvoicesContext context)
{
    QCoro::Task<bool> showing = dialogResult<bool>(
        QPointer<RecurringInvoicesDialog>(new RecurringInvoicesDialog(register_, std::move(context), parent)),
        [](RecurringInvoicesDialog&) { return true; });
    co_await std::move(showing);
}

} // namespace tinctoria
