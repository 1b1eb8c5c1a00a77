#pragma once

#include "einvoicing/KsefSession.h"
#include "einvoicing/KsefTokenField.h"
#include "shell/ui/OverlayPage.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class BackendClient;
class KsefConnectionState;
class WrappingCheckBox;

// "Połączenie produkcyjne KSeF": the owner pastes the company's production token once and the server checks and
// keeps it; the screen shows the saved connection and lets it be checked again. The token lives only in the masked
// field (which is also the state's token field) and in the one request that carries it.
class KsefConnectionScreen : public OverlayPage, public KsefTokenField {
    Q_OBJECT
public:
    KsefConnectionScreen(BackendClient& backend, QString companyId, QString companyName, QString connectAddress,
                         QWidget* window, KsefSessionSource sessions = {});
    ~KsefConnectionScreen() override;

    KsefConnectionState& state() const { return *m_state; }

    QString text() const override;
    void clear() override;

private:
    void render();

    KsefConnectionState* m_state;
    QLabel* m_nip;
    QLabel* m_heading;
    QLabel* m_lastLogin;
    QLabel* m_permissions;
    QLabel* m_tokenLabel;
    QLineEdit* m_token;
    WrappingCheckBox* m_confirm;
    QPushButton* m_connect;
    QPushButton* m_check;
    QPushButton* m_refresh;
    QProgressBar* m_progress;
    QLabel* m_error;
    QLabel* m_message;
    QLabel* m_mismatch;
};

// Shows the screen over the window of `context` and completes when it has been closed; the first settings are read
// at once.
QCoro::Task<void> openKsefConnectionScreen(QWidget* context, BackendClient& backend, QString companyId,
                                           QString companyName, QString connectAddress);

} // namespace tinctoria
