/*
 * Builds the account page once and then keeps it in step with the store. The constructor creates
 * two cards with empty labels and a button for each action on offer; render fills in texts,
 * visibility and enabling from the store, first at once and then on each change it signals. Clicks
 * go the other way: they start store tasks or open dialogs. Since those tasks can outlast the
 * page, callbacks that may run late hold it through a QPointer.
 */
#include "account/ui/AccountPage.h"

#include "account/ui/AccountDeletionDialog.h"
#include "account/ui/CompanyLogoAvatar.h"
#include "account/ui/CompanySettingsDialog.h"
#include "account/ui/InviteWorker.h"
#include "account/ui/MenuSettingsDialog.h"
#include "account/ui/SmsTemplateDialog.h"
#include "account/ui/StaffListDialog.h"
#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "orders/ui/layout/OrderFormLayoutDialog.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/LegalDocuments.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "sync/ui/AutoBackupStatusCard.h"
#include "sync/ui/ManualBackupPanel.h"
#include "update/ui/UpdateSettingsTile.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {
namespace {

// The buttons whose screens this build holds; the others are left off the page rather than shown dead.
bool offered(AccountAction action, const AccountPageServices& services)
{
    // This decides whether a button is built at all, the same for every member; who gets to see a
    // built button is decided later, in render.
    switch (action) {
    case AccountAction::TestNotification:
        return static_cast<bool>(services.testNotification);
    case AccountAction::SyncNow:
    case AccountAction::CompanySettings:
    case AccountAction::MenuAppearance:
    case AccountAction::InviteWorker:
    case AccountAction::ManageStaff:
    case AccountAction::SmsTemplate:
    case AccountAction::OrderFormLayout:
    case AccountAction::StartAccountDeletion:
    case AccountAction::SignOut:
        return true;
    // The backup panel brings its own two buttons.
    case AccountAction::ExportJson:
    case AccountAction::RestoreBackup:
    case AccountAction::HelpContact:
        return false;
    }
    return false;
}

QString actionObjectName(AccountAction action)
{
    // The name carries the enum's number: SyncNow is "account-action-0" and SignOut
    // "account-action-12". Reordering the enum therefore renames the buttons.
    return QStringLiteral("account-action-%1").arg(static_cast<int>(action));
}

const QColor queuedColour(0xFF, 0x70, 0x10);
const QColor syncedColour(0x0B, 0x70, 0x56);
const QColor offlineColour(0xB3, 0x20, 0x45);

QFrame* newCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    makeRaisedCard(*card);
    return card;
}

// Lays out a switch with its title and subtitle, and an icon if one is named. The caller creates
// the box without a parent and keeps its pointer; the row becomes its owner.
QWidget* switchRow(QWidget* parent, QCheckBox* box, const QString& title, const QString& subtitle,
                   const QString& icon = QString())
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    if (!icon.isEmpty()) {
        auto* iconLabel = new QLabel(row);
        // The pixmap is made for the screen's pixel ratio, so the icon stays sharp on a scaled
        // display.
        iconLabel->setPixmap(iconPixmap(icon, QColor(0x51, 0x5B, 0x64), 22, row->devicePixelRatioF()));
        layout->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    auto* subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setProperty("textRole", QStringLiteral("secondary"));
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
    box->setParent(row);
    // The box has no text of its own, so without this a screen reader would have no name for the
    // switch.
    box->setAccessibleName(title);
    layout->addWidget(box, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

QWidget* createAccountPage(AppStore& store, QWidget* parent)
{
    return createAccountPage(store, parent, AccountPageServices{});
}

QWidget* createAccountPage(AppStore& store, QWidget* parent, AccountPageServices services)
{
    return new AccountPage(store, services, parent);
}

AccountPage::AccountPage(AppStore& store, AccountPageServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
{
    setObjectName(QStringLiteral("accountPage"));
    // Created without a parent, like the cards; the column layout makes the cards children of this
    // body.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Both cards must be built before render runs, because render uses the labels, switches and
    // buttons they create without checking for null.
    column->addWidget(buildCompanyCard());
    column->addWidget(buildLegalCard());
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageLayout(QStringLiteral("Konto i synchronizacja"),
                                     QStringLiteral("Połączenie telefonu i komputera z tą samą lakiernią."), body,
                                     nullptr, this));

    // With the page as receiver, Qt drops the connection when the page is destroyed, so a later
    // change cannot reach a dead page.
    connect(&m_store, &AppStore::changed, this, &AccountPage::render);
    // The signal reports later changes only, so the present state has to be drawn once by hand.
    render();
}

// Creates the widgets and their connections only. The company and sync labels stay empty here, and
// member-dependent buttons are built for everyone, since render decides what to show.
QWidget* AccountPage::buildCompanyCard()
{
    QFrame* card = newCard(nullptr);
    card->setObjectName(QStringLiteral("accountCompanyCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    auto* companyRow = new QHBoxLayout;
    companyRow->setSpacing(14);
    m_avatar = new CompanyLogoAvatar(m_store.backend(), 48, card);
    companyRow->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_companyTitle = new QLabel(card);
    m_companyTitle->setObjectName(QStringLiteral("accountCompanyTitle"));
    m_companyTitle->setProperty("textRole", QStringLiteral("title"));
    m_companyTitle->setWordWrap(true);
    m_companySubtitle = new QLabel(card);
    m_companySubtitle->setObjectName(QStringLiteral("accountCompanySubtitle"));
    m_companySubtitle->setProperty("textRole", QStringLiteral("secondary"));
    m_companySubtitle->setWordWrap(true);
    // Lets the tax id, address and e-mail be selected and copied with the mouse.
    m_companySubtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_companyTitle);
    texts->addWidget(m_companySubtitle);
    companyRow->addLayout(texts, 1);
    layout->addLayout(companyRow);

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    layout->addWidget(divider);

    auto* syncRow = new QHBoxLayout;
    syncRow->setSpacing(10);
    m_syncIcon = new QLabel(card);
    m_syncIcon->setObjectName(QStringLiteral("accountSyncIcon"));
    // A 14 pixel square with the 7 pixel corner radius set in render appears as a round dot.
    m_syncIcon->setFixedSize(14, 14);
    m_syncText = new QLabel(card);
    m_syncText->setObjectName(QStringLiteral("accountSyncText"));
    m_syncText->setWordWrap(true);
    syncRow->addWidget(m_syncIcon, 0, Qt::AlignVCenter);
    syncRow->addWidget(m_syncText, 1);
    layout->addLayout(syncRow);

    // The update tile is optional: without an update service the card simply goes from the sync
    // row to the backup card.
    if (m_services.updates)
        layout->addWidget(new UpdateSettingsTile(*m_services.updates, card));

    // Built whoever the member is, because ownership can change while the page is open; render
    // shows or hides it.
    m_backupCard = new AutoBackupStatusCard(m_store, m_services.autoBackup, card);
    layout->addWidget(m_backupCard);

    m_notifications = new QCheckBox;
    m_notifications->setObjectName(QStringLiteral("accountNotificationsSwitch"));
    layout->addWidget(switchRow(card, m_notifications, QStringLiteral("Powiadomienia systemowe"),
                                QStringLiteral("Terminy, opóźnienia, niski stan farby i gotowe zlecenia"),
                                QStringLiteral("bell")));
    // Uses clicked and not toggled: setChecked in render emits toggled but never clicked, so a
    // redraw cannot write the value back to the store.
    connect(m_notifications, &QCheckBox::clicked, this, [this](bool enabled) {
        startDetached(m_store.setNotificationsEnabled(enabled), this,
                      [this](std::exception_ptr failure) { showSnackBar(this, actionErrorMessage(failure)); });
    });

    auto* buttonsHost = new QWidget(card);
    auto* row = new WrapLayout(8, 8, buttonsHost);
    // Walks the enum by number, which needs values without gaps and SignOut as the last one. An
    // action added after SignOut would get no button.
    for (int i = 0; i <= static_cast<int>(AccountAction::SignOut); ++i) {
        const auto action = static_cast<AccountAction>(i);
        // The panel takes the place of the export button in the row and is not entered in
        // m_buttons, so the loops in render that show and enable buttons do not touch it.
        if (action == AccountAction::ExportJson) {
            auto* panel = new ManualBackupPanel(m_store, m_services.fileDialogs, buttonsHost);
            connect(panel, &ManualBackupPanel::message, this,
                    [this](const QString& text, bool failed) { showSnackBar(this, text, failed); });
            m_backupPanel = panel;
            row->addWidget(panel);
            continue;
        }
        // RestoreBackup ends here, since the panel added one step earlier covers it.
        if (!offered(action, m_services))
            continue;
        auto* button = new QPushButton(accountActionLabel(action), buttonsHost);
        button->setObjectName(actionObjectName(action));
        // Sets the button's look before it is first shown, when the style sheet reads the
        // property. Actions that only break keep the default look; naming them lets the compiler
        // point out a new one.
        switch (action) {
        case AccountAction::CompanySettings:
        case AccountAction::HelpContact:
            button->setProperty("variant", QStringLiteral("filled"));
            break;
        case AccountAction::StartAccountDeletion:
        case AccountAction::SignOut:
            button->setProperty("variant", QStringLiteral("text"));
            break;
        case AccountAction::SyncNow:
        case AccountAction::TestNotification:
        case AccountAction::OrderFormLayout:
        case AccountAction::MenuAppearance:
        case AccountAction::InviteWorker:
        case AccountAction::ManageStaff:
        case AccountAction::ExportJson:
        case AccountAction::RestoreBackup:
        case AccountAction::SmsTemplate:
            break;
        }
        if (action == AccountAction::SignOut)
            button->setIcon(appIcon(QStringLiteral("logout"), QColor(0x16, 0x56, 0xE8)));
        // The action is captured by value because the loop variable is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, this, [this, action] { trigger(action); });
        m_buttons.insert(action, button);
        row->addWidget(button);
    }
    layout->addWidget(buttonsHost);
    return card;
}

// Builds the documents card in the same way: the status text, the consent switch and the accept
// button receive their state from render.
QWidget* AccountPage::buildLegalCard()
{
    QFrame* card = newCard(nullptr);
    card->setObjectName(QStringLiteral("accountLegalCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("Dokumenty prawne"), card);
    heading->setProperty("textRole", QStringLiteral("title"));
    layout->addWidget(heading);
    m_legalStatus = new QLabel(card);
    m_legalStatus->setObjectName(QStringLiteral("accountLegalStatus"));
    m_legalStatus->setWordWrap(true);
    layout->addWidget(m_legalStatus);

    m_productNews = new QCheckBox;
    m_productNews->setObjectName(QStringLiteral("accountProductNewsSwitch"));
    layout->addWidget(switchRow(card, m_productNews, QStringLiteral("Informacje o nowych funkcjach"),
                                QStringLiteral("Dobrowolną zgodę możesz zmienić w każdej chwili.")));
    // Connected to clicked for the same reason as the notification switch: a redraw must not count
    // as the member's choice.
    connect(m_productNews, &QCheckBox::clicked, this, [this](bool consent) {
        startDetached(m_store.setProductUpdatesConsent(consent), this, [this](std::exception_ptr failure) {
            // Qt has already flipped the switch by the time the save fails, so drawing again puts
            // it back to the value the store holds.
            render();
            showSnackBar(this, actionErrorMessage(failure));
        });
    });

    auto* buttonsHost = new QWidget(card);
    auto* row = new WrapLayout(8, 8, buttonsHost);
    auto* terms = new QPushButton(QStringLiteral("Regulamin"), buttonsHost);
    terms->setObjectName(QStringLiteral("accountTermsButton"));
    auto* privacy = new QPushButton(QStringLiteral("Polityka prywatności"), buttonsHost);
    privacy->setObjectName(QStringLiteral("accountPrivacyButton"));
    m_acceptLegal = new QPushButton(QStringLiteral("Akceptuję aktualne dokumenty"), buttonsHost);
    m_acceptLegal->setObjectName(QStringLiteral("accountAcceptLegalButton"));
    m_acceptLegal->setProperty("variant", QStringLiteral("filled"));
    row->addWidget(terms);
    row->addWidget(privacy);
    row->addWidget(m_acceptLegal);
    layout->addWidget(buttonsHost);
    connect(terms, &QPushButton::clicked, this, [this] {
        // The document is fetched at the click, so text, title and version come from the same
        // object.
        const LegalDocument document = termsOfService();
        showLegalDocument(this, document.text, document.title, document.version);
    });
    connect(privacy, &QPushButton::clicked, this, [this] {
        const LegalDocument document = privacyPolicy();
        showLegalDocument(this, document.text, document.title, document.version);
    });
    // A failure stays in the store's action error; the button stays offered for another try.
    connect(m_acceptLegal, &QPushButton::clicked, this,
            [this] { startDetached(m_store.acceptLegalDocuments(), this); });
    return card;
}

// Draws everything from the store's present state and keeps nothing from the previous run, so it
// can be called at any time and any number of times once the cards exist.
void AccountPage::render()
{
    const WorkshopData& data = m_store.data();
    // Without a signed-in user the e-mail is empty, and the subtitle leaves out its line.
    const std::optional<AuthUser> user = m_store.backend().auth().currentUser();
    m_avatar->showLink(data.logoUrl);
    m_companyTitle->setText(companyCardTitle(data.companyName));
    m_companySubtitle->setText(
        companyCardSubtitle(data.companyTaxId, data.companyAddress, user ? user->email : QString()));
    // With no tax id, address or e-mail, the label is hidden so that it leaves no gap under the
    // title.
    m_companySubtitle->setVisible(!m_companySubtitle->text().isEmpty());

    // Stays empty before the first sync, which selects a text without a time. Otherwise the moment
    // is converted to local time first, so the clock time shown is the member's own.
    std::optional<QTime> lastSync;
    if (m_store.lastSync())
        lastSync = m_store.lastSync()->toLocal().toDateTime().time();
    const SyncLine line = syncLine(m_store.refreshing(), data.pendingOperations.size(), m_store.syncStatus(), lastSync);
    m_syncText->setText(line.text);
    QColor colour;
    switch (line.icon) {
    case SyncIcon::Queued:
        colour = queuedColour;
        break;
    case SyncIcon::Synced:
        colour = syncedColour;
        break;
    case SyncIcon::Offline:
        colour = offlineColour;
        break;
    }
    m_syncIcon->setProperty("syncIcon", static_cast<int>(line.icon));
    m_syncIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(colour.name()));

    // The four values are matched to the fields by position and all serve as bool, so swapping two
    // of them would still compile and grant the wrong buttons.
    const AccountViewer viewer{m_store.isOwner(), data.canManageEmployees, data.notificationsEnabled,
                               m_store.actionBusy()};
    m_backupCard->setVisible(showsBackupCard(viewer));
    m_notifications->setChecked(data.notificationsEnabled);
    // Every button is hidden first because the list names only the visible ones; a member who
    // loses a right would otherwise keep its button. The order on the page remains that of
    // creation.
    for (QPushButton* button : std::as_const(m_buttons))
        button->setVisible(false);
    for (const AccountActionState& state : accountActions(viewer)) {
        // The list can name actions that have no button here, such as HelpContact or ExportJson;
        // value then returns null and the entry is skipped.
        if (QPushButton* button = m_buttons.value(state.action)) {
            button->setVisible(true);
            button->setEnabled(state.enabled);
        }
    }

    // Uses the same test as legalStatusText, the terms version alone, so the status text and the
    // accept button agree.
    const bool accepted = !data.legalAcceptedTermsVersion.isEmpty();
    m_legalStatus->setText(legalStatusText(data.legalAcceptedTermsVersion, data.legalAcceptedPrivacyVersion));
    m_productNews->setChecked(data.productUpdatesConsent);
    // The consent switch can be used only once the documents are accepted.
    m_productNews->setEnabled(accepted);
    m_acceptLegal->setVisible(!accepted);
    m_acceptLegal->setEnabled(!m_store.actionBusy());
}

// Runs the action behind a button. Long work is started as a detached task and dialogs are opened
// without blocking, so a click returns to the event loop at once.
void AccountPage::trigger(AccountAction action)
{
    switch (action) {
    case AccountAction::SyncNow:
        startDetached(m_store.refreshAll(), this);
        return;
    case AccountAction::StartAccountDeletion:
        startAccountDeletion();
        return;
    case AccountAction::SignOut:
        signOut();
        return;
    case AccountAction::CompanySettings: {
        // The role may have changed since the page was drawn.
        if (!m_store.isOwner())
            return;
        auto* dialog = new CompanySettingsDialog(m_store, m_services.fileDialogs, this);
        // open returns immediately, so the dialog must live on the heap; this attribute deletes it
        // once it is closed rather than with the page.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return;
    }
    case AccountAction::SmsTemplate:
        startDetached(editSmsTemplate(this, m_store), this);
        return;
    case AccountAction::TestNotification:
        if (m_services.testNotification)
            startDetached(m_services.testNotification(), this);
        return;
    case AccountAction::MenuAppearance: {
        auto* dialog = new MenuSettingsDialog(m_store, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return;
    }
    case AccountAction::InviteWorker:
        startDetached(inviteWorker(this, m_store), this);
        return;
    case AccountAction::ManageStaff:
        // A failed read leaves the page as it was.
        startDetached(openStaffManagement(this, m_store), this);
        return;
    case AccountAction::OrderFormLayout:
        // The role may have changed since the page was drawn.
        if (!m_store.isOwner())
            return;
        startDetached(showOrderFormLayoutDialog(this, m_store), this);
        return;
    // No button built here carries these three actions; they are listed to keep the switch
    // complete.
    case AccountAction::ExportJson:
    case AccountAction::RestoreBackup:
    case AccountAction::HelpContact:
        return;
    }
}

void AccountPage::startAccountDeletion()
{
    auto* dialog = new AccountDeletionDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted for both answers, so the result has to be tested; anything but Accepted
    // ends here without a request.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result != QDialog::Accepted)
            return;
        QPointer<AccountPage> self(this);
        // The lambda captures nothing and gets the page and store as parameters. Parameters are
        // copied into the coroutine's frame, while captures would vanish with the lambda as soon
        // as this handler returns, before the request is done.
        auto request = [](QPointer<AccountPage> page, AppStore* store) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> running = store->requestAccountDeletion();
            const std::optional<QString> failure = co_await std::move(running);
            // The page may have been deleted during the wait; the QPointer is then null and no
            // message is shown. A returned text is the failure to show, and an empty result means
            // the request went through.
            if (page)
                showSnackBar(page, failure.value_or(AccountDeletionDialog::startedText));
        };
        startDetached(request(self, &m_store), this);
    });
    dialog->open();
}

void AccountPage::signOut()
{
    QPointer<AccountPage> self(this);
    // The store, not the page, is the context here, because the page may disappear while signing
    // out. The failure handler checks its QPointer before it shows anything.
    startDetached(m_store.signOut(), &m_store, [self](std::exception_ptr failure) {
        if (self)
            showSnackBar(self, actionErrorMessage(failure));
    });
}

} // namespace tinctoria
