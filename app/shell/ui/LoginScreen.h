#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;
class FormField;

// The home of the application while nobody is signed in: one card for two roles with two modes each (worker
// sign-in with code and PIN, worker code activation, owner sign-in, owner sign-up). It never navigates: the router
// replaces it once a session exists. The fields keep what the user typed through every store notification.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { WorkerSignIn, WorkerActivation, OwnerSignIn, OwnerSignUp };

    explicit LoginScreen(AppStore& store, QWidget* parent = nullptr);

    Mode mode() const;
    bool ownerMode() const noexcept { return m_ownerMode; }

private:
    void chooseRole(bool owner);
    void toggleMode();
    void submit();
    void openTerms();
    void openPrivacy();
    bool consentsNeeded() const;
    // The parts that follow the role and mode.
    void applyMode();
    // The parts that follow the store (busy, error, notice) and the consents.
    void render();

    AppStore& m_store;
    bool m_ownerMode = false;
    bool m_ownerSignUp = false;
    bool m_workerActivation = false;

    QButtonGroup* m_roles;
    QPushButton* m_workerRole;
    QPushButton* m_ownerRole;
    QLabel* m_title;
    QLabel* m_hint;
    FormField* m_code;
    FormField* m_name;
    FormField* m_pin;
    FormField* m_email;
    FormField* m_password;
    QWidget* m_remember;
    QCheckBox* m_rememberBox;
    QWidget* m_consents;
    QCheckBox* m_terms;
    QCheckBox* m_privacy;
    QWidget* m_news;
    QCheckBox* m_newsBox;
    QLabel* m_error;
    QLabel* m_notice;
    QPushButton* m_submit;
    QPushButton* m_modeLink;
};

} // namespace tinctoria
