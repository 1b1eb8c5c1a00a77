#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace tinctoria {

class InvoiceRegisterState;

// The register header's menus of sales-invoice tools: "Narzędzia fakturowania", "Ustawienia i narzędzia" and
// "Biuro faktur" (a row of its entries' buttons on the desk, a popup button on the narrow list). Each layout's header
// places its own three buttons and calls render() when the register changes; the
// menus are built again each time one opens, so they always read the register as it is. Entries carry the object
// names "invoice-tool-<key>", "invoice-setting-<key>" and "office-<key>".
class RegisterToolMenus : public QObject {
    Q_OBJECT
public:
    RegisterToolMenus(InvoiceRegisterState& state, QWidget* screen, bool wide);

    QToolButton* toolsButton() const { return m_tools; }
    QToolButton* settingsButton() const { return m_settings; }
    // "Biuro faktur": its popup button on the narrow list, its row of buttons on the desk.
    QWidget* officeWidget() const { return m_officeWidget; }

    // Shown while the register holds its company's store; usable while it is idle.
    void render();

    // The entries' work, each waiting for its dialog to close.
    QCoro::Task<void> runToolKey(QString key);
    QCoro::Task<void> runSettingsKey(QString key);
    QCoro::Task<void> runOfficeKey(QString key);

private:
    void fillToolsMenu();
    void fillSettingsMenu();
    void fillOfficeMenu();
    QCoro::Task<void> chooseLogo();
    QCoro::Task<void> runAccountantPackage();
    QCoro::Task<void> openToolsDialog();
    // The owner's production connection of the current company, as a page over the register.
    QCoro::Task<void> openKsefConnection();
    // "Podgląd faktury zakupowej XML": the owner reads a received invoice chosen as a file, without KSeF.
    QCoro::Task<void> previewPurchaseXml();
    // "Widok księgowości": the documents of the companies this member serves as accountant, without sign-out.
    QCoro::Task<void> showAccountantView();
    qsizetype dueRecurring() const;

    InvoiceRegisterState& m_state;
    QWidget* m_screen;
    QToolButton* m_tools;
    QToolButton* m_settings;
    QToolButton* m_office = nullptr;
    QWidget* m_officeRow = nullptr;
    QList<QPushButton*> m_officeButtons;
    QWidget* m_officeWidget = nullptr;
};

} // namespace tinctoria
