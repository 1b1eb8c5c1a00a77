/*
 * Builds a centred card whose one action signs the user out through the store. The button's
 * enabled state joins two sources in render(): the store's busy flag, read again at each changed
 * signal, and the local m_signingOut, which covers the sign-out started here. The failure callback
 * is the one place that clears the local flag, after which the button can be pressed again.
 */
#include "shell/ui/StaffDetachedScreen.h"

#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/CenteredCardPage.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

StaffDetachedScreen::StaffDetachedScreen(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("staff-detached-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new CenteredCardPage(460, this);
    outer->addWidget(page);
    QFrame* card = page->card();
    QVBoxLayout* layout = page->cardLayout();

    auto* icon = new QLabel(card);
    icon->setPixmap(iconPixmap(QStringLiteral("person-off"), colors::secondaryText, 64, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(QStringLiteral("Brak dostępu do lakierni"), card);
    heading->setObjectName(QStringLiteral("staff-detached-title"));
    heading->setProperty("textRole", QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* text = new QLabel(QStringLiteral("Konto pracownika nie jest już przypisane do lakierni. Skontaktuj się z "
                                           "właścicielem, aby otrzymać nowy kod."),
                            card);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);

    m_signOut = new QPushButton(appIcon(QStringLiteral("logout"), Qt::white), QStringLiteral("Wyloguj"), card);
    m_signOut->setObjectName(QStringLiteral("staff-detached-sign-out"));
    m_signOut->setProperty("variant", QStringLiteral("filled"));
    layout->addWidget(m_signOut);
    connect(m_signOut, &QPushButton::clicked, this, &StaffDetachedScreen::signOut);

    // Connected once m_signOut exists, since render() uses it; the direct call then sets the
    // button's state without waiting for a first signal.
    connect(&m_store, &AppStore::changed, this, &StaffDetachedScreen::render);
    render();
}

void StaffDetachedScreen::render() { m_signOut->setEnabled(!m_store.actionBusy() && !m_signingOut); }

void StaffDetachedScreen::signOut()
{
    // Set before the store is asked, so the button is already disabled when the sign-out starts,
    // whatever actionBusy() reports at that moment.
    m_signingOut = true;
    render();
    // The callback is given the store as its context, not this screen, so the screen may be gone
    // when it runs; the QPointer then reads null and no member is touched.
    QPointer<StaffDetachedScreen> self(this);
    startDetached(m_store.signOut(), &m_store, [self](std::exception_ptr failure) {
        // Still signed in: the screen stays and says why.
        if (!self)
            return;
        self->m_signingOut = false;
        self->render();
        showSnackBar(self, actionErrorMessage(failure));
    });
}

} // namespace tinctoria
