#pragma once

#include "orders/CustomerContact.h"
#include "records/Order.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

// "E-mail do klienta": a message about an order, prepared here and sent from the user's own mail program.
class OrderEmailDialog : public QDialog {
    Q_OBJECT
public:
    OrderEmailDialog(const Order& order, const QString& address, UrlOpener openUrl, QWidget* parent = nullptr);

    // The last status line; empty when none.
    QString status() const;

private:
    void render();
    bool validate();
    void openMail();
    void copyMessage();

    UrlOpener m_openUrl;
    QLineEdit* m_address;
    QLabel* m_addressError;
    QLineEdit* m_subject;
    QLabel* m_subjectError;
    QPlainTextEdit* m_body;
    QLabel* m_bodyError;
    QLabel* m_status;
    QPushButton* m_close;
    QPushButton* m_copy;
    QPushButton* m_open;
    bool m_busy = false;
    bool m_showErrors = false;
};

// Opens the dialog over `parent` (modal, deleted when closed).
void showOrderEmailDialog(QWidget* parent, const Order& order, const QString& address, UrlOpener openUrl);

} // namespace tinctoria
