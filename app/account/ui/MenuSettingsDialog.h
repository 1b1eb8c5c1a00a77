#pragma once

#include "records/MenuPreferences.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Wygląd menu": which main-menu pages the whole team sees. Only the owner may change and save it; the edited value
// lives in the dialog until "Zapisz menu" goes through.
class MenuSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MenuSettingsDialog(AppStore& store, QWidget* parent = nullptr);

    const MenuPreferences& edited() const noexcept { return m_edited; }
    bool saving() const noexcept { return m_saving; }

    void reject() override;

private:
    bool mayEdit() const;
    void render();
    QCoro::Task<void> save();

    AppStore& m_store;
    MenuPreferences m_edited;
    bool m_saving = false;
    std::optional<QString> m_error;
    QHash<int, QCheckBox*> m_switches;
    QPushButton* m_reset = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace tinctoria
