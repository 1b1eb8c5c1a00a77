#pragma once
// "Dostawcy farb": the workshop's paint suppliers with adding, editing and deleting, rebuilt whenever the store
// changes.

#include "records/PaintSupplier.h"

#include <QCoroTask>
#include <QDialog>

class QVBoxLayout;

namespace tinctoria {

class AppStore;

class PaintSuppliersDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaintSuppliersDialog(AppStore& store, QWidget* parent = nullptr);

    // The row menu's choices: "edit" opens the editor, "delete" deletes at once (its failure stays in the store's
    // last error, nothing is shown).
    QCoro::Task<void> onSupplierOption(PaintSupplier supplier, QString value);

private:
    void render();

    AppStore& m_store;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QList<PaintSupplier> m_shown;
    bool m_rendered = false;
};

// Shows the dialog over the page and completes when it closes.
QCoro::Task<void> showPaintSuppliersDialog(QWidget* page, AppStore& store);

} // namespace tinctoria
