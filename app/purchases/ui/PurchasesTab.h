#pragma once
// The "Zakupy" workspace of the invoice register: prepares the received-invoice stores of the current company and
// shows the purchases screen over them, or why it cannot.

#include "base/Json.h"
#include "purchases/PurchaseFileServices.h"
#include "purchases/PurchasesState.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace tinctoria {

class AppStore;
class PurchasesScreen;
class PurchasesTabState;

class PurchasesTab : public QWidget {
    Q_OBJECT
public:
    // `invoiceSettings` is the register's invoice settings object ("sellerNip" is read); `openInvoiceSettings`
    // opens the register's invoice settings dialog; `files` serve the previews and exports of the screen.
    PurchasesTab(AppStore& store, Json invoiceSettings, std::function<void()> openInvoiceSettings,
                 PurchaseFileServices files = {}, QWidget* parent = nullptr);

    // "Zakupy" is (or stopped being) the register's current workspace.
    void setActive(bool active);
    // The register's settings as it holds them now; a preparation that failed on them starts again.
    void setInvoiceSettings(Json invoiceSettings);
    PurchasesTabState& state() const { return *m_state; }
    // The open dialog the screen's bank import uses, for this screen and those made later.
    void setFilePicker(PurchaseFilePicker pick);
    // The screen once a preparation succeeded, else none.
    PurchasesScreen* screen() const { return m_screen; }

private:
    void render();
    // "Połączenie KSeF": the e-invoicing connection screen of the company the tab was prepared for.
    void openConnection();

    AppStore& m_store;
    PurchasesTabState* m_state;
    PurchaseFileServices m_files;
    std::function<void()> m_openInvoiceSettings;
    bool m_active = true;
    QStackedLayout* m_pages;
    QWidget* m_preparing;
    QWidget* m_failed;
    QLabel* m_failure;
    PurchasesScreen* m_screen = nullptr;
    PurchaseFilePicker m_pickFile;
};

// What the register calls to host its "Zakupy" workspace: the tab for the current company, keyed by it (a change
// of company needs a new tab). The register owns the widget it gets.
QWidget* createPurchasesTab(AppStore& store, Json invoiceSettings, std::function<void()> openInvoiceSettings,
                            PurchaseFileServices files, QWidget* parent);
// Tells a tab made by createPurchasesTab whether "Zakupy" is the register's current workspace.
void setPurchasesTabActive(QWidget* tab, bool active);
// Hands a tab made by createPurchasesTab the register's settings after they were loaded again.
void setPurchasesTabSettings(QWidget* tab, Json invoiceSettings);
// Hands a tab made by createPurchasesTab the open dialog of the register.
void setPurchasesTabFilePicker(QWidget* tab, PurchaseFilePicker pick);

} // namespace tinctoria
