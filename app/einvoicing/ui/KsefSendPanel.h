#pragma once

#include "einvoicing/KsefSendPanelState.h"
#include "shell/ui/OverlayPage.h"

#include <QCoroTask>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class WrappingCheckBox;

// "Faktura · KSeF produkcyjny": the production KSeF state of one sales document, the preview and confirmed send,
// and the saving of its acceptance receipt and filed XML. It reads the document's state as it opens.
class KsefSendPanel : public OverlayPage {
    Q_OBJECT
public:
    KsefSendPanel(BackendClient& backend, QString companyId, QString functionAddress, Invoice document,
                  KsefSendPanelServices services, QWidget* window);
    ~KsefSendPanel() override;

    KsefSendPanelState& state() const { return *m_state; }

private:
    void render();

    KsefSendPanelState* m_state;
    QLabel* m_stateLine;
    QLabel* m_ksefNumber;
    QLabel* m_detail;
    QLabel* m_lockNote;
    QPushButton* m_refresh;
    QPushButton* m_preview;
    QPushButton* m_saveUpo;
    QPushButton* m_saveXml;
    QFrame* m_card;
    QLabel* m_previewNumber;
    QLabel* m_previewNip;
    QLabel* m_previewGross;
    WrappingCheckBox* m_confirm;
    QPushButton* m_send;
    QProgressBar* m_progress;
    QLabel* m_error;
    QLabel* m_message;
};

// Shows the panel over the window of `context` and completes when it has been closed.
QCoro::Task<void> openKsefSendPanel(QWidget* context, BackendClient& backend, QString companyId, Invoice document,
                                    QString functionAddress, KsefSendPanelServices services);

} // namespace tinctoria
