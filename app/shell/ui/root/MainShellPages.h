#pragma once

#include "store/MenuPageTable.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tinctoria {

class AppStore;

// What a page of the main shell is given when the shell builds it.
struct MenuPageContext {
    AppStore& store;
    // Every way to another page goes through the shell's openMenuPage.
    std::function<void(int)> openPage;
};

using MenuPageFactory = QWidget* (*)(const MenuPage& page, const MenuPageContext& context);

// The one table from main-menu page id to the function that builds the page: each screen registers itself here.
// A page without a screen of its own shows its label and that this part of the program is being prepared.
QWidget* createMenuPage(const MenuPage& page, const MenuPageContext& context);
// The pages still shown as being prepared.
QList<int> placeholderMenuPages();

inline const QString pageInPreparationText = QStringLiteral("Ta część programu jest w przygotowaniu.");

} // namespace tinctoria
