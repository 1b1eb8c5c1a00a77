#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tinctoria::engine {
class FileDialogs;
class LabelPrinter;
class Printing;
class Sharing;
class UrlLauncher;
} // namespace tinctoria::engine

namespace tinctoria {

class AutoBackupController;
class OrderListViewStore;
class UpdateChecker;

class AppStore;

// What a page may need beyond the store, made once at start-up: the device's automatic backups, the file dialogs
// and the update check. Any may be missing (tests, a host without the plug-in); the pages then leave out what needs
// it.
struct ShellServices {
    AutoBackupController* autoBackup = nullptr;
    engine::FileDialogs* fileDialogs = nullptr;
    UpdateChecker* updates = nullptr;
    // Shows the test notification of "Test powiadomienia".
    std::function<QCoro::Task<void>()> testNotification;
    // Links (phone, e-mail) and texts handed on to other programs; the order pages contact customers through them.
    engine::UrlLauncher* urlLauncher = nullptr;
    engine::Sharing* sharing = nullptr;
    // The system print dialog and the label printer, for order labels.
    engine::Printing* printing = nullptr;
    engine::LabelPrinter* labelPrinter = nullptr;
    // The one store of the order lists' saved views, shared by every order page of the process.
    std::shared_ptr<OrderListViewStore> orderListViews;
};

struct MenuPageContext {
    // The page's label as the menu shows it.
    QString label;
    // Every way to another page goes through the shell's openMenuPage.
    std::function<void(int)> openPage;
    ShellServices services;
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
