#pragma once

#include "base/Json.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DialogFrame;
class InvoiceRegisterStateBase;
class ServiceCatalogState;

// "Katalog usług i cen": the workshop's services with their PLN prices, searched by name, edited entry by entry
// and stored together by "Zapisz katalog". Rows are "catalog-entry-<position>", their delete buttons
// "catalog-delete-<position>" (positions in the working list).
class ServiceCatalogDialog : public QDialog {
    Q_OBJECT
public:
    ServiceCatalogDialog(InvoiceRegisterStateBase& register_, std::function<void(const QString&)> showSnack,
                         QWidget* parent = nullptr);

    ServiceCatalogState& state() const { return *m_state; }

    void reject() override;

private:
    void render();
    void renderRows();
    // Opens the entry dialog for the entry at the position, or for a new one, and puts what it gives back.
    QCoro::Task<void> editEntry(std::optional<qsizetype> index);
    QCoro::Task<void> save();

    ServiceCatalogState* m_state;
    Json m_settings;
    DialogFrame* m_frame;
    QLineEdit* m_search;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QPushButton* m_add;
    QPushButton* m_cancel;
    QPushButton* m_save;
    bool m_editing = false;
    bool m_rowsPending = false;
};

// Shows the catalogue of the register's held settings over `parent` and completes when it has closed.
QCoro::Task<void> openServiceCatalogDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                           std::function<void(const QString&)> showSnack);

} // namespace tinctoria
