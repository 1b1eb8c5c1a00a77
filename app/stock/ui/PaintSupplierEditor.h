#pragma once
// "Dodaj dostawcę" / "Edytuj dostawcę": a paint supplier with its logo, filled in by hand or from the company
// registry by NIP. The dialog only checks; the save happens after it has closed (openPaintSupplierEditor).

#include "records/PaintSupplier.h"
#include "stock/PaintSupplierForm.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

class PaintSupplierEditor : public QDialog {
    Q_OBJECT
public:
    PaintSupplierEditor(AppStore& store, std::optional<PaintSupplier> supplier, QWidget* parent = nullptr);

    PaintSupplierFields fields() const;
    bool lookupBusy() const noexcept { return m_lookupBusy; }
    QString message() const;

    // "Pobierz dane po NIP".
    QCoro::Task<void> lookUp();
    // "Zapisz": the checks, then the dialog closes confirming the save.
    void confirm();

private:
    void setMessage(const QString& text, bool success = false);
    void setLookupBusy(bool busy);

    AppStore& m_store;
    bool m_lookupBusy = false;
    QLineEdit* m_taxId;
    QPushButton* m_lookup;
    QLabel* m_message;
    QComboBox* m_logo;
    QLineEdit* m_name;
    QPlainTextEdit* m_address;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPlainTextEdit* m_notes;
    QPushButton* m_save;
};

// Opens the editor for a new supplier (none) or the given one; when it closed confirming, saves the supplier through
// the store and tells the outcome at the bottom of the page ("Dostawca został zapisany." or the store's message).
QCoro::Task<void> openPaintSupplierEditor(QWidget* page, AppStore& store, std::optional<PaintSupplier> supplier);

} // namespace tinctoria
