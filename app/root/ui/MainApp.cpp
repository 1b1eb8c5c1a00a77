/*
 * Swaps the top-level screen inside one layout. The constructor and the AppStore::changed signal
 * call route(), which asks rootRouter() for the wanted screen; if that differs from the current
 * one, or the current widget is gone, the old screen is retired and build() makes the next.
 */
#include "root/ui/MainApp.h"

#include "documents/pdf/InvoicePdf.h"
#include "register/ui/AccountantPortalScreen.h"
#include "root/ui/MainShell.h"
#include "shell/ui/CompanySetupScreen.h"
#include "shell/ui/LoginScreen.h"
#include "shell/ui/StaffDetachedScreen.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

#include <functional>

namespace tinctoria {

namespace {

// A plain function rather than a capturing lambda: the task keeps its own copy of the pointer, whatever happens to
// the screen that started it.
QCoro::Task<void> signOutOf(QPointer<AppStore> store)
{
    // Tested when the task begins to run: a store already destroyed by then makes signing out a
    // no-op.
    if (!store)
        co_return;
    QCoro::Task<void> signedOut = store->signOut();
    co_await std::move(signedOut);
}

} // namespace

MainApp::MainApp(AppStore& store, QWidget* parent, ShellServices services)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("main-app"));
    setWindowTitle(QStringLiteral("Tinctoria"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_store, &AppStore::changed, this, &MainApp::route);
    route();
}

void MainApp::route()
{
    const RootScreen next = rootRouter(m_store);
    // On the first call m_current is empty and cannot equal next, so a screen is built. The
    // QPointer test covers a screen that was deleted elsewhere.
    if (m_current == next && m_screen)
        return;
    // deleteLater() keeps the old screen alive until control is back in the event loop, so a
    // handler of that screen which led here can still return.
    if (m_screen) {
        m_layout->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_current = next;
    m_screen = build(next);
    m_layout->addWidget(m_screen);
    m_screen->show();
}

QWidget* MainApp::build(RootScreen screen)
{
    switch (screen) {
    case RootScreen::Login:
        return new LoginScreen(m_store, this);
    case RootScreen::AccountantPortal:
        return new AccountantPortalScreen(m_store.backend(), m_store.data().accountantCompanies,
                                          std::bind(&signOutOf, QPointer<AppStore>(&m_store)),
                                          AccountantPortalServices{m_services.fileDialogs, &buildInvoicePdf}, this);
    case RootScreen::StaffDetached:
        return new StaffDetachedScreen(m_store, this);
    case RootScreen::CompanySetup:
        return new CompanySetupScreen(m_store, this);
    case RootScreen::MainShell:
        return new MainShell(m_store, this, m_services);
    }
    return nullptr;
}

} // namespace tinctoria
