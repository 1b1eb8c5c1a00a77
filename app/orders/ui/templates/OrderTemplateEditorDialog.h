#pragma once

#include "orders/OrderTemplateEditorForm.h"
#include "records/OrderTemplate.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;

// "Szablon zlecenia": the owner's editor of one template (or of a new one, or of the own copy of an example). It
// saves and archives through the store and stays open with everything typed when that fails.
class OrderTemplateEditorDialog : public QDialog {
    Q_OBJECT
public:
    OrderTemplateEditorDialog(AppStore& store, std::optional<OrderTemplate> orderTemplate, QWidget* parent = nullptr);

    const OrderTemplateEditorForm& form() const noexcept { return m_form; }
    bool saving() const noexcept { return m_saving; }

    void reject() override;

private:
    struct RowWidgets {
        QWidget* box = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* quantity = nullptr;
        QLineEdit* area = nullptr;
        QToolButton* remove = nullptr;
    };

    QCheckBox* addSwitch(QVBoxLayout* column, const QString& name, const QString& text,
                         bool OrderTemplateEditorForm::*flag);
    QComboBox* addBilling(QVBoxLayout* column, const QString& name, const QString& service, const QStringList& modes,
                          QString OrderTemplateEditorForm::*mode);
    void addRowWidgets(const TemplateItemFields& fields);
    void removeRowWidgets(QWidget* box);
    void render();
    QCoro::Task<void> save();
    QCoro::Task<void> archive();
    void finishAction(const std::optional<QString>& failure);

    AppStore& m_store;
    std::optional<OrderTemplate> m_given;
    OrderTemplateEditorForm m_form;
    bool m_saving = false;
    std::optional<QString> m_error;

    QLineEdit* m_name = nullptr;
    QCheckBox* m_wheels = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QList<RowWidgets> m_rowWidgets;
    QPushButton* m_addRow = nullptr;
    QCheckBox* m_stripping = nullptr;
    QCheckBox* m_cnc = nullptr;
    QCheckBox* m_sandblasting = nullptr;
    QCheckBox* m_preparation = nullptr;
    QCheckBox* m_primer = nullptr;
    QCheckBox* m_topcoat = nullptr;
    QCheckBox* m_clearcoat = nullptr;
    QComboBox* m_paintingBilling = nullptr;
    QComboBox* m_primerBilling = nullptr;
    QComboBox* m_clearcoatBilling = nullptr;
    QComboBox* m_sandblastingBilling = nullptr;
    QComboBox* m_preparationBilling = nullptr;
    QLineEdit* m_dueDays = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

// Opens the editor above `context` for a template, an example to copy, or none for a new template; completes when
// it closes.
QCoro::Task<void> openTemplateEditor(QWidget* context, AppStore& store, std::optional<OrderTemplate> orderTemplate);

} // namespace tinctoria
