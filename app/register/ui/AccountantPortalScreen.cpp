#include "register/ui/AccountantPortalScreen.h"

#include "base/ActionErrorMessage.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/SnackBar.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QString member(const Json& row, const char* key)
{
    if (!row.is_object())
        return {};
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? json::qstr(it->get<std::string>()) : QString();
}

QWidget* companyCard(const Json& row, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("accountant-company"));
    makeRaisedCard(*card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(4);
    auto* name = new QLabel(member(row, "name"), card);
    name->setProperty("textRole", QStringLiteral("title"));
    name->setWordWrap(true);
    layout->addWidget(name);
    const QString validUntil = member(row, "validUntil");
    if (!validUntil.isEmpty()) {
        QString shown = validUntil;
        try {
            shown = formatDatePl(validUntil);
        } catch (const std::exception&) {
            // Shown as it came rather than not at all.
        }
        auto* until = new QLabel(QStringLiteral("Dostęp do ") + shown, card);
        until->setProperty("textRole", QStringLiteral("secondary"));
        layout->addWidget(until);
    }
    return card;
}

} // namespace

AccountantPortalScreen::AccountantPortalScreen(BackendClient& backend, QList<Json> companies,
                                               std::function<QCoro::Task<void>()> signOut, QWidget* parent)
    : QWidget(parent)
    , m_backend(backend)
    , m_signOut(std::move(signOut))
{
    setObjectName(QStringLiteral("accountant-portal-screen"));
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    for (const Json& company : companies)
        list->addWidget(companyCard(company, body));
    list->addSpacing(12);
    list->addWidget(
        new EmptyStateView(QStringLiteral("inbox"), QStringLiteral("Ta część programu jest w przygotowaniu."), body));

    m_signOutButton = new QPushButton(appIcon(QStringLiteral("logout"), Qt::white), QStringLiteral("Wyloguj"));
    m_signOutButton->setObjectName(QStringLiteral("accountant-sign-out"));
    m_signOutButton->setProperty("variant", QStringLiteral("filled"));
    connect(m_signOutButton, &QPushButton::clicked, this, &AccountantPortalScreen::signOut);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageLayout(QStringLiteral("Portal księgowego"),
                                     QStringLiteral("Lakiernie, które udostępniły Ci swoje dokumenty sprzedaży."), body,
                                     m_signOutButton, this));
}

void AccountantPortalScreen::signOut()
{
    if (!m_signOut)
        return;
    m_signOutButton->setEnabled(false);
    QPointer<AccountantPortalScreen> self(this);
    startDetached(m_signOut(), nullptr, [self](std::exception_ptr failure) {
        if (!self)
            return;
        self->m_signOutButton->setEnabled(true);
        showSnackBar(self, actionErrorMessage(failure));
    });
}

} // namespace tinctoria
