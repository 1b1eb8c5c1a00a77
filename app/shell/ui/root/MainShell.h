#pragma once

#include <QWidget>

class QPushButton;

namespace tinctoria {

class AppStore;
class PageLayout;

// The home of a signed-in member whose workshop is known.
class MainShell : public QWidget {
    Q_OBJECT
public:
    explicit MainShell(AppStore& store, QWidget* parent = nullptr);

private:
    void render();
    void signOut();

    AppStore& m_store;
    PageLayout* m_page;
    QPushButton* m_signOut;
};

} // namespace tinctoria
