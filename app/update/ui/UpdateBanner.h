#pragma once

#include <QFrame>

class QLabel;

namespace tinctoria {

class UpdateChecker;

// The strip above the root screens that announces a newer release: "Aktualizuj" opens the update dialog,
// "Przypomnij później" hides it for 24 hours for this release.
class UpdateBanner : public QFrame {
    Q_OBJECT
public:
    explicit UpdateBanner(UpdateChecker& checker, QWidget* parent = nullptr);

private:
    void render();

    UpdateChecker& m_checker;
    QLabel* m_text;
};

} // namespace tinctoria
