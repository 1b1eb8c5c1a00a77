#pragma once

#include "base/Json.h"
#include "register/accountant/AccountantPortalHost.h"
#include "register/accountant/AccountantPortalState.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class BackendClient;
namespace engine {
class FileDialogs;
}

// What the portal needs beyond the backend: the save dialog (without it nothing can be saved) and the builder of
// the documents' PDFs.
struct AccountantPortalServices {
    engine::FileDialogs* fileDialogs = nullptr;
    InvoicePdfBuilder invoicePdf;
};

// "Księgowość · tylko odczyt": for an accountant, the issued invoices of one workshop that gave access, read for a
// period page by page with their e-invoicing state, and the PDF of one of them saved. Shown by the root for a
// member without a workshop of their own, with "Wyloguj"; opened from the register's tools without it.
class AccountantPortalScreen : public QWidget, public AccountantPortalHost {
    Q_OBJECT
public:
    AccountantPortalScreen(BackendClient& backend, QList<Json> companies, std::function<QCoro::Task<void>()> signOut,
                           AccountantPortalServices services = {}, QWidget* parent = nullptr);
    ~AccountantPortalScreen() override;

    AccountantPortalState& state() const { return *m_state; }

    QCoro::Task<std::optional<DateRange>> pickPeriod(QDate first, DateRange initial, QDate last) override;
    QCoro::Task<std::optional<QString>> offerPdf(QByteArray pdf, QString suggestedName) override;

private:
    void render();
    void renderDocuments();
    void signOut();

    AccountantPortalState* m_state;
    AccountantPortalServices m_services;
    std::function<QCoro::Task<void>()> m_signOut;
    QPushButton* m_signOutButton = nullptr;
    QComboBox* m_company;
    QPushButton* m_period;
    QPushButton* m_refresh;
    QPushButton* m_more;
    QProgressBar* m_progress;
    QLabel* m_message;
    QLabel* m_empty;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QList<Json> m_shownDocuments;
};

} // namespace tinctoria
