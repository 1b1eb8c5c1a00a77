#pragma once

#include "purchases/PurchaseInvoiceMark.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

// "Porównaj oznaczenia": the device's own mark of a document beside the server's version, and the choice between
// them. Follows the central store while open: without access it only says so and offers no choice.
class PurchaseMarksConflictDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseMarksConflictDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                                const QString& invoiceNumber, const PurchaseInvoiceMark& device,
                                const PurchaseInvoiceMarkRecord& server);

    // The comparison as one text: the invoice number, then "Na tym urządzeniu:" and "Na serwerze:" with the
    // status, "Nowa" or "Otwarta" and the note (or "Bez notatki") of each.
    static QString comparisonText(const QString& invoiceNumber, const PurchaseInvoiceMark& device,
                                  const PurchaseInvoiceMark& server);
    // True: the server's version; false: the device's; none: no answer.
    std::optional<bool> answer() const noexcept { return m_answer; }

private:
    void render();

    std::function<bool()> m_hasAccess;
    DialogFrame* m_frame;
    QLabel* m_text;
    QList<QPushButton*> m_buttons;
    std::optional<bool> m_answer;
};

// Opens the dialog and gives its answer once it has closed.
QCoro::Task<std::optional<bool>> askPurchaseMarksConflict(QWidget* parent, AppStore* store,
                                                          std::function<bool()> hasAccess, QString invoiceNumber,
                                                          PurchaseInvoiceMark device, PurchaseInvoiceMarkRecord server);

} // namespace tinctoria
