#pragma once
// "Zasady wydania zlecenia": the owner's choice of what must be done before an order may be released. The rules are
// the workshop's; the device checks two of them and the server all three.

#include "records/OrderReleaseRequirements.h"

#include <QCoroTask>
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

class ReleaseRulesSheet : public QDialog {
    Q_OBJECT
public:
    explicit ReleaseRulesSheet(AppStore& store, QWidget* parent = nullptr);

    bool saving() const noexcept { return m_saving; }
    void reject() override;
    // "Zapisz zasady".
    QCoro::Task<void> save();

private:
    void setSaving(bool saving);

    AppStore& m_store;
    bool m_saving = false;
    DialogFrame* m_frame;
    QCheckBox* m_quality;
    QCheckBox* m_photo;
    QCheckBox* m_measurement;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the sheet over `parent` and completes when it closed.
QCoro::Task<void> showReleaseRulesSheet(QWidget* parent, AppStore& store);

} // namespace tinctoria
