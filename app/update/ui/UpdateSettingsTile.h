#pragma once

#include <QPushButton>

namespace tinctoria {

class UpdateChecker;

// The settings row "Aktualizacje aplikacji": starts a forced check and opens the update dialog at once, so the
// dialog shows the check in progress.
class UpdateSettingsTile : public QPushButton {
    Q_OBJECT
public:
    explicit UpdateSettingsTile(UpdateChecker& checker, QWidget* parent = nullptr);

private:
    UpdateChecker& m_checker;
};

} // namespace tinctoria
