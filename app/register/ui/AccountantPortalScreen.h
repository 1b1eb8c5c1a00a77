#pragma once

#include "base/Json.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tinctoria {

class BackendClient;

// For a signed-in member without a workshop of their own who serves other workshops as their accountant: the
// workshops that gave access, and sign-out.
class AccountantPortalScreen : public QWidget {
    Q_OBJECT
public:
    AccountantPortalScreen(BackendClient& backend, QList<Json> companies, std::function<QCoro::Task<void>()> signOut,
                           QWidget* parent = nullptr);

private:
    void signOut();

    BackendClient& m_backend;
    std::function<QCoro::Task<void>()> m_signOut;
    QPushButton* m_signOutButton;
};

} // namespace tinctoria
