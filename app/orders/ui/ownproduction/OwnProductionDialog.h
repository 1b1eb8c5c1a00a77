#pragma once

#include "orders/OwnProductionForm.h"

#include <QCoroTask>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Nowa produkcja własna": an internal job of the workshop in one short form, saved as an own-production order
// through the store's order creation. Stays open with everything typed when the save fails.
class OwnProductionDialog : public QDialog {
    Q_OBJECT
public:
    explicit OwnProductionDialog(AppStore& store, QWidget* parent = nullptr);

    const OwnProductionForm& form() const noexcept { return m_form; }
    bool saving() const noexcept { return m_saving; }
    bool saved() const noexcept { return m_saved; }

    void reject() override;

    // "Dodaj produkcję": checks the form, then numbers and creates the order.
    QCoro::Task<void> saveOwnProductionOrder();

private:
    bool weightShown() const;
    void render();
    QCoro::Task<void> pickDueDay();

    AppStore& m_store;
    OwnProductionForm m_form;
    bool m_saving = false;
    bool m_saved = false;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_pieces = nullptr;
    QLineEdit* m_area = nullptr;
    QWidget* m_weightBlock = nullptr;
    QLineEdit* m_weight = nullptr;
    QLabel* m_weightError = nullptr;
    QComboBox* m_paint = nullptr;
    QPushButton* m_due = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

// Opens the own-production entry over the window of `context` when the member may edit orders and manage own
// production, and completes when it has closed; does nothing otherwise. After a save the notice appears on
// `context` while it is still shown.
QCoro::Task<void> showOwnProductionEntry(QWidget* context, AppStore& store);

} // namespace tinctoria
