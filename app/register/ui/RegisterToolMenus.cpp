/*
 * Builds the register's tools, settings and office entries and carries out the one chosen. Each
 * entry is known by a key: a click starts runToolKey, runSettingsKey or runOfficeKey as a detached
 * coroutine, which checks the register's state again and then awaits the matching dialog, screen
 * or action. The office entries are a row of buttons on the wide layout and a menu on the narrow
 * one, both behind m_officeWidget. A dialog may outlast the register, so code that goes on after
 * an await tests a QPointer before it touches the register again.
 */
#include "register/ui/RegisterToolMenus.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "documents/pdf/InvoicePdf.h"
#include "einvoicing/EinvoicingTexts.h"
#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/KsefAddress.h"
#include "einvoicing/ui/KsefConnectionScreen.h"
#include "invoices/editor/CompanyLogo.h"
#include "invoices/settings/RecurringInvoiceDue.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/RecurringInvoicesState.h"
#include "invoices/ui/InvoiceSettingsDialog.h"
#include "invoices/ui/NbpRateDialog.h"
#include "invoices/ui/ServiceCatalogDialog.h"
#include "invoices/ui/VatWhiteListDialog.h"
#include "purchases/ui/PurchaseInvoicePreviewScreen.h"
#include "register/InvoiceRegisterState.h"
#include "register/RegisterMenuEntries.h"
#include "register/accountant/AccountantPackage.h"
#include "register/ui/AccountantPortalScreen.h"
#include "register/ui/BankImportReviewDialog.h"
#include "register/ui/ReadinessDialog.h"
#include "register/ui/RecurringInvoicesDialog.h"
#include "register/ui/RegisterToolsDialog.h"
#include "register/ui/accountant/AccountantAccessScreen.h"
#include "register/ui/accountant/AccountantPackagePreviewDialog.h"
#include "register/ui/accountant/ApplicationPackageServices.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/OverlayPage.h"
#include "store/AppStore.h"
#include "sync/FileError.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace tinctoria {

namespace {

QToolButton* menuButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* screen)
{
    // The screen owns the button and the button owns its menu, so nothing here needs deleting by
    // hand. The caller fills the menu.
    auto* button = new QToolButton(screen);
    button->setObjectName(name);
    button->setIcon(moduleButtonIcon(icon, 24, screen));
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(44, 44);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setProperty("menuRole", QStringLiteral("register"));
    button->setMenu(menu);
    return button;
}

// The register's screen as the package run sees it; the run may outlive the screen, which then shows nothing.
class RegisterPackageHost : public AccountantPackageHost {
public:
    // Both pointers are guarded: they turn null when the screen or the state is destroyed, and
    // each call tests them first.
    RegisterPackageHost(QWidget* screen, InvoiceRegisterState* state)
        : m_screen(screen)
        , m_state(state)
    {
    }

    QCoro::Task<bool> showPackagePreview(AccountantPackageWork& work, QList<Invoice> documents) override
    {
        // Without a screen there is nobody to confirm the preview, so the answer is no.
        if (!m_screen)
            co_return false;
        QCoro::Task<bool> previewing = accountantPackagePreview(m_screen->window(), work, std::move(documents));
        co_return co_await std::move(previewing);
    }

    void showSnack(const QString& text) override
    {
        if (m_state)
            m_state->showSnack(text);
    }

private:
    QPointer<QWidget> m_screen;
    QPointer<InvoiceRegisterState> m_state;
};

// Owns the run's context and its host until the run ends.
QCoro::Task<void> packageRun(AccountantPackageContext context, std::shared_ptr<RegisterPackageHost> host)
{
    // The context gets a bare pointer, so the host must live as long as the build. The shared
    // pointer is a parameter of this coroutine and stays in its frame until the await below has
    // finished.
    context.host = host.get();
    QCoro::Task<void> building = buildAccountantPackage(std::move(context));
    co_await std::move(building);
}

} // namespace

RegisterToolMenus::RegisterToolMenus(InvoiceRegisterState& state, QWidget* screen, bool wide)
    : QObject(screen)
    , m_state(state)
    , m_screen(screen)
    , m_tools(menuButton(QStringLiteral("invoice-register-tools"), QStringLiteral("stock"),
                         QStringLiteral("Narzędzia fakturowania"), screen))
    , m_settings(menuButton(QStringLiteral("invoice-register-settings"), QStringLiteral("settings"),
                            QStringLiteral("Ustawienia i narzędzia"), screen))
{
    // Menus are rebuilt on each opening, so their entries follow the current role, services and
    // count of due invoices. The direct calls below fill them once before that.
    connect(m_tools->menu(), &QMenu::aboutToShow, this, &RegisterToolMenus::fillToolsMenu);
    connect(m_settings->menu(), &QMenu::aboutToShow, this, &RegisterToolMenus::fillSettingsMenu);
    fillToolsMenu();
    fillSettingsMenu();
    if (wide) {
        // The desk has room for the office entries as a row of buttons.
        m_officeRow = new QWidget(screen);
        m_officeRow->setObjectName(QStringLiteral("invoice-register-office-row"));
        auto* row = new QHBoxLayout(m_officeRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // The count starts at 0 here; render() puts in the real one. The buttons themselves are
        // made once and keep their keys.
        for (const RegisterActionItem& entry : officeMenuEntries(0)) {
            auto* button = new QPushButton(moduleButtonIcon(entry.key, 24, screen), entry.label, m_officeRow);
            button->setObjectName(QStringLiteral("office-") + entry.key);
            button->setProperty("variant", QStringLiteral("text"));
            // The key is captured by value because `entry` ends with the loop, while the click
            // comes later.
            connect(button, &QPushButton::clicked, this,
                    [this, key = entry.key] { startDetached(runOfficeKey(key), this); });
            row->addWidget(button);
            m_officeButtons.append(button);
        }
        // render() shows, hides and enables the office part through this one pointer, whichever
        // layout was built.
        m_officeWidget = m_officeRow;
    } else {
        // The narrow header keeps its room for the title: the office menu shows its icon alone there.
        m_office = menuButton(QStringLiteral("invoice-register-office"), QStringLiteral("wallet"),
                              QStringLiteral("Biuro faktur"), screen);
        m_office->setText(QStringLiteral("Rozrachunki i narzędzia"));
        m_office->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(m_office->menu(), &QMenu::aboutToShow, this, &RegisterToolMenus::fillOfficeMenu);
        fillOfficeMenu();
        m_officeWidget = m_office;
    }
}

// Brings visibility, enabling and the office labels in line with the register's state, so it has
// to be called after that state changes. Without an invoice store the buttons are hidden.
void RegisterToolMenus::render()
{
    const bool hasStore = m_state.invoiceStore() != nullptr;
    const bool idle = !m_state.acting() && !m_state.loading();
    for (QWidget* button : {static_cast<QWidget*>(m_tools), static_cast<QWidget*>(m_settings), m_officeWidget})
        button->setVisible(hasStore);
    // The tools stay usable while the register loads; settings and office wait for it. The same
    // difference is kept in the guards of the run methods.
    m_tools->setEnabled(hasStore && !m_state.acting());
    m_settings->setEnabled(hasStore && idle);
    // On the wide layout this is the row, and disabling a parent widget disables the buttons in
    // it.
    m_officeWidget->setEnabled(hasStore && idle);
    if (m_officeRow) {
        const QList<RegisterActionItem> entries = officeMenuEntries(dueRecurring());
        // Labels are matched by position, so officeMenuEntries must give the same keys in the same
        // order for any count; otherwise a button would show one entry's label and run another.
        // The narrow menu needs no such step, as it is refilled on opening.
        for (qsizetype at = 0; at < m_officeButtons.size() && at < entries.size(); ++at)
            m_officeButtons.at(at)->setText(entries.at(at).label);
    }
}

qsizetype RegisterToolMenus::dueRecurring() const
{
    // The day is the local one, as ISO text, so what counts as due changes at local midnight.
    return dueRecurringInvoiceCount(m_state.heldSettings(), formatDateIso(Clock::nowLocal()));
}

void RegisterToolMenus::fillToolsMenu()
{
    QMenu* menu = m_tools->menu();
    // clear() also deletes the actions the menu owns, and their lambdas with them. The coroutines
    // take the key by value, so one still running is not affected.
    menu->clear();
    // The flag tells whether a file picker was supplied; an empty function converts to false.
    for (const RegisterActionItem& entry : invoiceToolsMenuEntries(bool(m_state.services().pickFile))) {
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("invoice-tool-") + entry.key);
        connect(action, &QAction::triggered, this, [this, key = entry.key] { startDetached(runToolKey(key), this); });
    }
}

void RegisterToolMenus::fillSettingsMenu()
{
    QMenu* menu = m_settings->menu();
    menu->clear();
    // Ownership is asked again on each filling, so a changed role shows at the next opening.
    for (const RegisterActionItem& entry : settingsMenuItems(m_state.appStore().isOwner())) {
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("invoice-setting-") + entry.key);
        connect(action, &QAction::triggered, this,
                [this, key = entry.key] { startDetached(runSettingsKey(key), this); });
    }
}

void RegisterToolMenus::fillOfficeMenu()
{
    QMenu* menu = m_office->menu();
    menu->clear();
    for (const RegisterActionItem& entry : officeMenuEntries(dueRecurring())) {
        QAction* action = menu->addAction(moduleButtonIcon(entry.key, 24, m_screen), entry.label);
        action->setObjectName(QStringLiteral("office-") + entry.key);
        connect(action, &QAction::triggered, this, [this, key = entry.key] { startDetached(runOfficeKey(key), this); });
    }
}

// Runs one entry of the tools menu; runOfficeKey also comes here for the entries both menus share.
// A key that matches no branch does nothing.
QCoro::Task<void> RegisterToolMenus::runToolKey(QString key)
{
    // Checked again at the start, because the click may arrive after the state has changed since
    // the last render().
    if (!m_state.invoiceStore() || m_state.acting())
        co_return;
    QWidget* parent = m_screen->window();
    // The callbacks below may be called after the register has gone, so they hold this guarded
    // pointer and not `this`.
    QPointer<InvoiceRegisterState> state = &m_state;
    if (key == u"catalog") {
        QCoro::Task<void> showing = openServiceCatalogDialog(parent, m_state, [state](const QString& text) {
            if (state)
                state->showSnack(text);
        });
        co_await std::move(showing);
    } else if (key == u"logo") {
        // Run as an action of the register, unlike the plain dialogs; chooseLogo reports its own
        // success.
        QCoro::Task<void> choosing = m_state.runAction([this] { return chooseLogo(); });
        co_await std::move(choosing);
    } else if (key == u"bank") {
        QCoro::Task<void> importing = importBankPayments(parent, m_state);
        co_await std::move(importing);
    } else if (key == u"accountant") {
        QCoro::Task<void> running = runAccountantPackage();
        co_await std::move(running);
    } else if (key == u"recurring") {
        // The company and the documents are read once, when the dialog opens; later changes reach
        // it only through what the dialog itself does, such as reloadRegister.
        RecurringInvoicesContext context;
        context.companyId = m_state.invoiceStore()->companyId();
        context.documents = m_state.documents();
        // This lambda is itself a coroutine, and its captures live in the closure, not in the
        // coroutine's frame. `state` is therefore read before the await and not after it.
        context.reloadRegister = [state]() -> QCoro::Task<void> {
            if (!state)
                co_return;
            QCoro::Task<void> reloading = state->reload();
            co_await std::move(reloading);
        };
        context.showSnack = [state](const QString& text) {
            if (state)
                state->showSnack(text);
        };
        QCoro::Task<void> showing = openRecurringInvoicesDialog(parent, m_state, std::move(context));
        co_await std::move(showing);
    } else if (key == u"vat") {
        QCoro::Task<void> showing = openVatWhiteListDialog(parent, m_state, m_state.services().vatWhiteListHost);
        co_await std::move(showing);
    } else if (key == u"nbp") {
        QCoro::Task<void> showing = openNbpRateDialog(parent, m_state.services().nbpHost);
        co_await std::move(showing);
    } else if (key == u"purchases") {
        // "purchases" leads to the KSeF connection screen, while "purchase", one letter shorter,
        // previews an XML file from disk.
        QCoro::Task<void> opening = openKsefConnection();
        co_await std::move(opening);
    } else if (key == u"purchase") {
        QCoro::Task<void> previewing = previewPurchaseXml();
        co_await std::move(previewing);
    } else if (key == u"readiness") {
        QCoro::Task<void> showing = showReadinessDialog(parent);
        co_await std::move(showing);
    }
}

// Lets the owner pick a purchase invoice as XML, parses it and opens its preview. Failures on the
// way are thrown, turned into one text in the catch and shown as a snack at the end; a cancelled
// pick ends quietly.
QCoro::Task<void> RegisterToolMenus::previewPurchaseXml()
{
    AppStore* store = &m_state.appStore();
    // The picker and the file services are copied before the first await, so they do not depend on
    // the register still being there afterwards.
    const LogoFilePicker pick = m_state.services().pickFile;
    if (!store->isOwner() || !pick)
        co_return;
    QPointer<QWidget> screen = m_screen;
    QPointer<InvoiceRegisterState> state = &m_state;
    PurchaseFileServices files = m_state.services().purchaseFiles;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<PickedFile>> picking = pick({QStringLiteral("xml")});
        const std::optional<PickedFile> file = co_await std::move(picking);
        // Picking a file can take long enough for the register to be closed, so both pointers are
        // tested along with the cancelled pick.
        if (!file || !screen || !state)
            co_return;
        // The size is known before anything is read: an oversized file is never loaded.
        const std::optional<qint64> length = file->length();
        // A length that is not known does not stop the reading; only a known one above the limit
        // does. A file of exactly maxFaXmlBytes is still accepted.
        if (length && *length > maxFaXmlBytes)
            throw StateError(einvoicingText::unsupportedXml());
        const std::optional<QByteArray> bytes = file->readBytes();
        if (!bytes)
            throw FileError(QStringLiteral("Nie można odczytać pliku"), file->path(),
                            std::make_error_code(std::errc::io_error));
        FaXmlInvoice invoice = FaXmlInvoice::parseBytes(*bytes);
        // A screen that exists but is hidden gets no preview either. An unreadable file has
        // already thrown by then and is still reported.
        if (!screen->isVisible())
            co_return;
        // The preview gets the parsed invoice and the original bytes. hasAccess asks the store on
        // each call, so it follows a change of role while the preview is open; the store must
        // outlive the preview.
        PurchaseInvoicePreviewState::Inputs inputs{.invoice = std::move(invoice),
                                                   .xml = *bytes,
                                                   .ksefNumber = std::nullopt,
                                                   .hasAccess = [store] { return store->isOwner(); },
                                                   .store = store,
                                                   .invoices = nullptr,
                                                   .payments = nullptr,
                                                   .files = std::move(files)};
        QCoro::Task<void> showing = showPurchaseInvoicePreview(screen->window(), std::move(inputs));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    // Nobody is left to tell when the register has gone, and the failure is dropped.
    if (failure && state)
        state->showSnack(*failure);
}

QCoro::Task<void> RegisterToolMenus::openKsefConnection()
{
    const WorkshopData& data = m_state.appStore().data();
    // The company id must be present and non-empty, as it is dereferenced below, and the user must
    // be its owner. Otherwise nothing opens.
    if (!data.companyId || data.companyId->isEmpty() || !data.isOwner())
        co_return;
    // A missing and an empty company name are treated alike: both give "Lakiernia".
    const QString name =
        data.companyName && !data.companyName->isEmpty() ? *data.companyName : QStringLiteral("Lakiernia");
    BackendClient& backend = m_state.appStore().backend();
    QCoro::Task<void> showing = openKsefConnectionScreen(m_screen, backend, *data.companyId, name,
                                                         ksefConnectAddress(backend.settings().baseUrl));
    co_await std::move(showing);
}

QCoro::Task<void> RegisterToolMenus::chooseLogo()
{
    // Taken before the await, since `this` may be gone when the choice returns; after it just this
    // local pointer is used.
    QPointer<InvoiceRegisterState> state = &m_state;
    QCoro::Task<bool> choosing = chooseCompanyLogo(m_state, m_state.services().pickFile);
    const bool stored = co_await std::move(choosing);
    if (state && stored)
        state->showSnack(companyLogoSavedText());
}

// Collects the inputs for the accountant's package and runs the build as an action of the
// register. It dereferences invoiceStore() without a test, so it relies on runToolKey having made
// sure there is one.
QCoro::Task<void> RegisterToolMenus::runAccountantPackage()
{
    QPointer<QWidget> screen = m_screen;
    AppStore* store = &m_state.appStore();
    AccountantPackageContext context;
    // These three are functions, not values: the run can ask at each step whether the register is
    // still shown and who is signed in to which company.
    context.registerShown = [screen] { return screen && screen->isVisible(); };
    context.memberRole = [store] { return store->data().memberRole; };
    context.currentCompanyId = [store] { return store->data().companyId; };
    // The company id is fixed at the start, so a switch of company during the run shows as a
    // difference from currentCompanyId. Documents and period are likewise those of the moment the
    // run began.
    context.invoiceStoreCompanyId = m_state.invoiceStore()->companyId();
    context.documents = m_state.documents();
    context.periodFilter = m_state.view().period;
    context.services = applicationPackageServices(*store, m_state.heldSettings());
    auto host = std::make_shared<RegisterPackageHost>(m_screen, &m_state);
    // packageRun takes both captures by value, so the run keeps its own copies and does not depend
    // on this lambda staying alive.
    QCoro::Task<void> running = m_state.runAction([context, host] { return packageRun(context, host); });
    co_await std::move(running);
}

// Offers the wider set of register tools in a dialog and runs the chosen one. The dialog answers
// with a key, or with nothing when it is closed without a choice.
QCoro::Task<void> RegisterToolMenus::openToolsDialog()
{
    QPointer<RegisterToolMenus> self = this;
    AppStore* store = &m_state.appStore();
    // A copy of the rows as they stand on opening; it stays in this coroutine's frame while the
    // dialog is shown.
    const RegisterRows visible = m_state.rows();
    RegisterToolsOffer offer;
    // The accountant's view is offered to users who have at least one company there, and the move
    // only when there is a store and isUnsyncedIssued holds for the documents.
    offer.accountantView = !store->data().accountantCompanies.isEmpty();
    offer.moveToShared = m_state.invoiceStore() && isUnsyncedIssued(m_state.documents());
    QCoro::Task<std::optional<QString>> choosing =
        chooseRegisterTool(m_screen->window(), visible, m_state.currency(), offer);
    const std::optional<QString> chosen = co_await std::move(choosing);
    // `self` is tested before any member is used, because m_state and m_screen below are reached
    // through `this`.
    if (!self || !chosen)
        co_return;
    if (*chosen == u"access") {
        // Read after the dialog has closed, so the screen opens for the company current at that
        // moment.
        const std::optional<QString> companyId = store->data().companyId;
        if (!companyId)
            co_return;
        // The id is copied into the check. Opened for company A, it turns false once the store
        // holds company B, even if the user owns B too.
        const auto ownerOfCompany = [store, id = *companyId] {
            return store->data().memberRole == u"owner" && store->data().companyId == id;
        };
        QCoro::Task<void> showing = showOverlayPage(
            new AccountantAccessScreen(store->backend(), *companyId, ownerOfCompany, m_screen->window()));
        co_await std::move(showing);
    } else if (*chosen == u"portal") {
        QCoro::Task<void> showing = showAccountantView();
        co_await std::move(showing);
    } else if (*chosen == u"csv") {
        // runAction calls each action at once, while the register is there.
        QCoro::Task<void> running =
            m_state.runAction([register_ = &m_state] { return register_->exportAccountantCsv(); });
        co_await std::move(running);
    } else if (*chosen == u"json-save") {
        QCoro::Task<void> running = m_state.runAction([register_ = &m_state] { return register_->saveJsonCopy(); });
        co_await std::move(running);
    } else if (*chosen == u"json-restore") {
        QCoro::Task<void> running = m_state.runAction([register_ = &m_state] { return register_->restoreJsonCopy(); });
        co_await std::move(running);
    } else if (*chosen == u"move") {
        // Called directly, not through runAction as the CSV and JSON entries are.
        QCoro::Task<void> moving = m_state.moveToSharedRegister();
        co_await std::move(moving);
    }
}

QCoro::Task<void> RegisterToolMenus::showAccountantView()
{
    AppStore& store = m_state.appStore();
    // The page is a child of the window, and the portal screen a child of the page's body, so it
    // goes when the page does.
    auto* page = new OverlayPage(m_screen->window(), QStringLiteral("Widok księgowości"));
    page->setObjectName(QStringLiteral("accountant-view-page"));
    page->bodyLayout()->addWidget(new AccountantPortalScreen(
        store.backend(), store.data().accountantCompanies, {},
        AccountantPortalServices{m_state.services().fileDialogs, &buildInvoicePdf}, page->body()));
    QCoro::Task<void> showing = showOverlayPage(page);
    co_await std::move(showing);
}

// Runs one entry of the settings menu. Unlike runToolKey it also refuses while the register loads,
// as render() does for this button.
QCoro::Task<void> RegisterToolMenus::runSettingsKey(QString key)
{
    if (!m_state.invoiceStore() || m_state.acting() || m_state.loading())
        co_return;
    QPointer<InvoiceRegisterState> state = &m_state;
    if (key == u"settings") {
        QCoro::Task<void> showing = openInvoiceSettingsDialog(m_screen->window(), m_state, m_state.appStore().data());
        co_await std::move(showing);
        // The register may be gone once the dialog has closed. If it is there it is reloaded
        // whatever happened in the dialog, which returns no result to go by.
        if (!state)
            co_return;
        QCoro::Task<void> reloading = state->reload();
        co_await std::move(reloading);
    } else if (key == u"ksef-production") {
        QCoro::Task<void> opening = openKsefConnection();
        co_await std::move(opening);
    } else if (key == u"tools") {
        QCoro::Task<void> showing = openToolsDialog();
        co_await std::move(showing);
    }
}

QCoro::Task<void> RegisterToolMenus::runOfficeKey(QString key)
{
    if (!m_state.invoiceStore() || m_state.acting() || m_state.loading())
        co_return;
    if (key == u"ledger" || key == u"calendar") {
        // One sheet serves both keys: "calendar" passes true and "ledger" false.
        QCoro::Task<void> opening = m_state.openSettlementsSheet(key == u"calendar");
        co_await std::move(opening);
    } else if (key == u"catalog" || key == u"recurring" || key == u"accountant") {
        // runToolKey repeats the checks for the store and a running action. The loading check is
        // made only here, so during loading "catalog" works from the tools menu but not from the
        // office entries.
        QCoro::Task<void> running = runToolKey(key);
        co_await std::move(running);
    }
}

} // namespace tinctoria
