#pragma once
// "Nowy aplikator" / "Edytuj aplikator": an entry of the register typed by hand, with its service contact. "Zapisz"
// adds or updates it through the register's actions; the dialog closes only when that succeeded.

#include "production/ApplicatorRegister.h"
#include "records/Applicator.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

class ApplicatorEditorDialog : public QDialog {
    Q_OBJECT
public:
    ApplicatorEditorDialog(AppStore& store, std::optional<Applicator> applicator, QWidget* parent = nullptr);

    ApplicatorFormFields fields() const;
    // "Zapisz": nothing while the store is busy; a missing name or a refusal shows at the bottom and keeps the
    // dialog; otherwise the entry is added or updated and the dialog closes.
    QCoro::Task<void> save();

private:
    AppStore& m_store;
    std::optional<Applicator> m_applicator;
    // A new entry keeps one id for every try, so a save repeated after a failure writes the same row.
    QString m_newId;
    bool m_saving = false;
    QLineEdit* m_name;
    QLineEdit* m_model;
    QPlainTextEdit* m_notes;
    QLineEdit* m_contactName;
    QLineEdit* m_contactPhone;
    QPushButton* m_save;
};

// Opens the editor for a new entry (none) or the given one and completes when it closes.
QCoro::Task<void> showApplicatorForm(QWidget* page, AppStore& store, std::optional<Applicator> applicator);

} // namespace tinctoria
