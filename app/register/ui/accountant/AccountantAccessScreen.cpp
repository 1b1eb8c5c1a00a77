/*
 * Lays out the page on which an accountant's access is granted, extended or revoked, and leaves
 * the work to AccountantAccessState. Clicks start the state's tasks, its changed signal leads to
 * render(), and the state turns back to this page, as its host, to confirm a change or pick a day.
 * The constructor builds the widgets, draws them once and then starts reading the grants. The
 * destructor must detach the state from the page again.
 */
#include "register/ui/accountant/AccountantAccessScreen.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/CentredColumn.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/FormField.h"
#include "shell/ui/LayoutItems.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/TextLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int accessColumnWidth = 800;

} // namespace

AccountantAccessScreen::AccountantAccessScreen(BackendClient& backend, QString companyId,
                                               std::function<bool()> accessCheck, QWidget* window)
    : OverlayPage(window, QStringLiteral("Dostęp dla księgowości"))
    , m_state(new AccountantAccessState(backend, std::move(companyId), std::move(accessCheck), this))
{
    setObjectName(QStringLiteral("accountant-access-screen"));
    // Set before a task can start, because the day picker and the confirmation are reached through
    // the host.
    m_state->setHost(this);

    // The refusal label and the column both sit in the body for the page's whole life; render()
    // shows one of them and hides the other.
    m_noAccess = new QLabel(QStringLiteral("Brak uprawnień."), body());
    m_noAccess->setObjectName(QStringLiteral("accountant-access-denied"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_noAccess, 1);

    // Created without a parent; it joins the page through centredColumn() once its contents are
    // laid out.
    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        textLabel(QStringLiteral("Oddzielny dostęp tylko do odczytu wystawionych faktur sprzedaży. Zakupy "
                                 "możesz przekazać jako paczkę ZIP. Nie udostępniaj księgowej konta "
                                 "właściciela ani kodu pracownika."),
                  m_column, QStringLiteral("secondary")));

    auto* email =
        new FormField(QStringLiteral("accountant-access-email"), QStringLiteral("Potwierdzony e-mail konta księgowej"),
                      QStringLiteral("mail"), {}, m_column);
    m_email = email->edit();
    column->addWidget(email);

    m_untilDay = new QPushButton(appIcon(QStringLiteral("calendar-check"), colors::primary), QString(), m_column);
    m_untilDay->setObjectName(QStringLiteral("accountant-access-until"));
    connect(m_untilDay, &QPushButton::clicked, this, [this] { startDetached(m_state->chooseUntilDay(), this); });
    column->addWidget(m_untilDay, 0, Qt::AlignLeft);

    m_grant = new QPushButton(QStringLiteral("Przyznaj lub przedłuż dostęp"), m_column);
    m_grant->setObjectName(QStringLiteral("accountant-access-grant"));
    m_grant->setProperty("variant", QStringLiteral("filled"));
    // The e-mail and the day are read at the click, so the request carries what the page shows at
    // that moment. The same call serves both directions: true here grants or extends, false in
    // renderGrants() revokes.
    connect(m_grant, &QPushButton::clicked, this,
            [this] { startDetached(m_state->setAccess(m_email->text(), true, m_state->endDay()), this); });
    column->addWidget(m_grant, 0, Qt::AlignLeft);

    m_progress = busyBar(QStringLiteral("accountant-access-progress"), m_column);
    column->addWidget(m_progress);
    m_message = textLabel(QString(), m_column, QStringLiteral("error"), QStringLiteral("accountant-access-message"));
    column->addWidget(m_message);

    m_grantsBox = new QWidget(m_column);
    m_grantsLayout = new QVBoxLayout(m_grantsBox);
    m_grantsLayout->setContentsMargins(0, 0, 0, 0);
    m_grantsLayout->setSpacing(8);
    column->addWidget(m_grantsBox);
    column->addStretch(1);
    bodyLayout()->addWidget(centredColumn(m_column, accessColumnWidth), 1);

    // Connected before loadGrants() starts, so that a change it reports is drawn. The direct
    // render() is needed too, because the day button and the message are created with empty texts
    // and both the label and the column are still visible.
    connect(m_state, &AccountantAccessState::changed, this, &AccountantAccessScreen::render);
    render();
    startDetached(m_state->loadGrants(), this);
}

AccountantAccessScreen::~AccountantAccessScreen()
{
    // The state is a child object, so it is deleted only by QObject's destructor, after this
    // class's part of the page is gone. Closing it and clearing the host here leaves it without a
    // pointer to a page that can no longer answer.
    m_state->close();
    m_state->setHost(nullptr);
}

void AccountantAccessScreen::render()
{
    // Access is read again on every render. Without it the method stops after hiding the column,
    // so the controls inside keep their last texts and enabled states until a later render finds
    // access.
    const AccountantAccessState& state = *m_state;
    const bool access = state.hasAccess();
    m_noAccess->setVisible(!access);
    m_column->setVisible(access);
    if (!access)
        return;
    m_untilDay->setText(QStringLiteral("Dostęp do ") + formatDateIso(state.endDay()));
    m_untilDay->setEnabled(!state.busy());
    m_grant->setEnabled(!state.busy());
    m_progress->setVisible(state.busy());
    m_message->setText(state.message().value_or(QString()));
    m_message->setVisible(state.message().has_value());
    renderGrants();
}

void AccountantAccessScreen::renderGrants()
{
    // The rows are rebuilt only when the list itself changed; the buttons follow the busy flag either way.
    if (!m_grantsShown || m_shownGrants != m_state->grants()) {
        // The copy is what the next call compares with. It starts out empty and would equal an
        // empty first list, so the flag makes the first pass run regardless.
        m_grantsShown = true;
        m_shownGrants = m_state->grants();
        deleteLayoutItems(m_grantsLayout);
        int row = 0;
        // The const view keeps the loop from detaching the implicitly shared list.
        for (const Json& grant : std::as_const(m_shownGrants)) {
            auto* card = new QFrame(m_grantsBox);
            // Cards are numbered from 0 in list order, and the numbering starts again with each
            // rebuild, so "accountant-grant-0" is the first row shown and not a lasting name for
            // one grant.
            card->setObjectName(QStringLiteral("accountant-grant-%1").arg(row));
            makeRaisedCard(*card);
            auto* line = new QHBoxLayout(card);
            line->setContentsMargins(16, 10, 12, 10);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            const QString email = AccountantAccessState::grantEmail(grant);
            texts->addWidget(
                textLabel(email, card, QStringLiteral("headline"), QStringLiteral("accountant-grant-email")));
            texts->addWidget(textLabel(AccountantAccessState::grantLine(grant), card, QStringLiteral("secondary"),
                                       QStringLiteral("accountant-grant-status")));
            line->addLayout(texts, 1);
            // A revoked grant keeps its card and status line but gets no button.
            if (!AccountantAccessState::isRevoked(grant)) {
                auto* revoke = new QPushButton(QStringLiteral("Cofnij"), card);
                revoke->setObjectName(QStringLiteral("accountant-grant-revoke"));
                revoke->setProperty("variant", QStringLiteral("text"));
                // The address is captured by value, as the handler outlives the loop. The time
                // passed along is read at the click, not when the row was built.
                connect(revoke, &QPushButton::clicked, this,
                        [this, email] { startDetached(m_state->setAccess(email, false, Clock::nowLocal()), this); });
                line->addWidget(revoke, 0, Qt::AlignVCenter);
            }
            m_grantsLayout->addWidget(card);
            ++row;
        }
    }
    // The revoke buttons share one object name, so this search collects them without a list that
    // each rebuild would have to maintain. It runs after a rebuild as well, since new buttons
    // start enabled even while the state is busy.
    const QList<QPushButton*> revokes =
        m_grantsBox->findChildren<QPushButton*>(QStringLiteral("accountant-grant-revoke"));
    for (QPushButton* revoke : revokes)
        revoke->setEnabled(!m_state->busy());
}

// Called by the state, which supplies the wording; only the confirming button's text is chosen
// here, and the other answers keep their defaults.
QCoro::Task<bool> AccountantAccessScreen::confirmAccessChange(QString title, QString content)
{
    ConfirmAnswers answers;
    answers.confirmText = QStringLiteral("Potwierdź");
    QCoro::Task<bool> asking = askToConfirm(
        new ConfirmDialog(window(), QStringLiteral("accountant-access-confirm"), title, QString(), content, answers));
    co_return co_await std::move(asking);
}

// The limits and the starting day are passed on as the state gave them, and an empty result goes
// back to it unchanged.
QCoro::Task<std::optional<QDate>> AccountantAccessScreen::pickUntilDay(QDate first, QDate initial, QDate last)
{
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(window(), first, initial, last);
    co_return co_await std::move(picking);
}

} // namespace tinctoria
