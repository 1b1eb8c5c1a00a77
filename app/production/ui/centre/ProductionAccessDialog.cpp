/*
 * Loads the members and their grants, then lists them with a combo box each that saves on choice.
 * A row's index in m_rows ties together its grid line, its combo box and changeMemberAccess, so
 * the order of the rows must stay fixed while the dialog lives. A save may outlast the dialog or
 * the page, so its outcome is reported through guarded pointers.
 */
#include "production/ui/centre/ProductionAccessDialog.h"

#include "base/StartDetached.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int accessDialogWidth = 520;

} // namespace

ProductionAccessDialog::ProductionAccessDialog(ProductionStore& store, QList<ProductionAccessRow> rows, QWidget* page)
    : QDialog(page ? page->window() : nullptr)
    , m_store(store)
    , m_rows(std::move(rows))
    , m_page(page)
{
    setObjectName(QStringLiteral("production-access-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Dostęp do Centrum produkcji"), accessDialogWidth);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* name = new QLabel(m_rows[i].name, frame->body());
        name->setWordWrap(true);
        grid->addWidget(name, i, 0);
        auto* level = new QComboBox(frame->body());
        level->setObjectName(QStringLiteral("access-level-") + m_rows[i].userId);
        // The name label is not linked to the combo box, so the box carries the member's name for
        // screen readers itself.
        level->setAccessibleName(m_rows[i].name);
        // Items follow the order of productionAccessLevels(), so an item's index is also its index
        // in that list. The initial selection and the handler below both rely on this.
        for (const ProductionAccessLevel option : productionAccessLevels())
            level->addItem(productionAccessLevelLabel(option), productionAccessLevelName(option));
        level->setCurrentIndex(int(productionAccessLevels().indexOf(m_rows[i].level)));
        // activated is emitted only for a user's choice, so setting the initial index above does
        // not start a save.
        connect(level, &QComboBox::activated, this, [this, i](int chosen) {
            startDetached(changeMemberAccess(i, productionAccessLevels().value(chosen)), this);
        });
        grid->addWidget(level, i, 1);
    }
    frame->bodyLayout()->addLayout(grid);
    frame->addClose(QStringLiteral("access-close"));
}

QCoro::Task<void> ProductionAccessDialog::changeMemberAccess(int row, ProductionAccessLevel level)
{
    if (row < 0 || row >= m_rows.size())
        co_return;
    QPointer<QWidget> page = m_page;
    QPointer<ProductionAccessDialog> self(this);
    // Copied before the wait: the dialog may be deleted during it, so only local values are used
    // afterwards.
    const QString userId = m_rows[row].userId;
    // Recorded before the save and kept if it fails, so rows() agrees with what the combo box
    // shows.
    m_rows[row].level = level;
    bool saved = true;
    try {
        // The level becomes two flags: none gives false and false, edit gives true and true, and a
        // level that is neither gives true and false.
        QCoro::Task<void> saving =
            m_store.setMemberAccess(userId, level != ProductionAccessLevel::none, level == ProductionAccessLevel::edit);
        co_await std::move(saving);
    } catch (...) {
        // The exception stops here and becomes the error message, so the detached task itself does
        // not fail.
        saved = false;
    }
    // The message goes to the page, or to the dialog if the page is gone; with both gone it is
    // dropped.
    QWidget* anchor = page ? page.data() : self.data();
    if (anchor)
        showSnackBar(anchor,
                     saved ? QStringLiteral("Uprawnienie zapisane.")
                           : QStringLiteral("Nie udało się zapisać uprawnienia."),
                     !saved);
}

QCoro::Task<void> showAccessDialog(QWidget* page, AppStore& store)
{
    QPointer<QWidget> shown(page);
    // The grants are requested only after the members have arrived, and an exception from either
    // load leaves before a dialog is made.
    QCoro::Task<QList<Json>> loadingMembers = store.listCompanyMembersForManagement();
    const QList<Json> members = co_await std::move(loadingMembers);
    QCoro::Task<QList<Json>> loadingRows = store.productionWorkspace().loadAccessRows();
    const QList<Json> granted = co_await std::move(loadingRows);
    // The page may have closed during the two loads, and then there is nothing to open the dialog
    // over.
    if (!shown)
        co_return;
    auto* dialog =
        new ProductionAccessDialog(store.productionWorkspace(), productionAccessRows(members, granted), shown);
    // Nothing here keeps the pointer after open() returns, so the dialog deletes itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tinctoria
