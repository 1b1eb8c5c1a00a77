#pragma once

#include "root/ui/MainShellPages.h"
#include "shell/RootRouter.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tinctoria {

class AppStore;

// The root application view: decides on every store notification which of the five top-level screens the member
// sees. A screen whose choice has not changed is kept as it is, with whatever the user typed into it.
class MainApp : public QWidget {
    Q_OBJECT
public:
    explicit MainApp(AppStore& store, QWidget* parent = nullptr, ShellServices services = {});

    std::optional<RootScreen> currentScreen() const noexcept { return m_current; }
    QWidget* currentWidget() const { return m_screen; }

private:
    void route();
    QWidget* build(RootScreen screen);

    AppStore& m_store;
    ShellServices m_services;
    QVBoxLayout* m_layout;
    std::optional<RootScreen> m_current;
    QPointer<QWidget> m_screen;
};

} // namespace tinctoria
