#pragma once

#include "purchases/PurchaseInvoiceMark.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

// "Własne oznaczenie faktury": the status, the "new" flag and the note of one received invoice. Follows the central
// store while open: without access it only says so, with "Zamknij".
class PurchaseMarkDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseMarkDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                       const PurchaseInvoiceMark& mark);

    // The edited mark, its note trimmed; none unless "Zapisz oznaczenie" closed the dialog.
    const std::optional<PurchaseInvoiceMark>& result() const noexcept { return m_result; }

private:
    void render();

    std::function<bool()> m_hasAccess;
    DialogFrame* m_frame;
    QWidget* m_form;
    QLabel* m_denied;
    QComboBox* m_status;
    QCheckBox* m_new;
    QPlainTextEdit* m_note;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QPushButton* m_close;
    std::optional<PurchaseInvoiceMark> m_result;
};

// Opens the dialog and gives the mark to store, or none.
QCoro::Task<std::optional<PurchaseInvoiceMark>>
editPurchaseMark(QWidget* parent, AppStore* store, std::function<bool()> hasAccess, PurchaseInvoiceMark mark);

} // namespace tinctoria
