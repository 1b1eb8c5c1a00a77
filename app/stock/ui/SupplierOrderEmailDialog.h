#pragma once
// "Zamówienie przez e-mail": the prepared order to a paint supplier, checked by the user and handed to the mail
// program or copied. The purchase orders are stored once, by the `beforeSend` step, before the message leaves.

#include "orders/CustomerContact.h"
#include "purchasing/PurchaseOrderSaving.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class DialogFrame;

class SupplierOrderEmailDialog : public QDialog {
    Q_OBJECT
public:
    SupplierOrderEmailDialog(const QString& address, const QString& subject, const QString& body,
                             BeforeSendStep beforeSend, UrlOpener openUrl, QWidget* parent = nullptr);

    bool busy() const noexcept { return m_busy; }
    bool draftsSaved() const noexcept { return m_draftsSaved; }
    const std::optional<QString>& resultText() const noexcept { return m_resultText; }
    // "Kopiuj wiadomość" (false) or "Otwórz pocztę" (true); a second press while one runs is ignored.
    QCoro::Task<void> deliver(bool openMail);
    // Ignored while the drafts are being stored.
    void reject() override;

private:
    void render();

    BeforeSendStep m_beforeSend;
    UrlOpener m_openUrl;
    DialogFrame* m_frame;
    QLineEdit* m_address;
    QLabel* m_addressError;
    QLineEdit* m_subject;
    QLabel* m_subjectError;
    QPlainTextEdit* m_body;
    QLabel* m_bodyError;
    QLabel* m_result;
    QPushButton* m_close;
    QPushButton* m_copy;
    QPushButton* m_open;
    bool m_busy = false;
    bool m_draftsSaved = false;
    bool m_showErrors = false;
    std::optional<QString> m_resultText;
};

// Opens the dialog over the page and completes when it has been closed.
QCoro::Task<void> showSupplierOrderEmailDialog(QWidget* page, QString body, QString address, BeforeSendStep beforeSend,
                                               QString subject, UrlOpener openUrl);

} // namespace tinctoria
