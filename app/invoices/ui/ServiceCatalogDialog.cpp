/*
 * Edits the workshop's service catalogue in a working list held by ServiceCatalogState and stores
 * it as a whole on save(). Searching, removing and putting an entry all go through that state,
 * whose changed signal calls render(). render() updates the fixed controls at once and queues
 * renderRows(), which builds the row widgets again from the visible entries. Adding and changing
 * share editEntry(), which waits for the entry dialog and hands its answer to the state.
 */
#include "invoices/ui/ServiceCatalogDialog.h"

#include "base/StartDetached.h"
#include "invoices/editor/ServiceCatalogState.h"
#include "invoices/editor/ServiceEntryForm.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/ui/ServiceEntryDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

ServiceCatalogDialog::ServiceCatalogDialog(InvoiceRegisterStateBase& register_,
                                           std::function<void(const QString&)> showSnack, QWidget* parent)
    : QDialog(parent)
    , m_state(new ServiceCatalogState(register_, std::move(showSnack), this))
    , m_settings(register_.heldSettings())
    , m_frame(new DialogFrame(this, QStringLiteral("Katalog usług i cen"), 520))
{
    setObjectName(QStringLiteral("service-catalog-dialog"));
    setWindowModality(Qt::WindowModal);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    auto* note = new QLabel(QStringLiteral("Własne ceny PLN. Zmiana pozycji na fakturze nie zmienia katalogu."), body);
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    column->addWidget(note);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("catalog-search"));
    m_search->setPlaceholderText(QStringLiteral("Znajdź usługę"));
    m_search->setAccessibleName(QStringLiteral("Znajdź usługę"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textEdited, m_state, &ServiceCatalogState::setSearch);
    column->addWidget(m_search);
    m_list = new QWidget(body);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addWidget(m_list);
    m_add = new QPushButton(moduleButtonIcon(QStringLiteral("new"), 20, this), QStringLiteral("Dodaj usługę"), body);
    m_add->setObjectName(QStringLiteral("catalog-add"));
    connect(m_add, &QPushButton::clicked, this, [this] { startDetached(editEntry(std::nullopt), this); });
    column->addWidget(m_add, 0, Qt::AlignLeft);
    column->addStretch(1);
    m_cancel = m_frame->addCancel(QStringLiteral("catalog-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("catalog-save"), QStringLiteral("Zapisz katalog"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    connect(m_state, &ServiceCatalogState::changed, this, &ServiceCatalogDialog::render);
    // render() only queues the rows, so renderRows() is called directly to have them in place
    // before the dialog is first shown. The queued call still arrives later and builds the same
    // rows again.
    render();
    renderRows();
}

// Closing is refused during a save so that its outcome is not lost from view. accept() does not
// pass through here and still works once the save has succeeded.
void ServiceCatalogDialog::reject()
{
    if (m_state->saving())
        return;
    QDialog::reject();
}

// The buttons inside the rows are not touched here; they follow the saving flag because
// renderRows() reads it when it makes them again.
void ServiceCatalogDialog::render()
{
    const bool saving = m_state->saving();
    m_search->setEnabled(!saving);
    m_add->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz katalog"));
    // A row's own button may be what changed the list: the rows are made again once its click has ended.
    if (!m_rowsPending) {
        // Several changes before the event loop runs again lead to one rebuild: the first sets the
        // flag and queues the call, the others find it set. renderRows() clears it first, so a
        // later change can queue again.
        m_rowsPending = true;
        QMetaObject::invokeMethod(this, &ServiceCatalogDialog::renderRows, Qt::QueuedConnection);
    }
}

void ServiceCatalogDialog::renderRows()
{
    m_rowsPending = false;
    const bool saving = m_state->saving();
    // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted. The widget goes first because it is reached through the item;
    // its buttons and labels go with it as children.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The index is a position in the whole working list, not the row number. If a search leaves
    // positions 2 and 5, the second row is "catalog-entry-5" and its buttons act on entry 5.
    for (const qsizetype index : m_state->visibleEntries()) {
        const InvoiceLine& entry = m_state->entries().at(index);
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* open = new QPushButton(row);
        open->setObjectName(QStringLiteral("catalog-entry-%1").arg(index));
        open->setProperty("variant", QStringLiteral("text"));
        open->setAccessibleName(entry.name);
        // A QPushButton takes its size hint from its own text and icon, not from a layout placed
        // inside it, so the height is set by hand. With margins of 6 above and below, 56 leaves 44
        // pixels for the name and the detail line.
        open->setMinimumHeight(56);
        open->setEnabled(!saving);
        auto* inside = new QHBoxLayout(open);
        inside->setContentsMargins(4, 6, 4, 6);
        inside->setSpacing(10);
        auto* icon = new ModuleIcon(QStringLiteral("stock"), 24, !saving, open);
        // The icon and both labels lie on top of the button; letting mouse events through makes a
        // click on them count as a click on the button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(entry.name, open);
        auto* detail = new QLabel(serviceCatalogEntryText(entry), open);
        detail->setObjectName(QStringLiteral("catalog-entry-%1-detail").arg(index));
        detail->setProperty("textRole", QStringLiteral("secondary"));
        for (QLabel* label : {name, detail}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        inside->addLayout(texts, 1);
        connect(open, &QPushButton::clicked, this, [this, index] { startDetached(editEntry(index), this); });
        line->addWidget(open, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("catalog-delete-%1").arg(index));
        remove->setIcon(appIcon(QStringLiteral("delete"), colors::secondaryText));
        remove->setToolTip(QStringLiteral("Usuń z katalogu"));
        remove->setAccessibleName(QStringLiteral("Usuń z katalogu"));
        remove->setAutoRaise(true);
        remove->setMinimumSize(40, 40);
        remove->setEnabled(!saving);
        connect(remove, &QToolButton::clicked, m_state, [this, index] { m_state->remove(index); });
        line->addWidget(remove);
        m_rows->addWidget(row);
    }
}

QCoro::Task<void> ServiceCatalogDialog::editEntry(std::optional<qsizetype> index)
{
    // One entry is edited at a time, and none during a save, whose list should not change under
    // it.
    if (m_editing || m_state->saving())
        co_return;
    // A row's position may be outdated when its click arrives, so it is checked before at() is
    // used. No position means a new entry and passes.
    if (index && (*index < 0 || *index >= m_state->entries().size()))
        co_return;
    QPointer<ServiceCatalogDialog> self = this;
    m_editing = true;
    // The form is filled before the wait, from the entry itself or, for a new one, from the
    // settings taken when the catalogue was opened.
    ServiceEntryForm form =
        index ? ServiceEntryForm::forEntry(m_state->entries().at(*index)) : ServiceEntryForm::forNew(m_settings);
    QCoro::Task<std::optional<InvoiceLine>> editing = editServiceEntry(this, std::move(form));
    std::optional<InvoiceLine> entry = co_await std::move(editing);
    // The order of the two tests matters: isVisible() may be called only on a dialog that still
    // exists. An answer arriving after the catalogue was closed is dropped.
    if (!self || !isVisible())
        co_return;
    m_editing = false;
    // A dismissed entry dialog gives nothing and leaves the list unchanged. Otherwise put() gets
    // the same optional position, so an empty one marks a new entry. Nothing is stored until
    // save().
    if (entry)
        m_state->put(index, std::move(*entry));
}

QCoro::Task<void> ServiceCatalogDialog::save()
{
    // The dialog may be gone when the save ends, hence the guard. If saving fails, it stays open
    // with the working list for another try.
    QPointer<ServiceCatalogDialog> self = this;
    QCoro::Task<bool> saving = m_state->save();
    const bool saved = co_await std::move(saving);
    if (self && saved)
        accept();
}

QCoro::Task<void> openServiceCatalogDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                           std::function<void(const QString&)> showSnack)
{
    // Whether the catalogue was saved is worked out by the lambda but not passed on; the caller
    // only waits for the closing.
    QCoro::Task<bool> showing = dialogResult<bool>(
        QPointer<ServiceCatalogDialog>(new ServiceCatalogDialog(register_, std::move(showSnack), parent)),
        [](ServiceCatalogDialog& dialog) { return dialog.result() == QDialog::Accepted; });
    co_await std::move(showing);
}

} // namespace tinctoria
