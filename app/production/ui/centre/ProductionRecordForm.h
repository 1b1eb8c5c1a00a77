#pragma once
// The one form of all eight kinds of production records: one field per key of the record's data, converted and
// checked when saved, stored on the device as a change waiting for synchronisation.

#include "base/Json.h"
#include "production/centre/RecordFormDraft.h"
#include "production/ui/centre/CentreServices.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

class ProductionRecordForm : public QDialog {
    Q_OBJECT
public:
    // `page` shows the outcome of a save once the form has closed.
    ProductionRecordForm(AppStore& store, RecordFormDraft draft, ProductionCentreServices services, QWidget* page);

    const RecordFormDraft& draft() const noexcept { return m_draft; }
    // The texts of the fields as they stand, in field order.
    const QStringList& texts() const noexcept { return m_texts; }
    QString message() const;
    bool isSaving() const noexcept { return m_saving; }

    QCoro::Task<void> save();
    // The date picker, then the time picker; both chosen set the field.
    QCoro::Task<void> pickDateTime(int field);
    // A check's photo: picked, checked, uploaded to the production-quality bucket and named in the data, which holds
    // it once the form is saved.
    QCoro::Task<void> addPhoto();

private:
    QWidget* makeEditor(int field, QWidget* parent);
    void setMessage(const QString& text);
    void setSaving(bool saving);

    AppStore& m_store;
    RecordFormDraft m_draft;
    ProductionCentreServices m_services;
    QPointer<QWidget> m_page;
    QStringList m_texts;
    QList<QWidget*> m_editors;
    DialogFrame* m_frame;
    QPushButton* m_cancel;
    QPushButton* m_save;
    bool m_saving = false;
};

// Opens the form for a record of the kind (the given one, or a new one) with `prefill` laid over its data, and
// completes when it has closed. Nothing opens for a member who may not edit the centre.
QCoro::Task<void> openRecordForm(QWidget* page, AppStore& store, ProductionCentreServices services, QString kind,
                                 std::optional<ProductionRecord> record = std::nullopt, Json prefill = Json::object());

} // namespace tinctoria
