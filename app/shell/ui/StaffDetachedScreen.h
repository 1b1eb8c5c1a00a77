#pragma once

#include <QWidget>

class QPushButton;

namespace tinctoria {

class AppStore;

// For a signed-in worker whose account no longer belongs to a workshop: says so and offers only sign-out.
class StaffDetachedScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffDetachedScreen(AppStore& store, QWidget* parent = nullptr);

private:
    void render();
    void signOut();

    AppStore& m_store;
    QPushButton* m_signOut;
    bool m_signingOut = false;
};

} // namespace tinctoria
