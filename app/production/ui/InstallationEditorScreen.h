#pragma once

#include "production/InstallationEditorForm.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

// The installation editor: schedules an installation for an own-production order, or changes the date, crew, contact
// and status of one, and warns when the crew is already booked. It opens over the page that asked for it; going
// back with unsaved changes asks first.
class InstallationEditorScreen : public QDialog {
    Q_OBJECT
public:
    InstallationEditorScreen(AppStore& store, const std::optional<Order>& order, QWidget* parent = nullptr);

    const InstallationEditorForm& form() const { return m_form; }
    bool isChanged() const noexcept { return m_changed; }
    bool isSaving() const noexcept { return m_saving; }
    // The notice to show once the editor has closed after a save; empty when it closed without one.
    const QString& savedNotice() const noexcept { return m_notice; }

    // "Zapisz montaż".
    QCoro::Task<void> save();
    // "Początek" (true) or "Koniec" (false): a day, then a time.
    QCoro::Task<void> pickDateTime(bool isStart);
    // "Wybierz z kartoteki klientów".
    QCoro::Task<void> pickCustomer();

    // Going back (Escape, closing the window, "Wróć do listy"): asks first when something was changed.
    void reject() override;

private:
    QCoro::Task<void> leave();
    QCoro::Task<bool> confirmLeave();
    void chooseOrder(int index);
    void showForm();
    void readFields();
    bool checkFields();
    void renderTimes();
    void renderBusy();
    void markChanged();

    AppStore& m_store;
    std::optional<QString> m_companyAtOpening;
    bool m_orderFixed;
    QList<Order> m_orders;
    InstallationEditorForm m_form;
    bool m_saving = false;
    bool m_changed = false;
    bool m_leaveAllowed = false;
    bool m_showing = false;
    QString m_notice;

    DialogFrame* m_frame;
    QComboBox* m_order;
    QLabel* m_orderError;
    QPushButton* m_pickCustomer;
    QLineEdit* m_customer;
    QLabel* m_customerError;
    QPlainTextEdit* m_address;
    QLabel* m_addressError;
    QLineEdit* m_phone;
    QPushButton* m_start;
    QPushButton* m_end;
    QLineEdit* m_crew;
    QComboBox* m_status;
    QPlainTextEdit* m_notes;
    QPushButton* m_save;
    QProgressBar* m_spinner;
};

// Opens the editor over `page` for the order (none: the order is chosen in the editor) when the member may edit
// installations, and waits until it closes; a save's notice then shows on the page.
QCoro::Task<void> openInstallationEditor(QWidget* page, AppStore& store, std::optional<Order> order);

} // namespace tinctoria
