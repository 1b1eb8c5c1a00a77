#pragma once
// "Nowy dostawca" / "Edytuj dostawcę" of the suppliers directory. The dialog only checks the name; the save happens
// after it has closed confirmed (openWorkshopSupplierEditor).

#include "records/WorkshopSupplier.h"
#include "stock/WorkshopSupplierForm.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tinctoria {

class AppStore;

class WorkshopSupplierEditor : public QDialog {
    Q_OBJECT
public:
    explicit WorkshopSupplierEditor(const std::optional<WorkshopSupplier>& supplier, QWidget* parent = nullptr);

    WorkshopSupplierFields fields() const;
    // The name's error text; empty while there is none.
    QString nameError() const;

    // "Zapisz": closes confirmed, or shows "Wpisz nazwę firmy." under the name and stays open.
    void confirm();

private:
    QLineEdit* m_name;
    QLabel* m_nameError;
    QComboBox* m_category;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QLineEdit* m_website;
    QLineEdit* m_taxId;
    QLineEdit* m_address;
    QPlainTextEdit* m_notes;
    QCheckBox* m_preferred;
};

// Opens the editor for a new firm (none) or the given one; when it closed confirmed, saves the firm through the
// store and tells the outcome at the bottom of the page ("Dostawca został zapisany." or the store's message).
QCoro::Task<void> openWorkshopSupplierEditor(QWidget* page, AppStore& store, std::optional<WorkshopSupplier> supplier);

} // namespace tinctoria
