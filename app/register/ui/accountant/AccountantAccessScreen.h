#pragma once

#include "register/accountant/AccountantAccessHost.h"
#include "register/accountant/AccountantAccessState.h"
#include "shell/ui/OverlayPage.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class BackendClient;

// "Dostęp dla księgowości": the owner grants an accountant's account read access to the issued sales invoices
// until a chosen day, extends it or revokes it, and sees every grant of the company. A full page over the window
// that opens it; the grants are read when it opens and after every change.
class AccountantAccessScreen : public OverlayPage, public AccountantAccessHost {
    Q_OBJECT
public:
    AccountantAccessScreen(BackendClient& backend, QString companyId, std::function<bool()> accessCheck,
                           QWidget* window);
    ~AccountantAccessScreen() override;

    AccountantAccessState& state() const { return *m_state; }

    QCoro::Task<bool> confirmAccessChange(QString title, QString content) override;
    QCoro::Task<std::optional<QDate>> pickUntilDay(QDate first, QDate initial, QDate last) override;

private:
    void render();
    void renderGrants();

    AccountantAccessState* m_state;
    QLabel* m_noAccess;
    QWidget* m_column;
    QLineEdit* m_email;
    QPushButton* m_untilDay;
    QPushButton* m_grant;
    QProgressBar* m_progress;
    QLabel* m_message;
    QWidget* m_grantsBox;
    QVBoxLayout* m_grantsLayout;
    QList<Json> m_shownGrants;
    bool m_grantsShown = false;
};

} // namespace tinctoria
