#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tinctoria {

class AppStore;

// What a page of the main shell may need besides the store when the shell builds it.
struct MenuPageContext {
    // The page's label as the menu shows it.
    QString label;
    // Every way to another page goes through the shell's openMenuPage.
    std::function<void(int)> openPage;
};

// Builds one page of the main shell; the shell owns the widget and deletes it when another page is chosen.
using MenuPageFactory = QWidget* (*)(AppStore& store, const MenuPageContext& context);

// The factory of a screen that needs nothing but the store: `{2, &storePage<CustomersScreen>}`. A screen that needs
// more takes a lambda without captures in its row, e.g. `[](AppStore& s, const MenuPageContext& c) -> QWidget* {
// return new HomeDashboard(s, c.openPage); }`.
template<class Screen>
QWidget* storePage(AppStore& store, const MenuPageContext&)
{
    return new Screen(store);
}

// The factory of a page whose screen is not built yet: its label and that this part of the program is being
// prepared.
QWidget* pageInPreparation(AppStore& store, const MenuPageContext& context);

// The factory the shell uses for a page id; pages without an entry are shown as being prepared.
MenuPageFactory menuPageFactory(int pageId);
QWidget* createMenuPage(int pageId, AppStore& store, const MenuPageContext& context);
// The pages still shown as being prepared, in menu order.
QList<int> placeholderMenuPages();

inline const QString pageInPreparationText = QStringLiteral("Ta część programu jest w przygotowaniu.");

} // namespace tinctoria
