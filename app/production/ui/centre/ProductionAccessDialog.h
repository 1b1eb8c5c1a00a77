#pragma once
// "Dostęp do Centrum produkcji": for each member but the owner, whether they may not see, may view, or may view
// and edit the production centre. A choice is saved at once.

#include "production/centre/ProductionAccessRows.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

namespace tinctoria {

class AppStore;
class ProductionStore;

class ProductionAccessDialog : public QDialog {
    Q_OBJECT
public:
    // `page` shows the outcome of each change.
    ProductionAccessDialog(ProductionStore& store, QList<ProductionAccessRow> rows, QWidget* page);

    const QList<ProductionAccessRow>& rows() const noexcept { return m_rows; }

    // Saves the member's level and says how it went; the level chosen stays shown either way.
    QCoro::Task<void> changeMemberAccess(int row, ProductionAccessLevel level);

private:
    ProductionStore& m_store;
    QList<ProductionAccessRow> m_rows;
    QPointer<QWidget> m_page;
};

// Loads the members and the granted rows, then shows the dialog (and returns; the dialog saves by itself). A failed
// load opens nothing and fails.
QCoro::Task<void> showAccessDialog(QWidget* page, AppStore& store);

} // namespace tinctoria
