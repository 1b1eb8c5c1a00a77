#pragma once

#include "account/AccountPageRules.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;
class AutoBackupController;
class CompanyLogoAvatar;
class UpdateChecker;
namespace engine {
class FileDialogs;
}

// What the account page needs beyond the store. Without a controller the backup card shows no state; without file
// dialogs the restore and the logo choice stay disabled; without an update checker the update row is left out, and
// without a way to send it "Test powiadomienia" too.
struct AccountPageServices {
    AutoBackupController* autoBackup = nullptr;
    engine::FileDialogs* fileDialogs = nullptr;
    UpdateChecker* updates = nullptr;
    std::function<QCoro::Task<void>()> testNotification;
};

// The "Konto" page of the main shell.
QWidget* createAccountPage(AppStore& store, QWidget* parent);
QWidget* createAccountPage(AppStore& store, QWidget* parent, AccountPageServices services);

// "Konto i synchronizacja": the workshop this device is connected to, its sync state, and every account-level action
// the member has. Holds no state of its own: every change of the store redraws it.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    AccountPage(AppStore& store, AccountPageServices services, QWidget* parent = nullptr);

    // The page's button of an action; none when this build does not offer it.
    QPushButton* actionButton(AccountAction action) const { return m_buttons.value(action); }

private:
    QWidget* buildCompanyCard();
    QWidget* buildLegalCard();
    void addActionButton(AccountAction action);
    void render();
    void trigger(AccountAction action);
    void startAccountDeletion();
    void signOut();

    AppStore& m_store;
    AccountPageServices m_services;
    CompanyLogoAvatar* m_avatar = nullptr;
    QLabel* m_companyTitle = nullptr;
    QLabel* m_companySubtitle = nullptr;
    QLabel* m_syncIcon = nullptr;
    QLabel* m_syncText = nullptr;
    QWidget* m_backupCard = nullptr;
    QWidget* m_backupPanel = nullptr;
    QCheckBox* m_notifications = nullptr;
    QMap<AccountAction, QPushButton*> m_buttons;
    QLabel* m_legalStatus = nullptr;
    QCheckBox* m_productNews = nullptr;
    QPushButton* m_acceptLegal = nullptr;
};

} // namespace tinctoria
