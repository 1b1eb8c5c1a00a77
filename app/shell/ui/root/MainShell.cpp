/*
 * Shows a single page with a placeholder body and a sign-out button, titled with the company name
 * held by the store. The constructor renders once and every later change signal of the store
 * renders again, so the title follows the data. Signing out runs detached from this widget, and a
 * failure comes back as a snack bar.
 */
#include "shell/ui/root/MainShell.h"

#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

MainShell::MainShell(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("main-shell"));
    m_signOut = new QPushButton(appIcon(QStringLiteral("logout"), Qt::white), QStringLiteral("Wyloguj"));
    m_signOut->setObjectName(QStringLiteral("main-shell-sign-out"));
    m_signOut->setProperty("variant", QStringLiteral("filled"));
    connect(m_signOut, &QPushButton::clicked, this, &MainShell::signOut);
    m_page = new PageLayout(
        QString(), QString(),
        new EmptyStateView(QStringLiteral("inbox"), QStringLiteral("Ta część programu jest w przygotowaniu.")),
        m_signOut, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // Connected after m_page is set, because render() writes to it; the direct call covers data
    // the store held before the connection.
    connect(&m_store, &AppStore::changed, this, &MainShell::render);
    render();
}

void MainShell::render() { m_page->setTitle(m_store.data().companyName.value_or(QStringLiteral("Lakiernia"))); }

void MainShell::signOut()
{
    // The shell may be destroyed while the sign-out is still running; the guarded pointer then
    // reads null and the callback does nothing.
    QPointer<MainShell> self(this);
    startDetached(m_store.signOut(), &m_store, [self](std::exception_ptr failure) {
        if (self)
            showSnackBar(self, actionErrorMessage(failure));
    });
}

} // namespace tinctoria
