#pragma once

#include <QWidget>

namespace tinctoria {

class AppStore;
class MainApp;
class UpdateChecker;

// The root of the application's views, alive for the whole run: it shows the root application view and is where
// the work that must live as long as the application is held. With an update checker, the update banner and the
// automatic checks sit above every root screen.
class RootHost : public QWidget {
    Q_OBJECT
public:
    RootHost(AppStore& store, MainApp* mainApp, QWidget* parent = nullptr, UpdateChecker* updates = nullptr);

    AppStore& store() const noexcept { return m_store; }
    MainApp* mainApp() const noexcept { return m_mainApp; }

private:
    AppStore& m_store;
    MainApp* m_mainApp;
};

} // namespace tinctoria
