#pragma once

#include "account/MemberAccess.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QCheckBox;
class QComboBox;

namespace tinctoria {

// A member's role and seven rights. Without a row it sets up a new invitation ("Dostęp nowego pracownika", confirm
// "Utwórz zaproszenie"); with one it edits that member ("Uprawnienia pracownika", "Zapisz"). Accepted means the
// choice() is what was chosen.
class MemberAccessDialog : public QDialog {
    Q_OBJECT
public:
    explicit MemberAccessDialog(const std::optional<Json>& memberRow, QWidget* parent = nullptr);

    const AccessChoice& choice() const noexcept { return m_choice; }

private:
    void render();

    AccessChoice m_choice;
    QComboBox* m_profile = nullptr;
    QMap<MemberFlag, QCheckBox*> m_switches;
};

} // namespace tinctoria
