/*
 * Builds the register's two layouts once, keeps both in a stack and shows the one that fits the
 * window's width. When the register state or the app store reports a change, render() reads the
 * state and fills the layout on show; clicks and shortcuts call into the state. The screen is also
 * the state's host: its coroutines open a dialog or page and hand back the answer. One row model
 * and one purchases tab serve both layouts. The widgets must exist before the signals are
 * connected, since render() uses them unchecked.
 */
#include "register/ui/InvoiceRegisterScreen.h"

#include "base/StartDetached.h"
#include "documents/pdf/InvoicePdf.h"
#include "einvoicing/ui/KsefSendPanel.h"
#include "invoices/store/InvoiceStore.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "purchases/ui/PurchasePaymentsScreen.h"
#include "purchases/ui/PurchasesTab.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/ui/AdvanceDialog.h"
#include "register/ui/BundleDialog.h"
#include "register/ui/DocumentDetailsDialog.h"
#include "register/ui/DraftDeletionDialog.h"
#include "register/ui/InvoiceCardList.h"
#include "register/ui/InvoiceRegisterTable.h"
#include "register/ui/InvoiceTableHeader.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderPickerDialog.h"
#include "register/ui/PaymentDialog.h"
#include "register/ui/PaymentReminderDialog.h"
#include "register/ui/RegisterColumn.h"
#include "register/ui/RegisterDeskPanel.h"
#include "register/ui/RegisterFilterBar.h"
#include "register/ui/RegisterToolMenus.h"
#include "register/ui/WorkspaceBar.h"
#include "register/ui/ledger/SettlementsLedgerScreen.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/OverlayPage.h"
#include "shell/ui/ShownPageStack.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* titleLabel(const QString& objectName, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setProperty("textRole", QStringLiteral("headline"));
    label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixelSize));
    // An order's number lengthens the title: it wraps rather than widening a narrow window.
    label->setWordWrap(true);
    return label;
}

QProgressBar* progressLine(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("invoice-register-progress"));
    // An empty range makes Qt draw a busy bar without a percentage, as a load or action has no
    // known length here.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

// Fills in the PDF builder only when the caller gave none, so a builder passed in with the
// services is kept.
InvoiceRegisterServices withInvoicePdf(InvoiceRegisterServices services)
{
    if (!services.outputs.buildPdf)
        services.outputs.buildPdf = &buildInvoicePdf;
    return services;
}

// A difference in either the index or the visible documents counts as new rows and makes render()
// hand them to the model.
bool sameRows(const RegisterRows& a, const RegisterRows& b) { return a.index == b.index && a.visible == b.visible; }

} // namespace

// The order is passed to the state as a copy, so the title can still read its number afterwards.
// Without an order m_title stays empty and headerRow() picks a general title for each layout.
InvoiceRegisterScreen::InvoiceRegisterScreen(AppStore& store, std::optional<Order> order, bool openEditorAtStart,
                                             InvoiceRegisterServices services, QWidget* parent)
    : QWidget(parent)
    , m_backend(&store.backend())
    , m_state(new InvoiceRegisterState(store, order, openEditorAtStart, withInvoicePdf(std::move(services)), this))
    , m_model(new InvoiceRegisterListModel(this))
    , m_title(order ? QStringLiteral("Faktury · ") + order->number : QString())
{
    setObjectName(QStringLiteral("invoice-register"));
    m_state->setHost(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The gate has two pages, the owner-only notice and the scrolled register; render() switches
    // between them each time, so a change of role reported by the store takes effect without
    // rebuilding the screen.
    m_gate = new QStackedWidget(this);
    layout->addWidget(m_gate);
    m_ownerOnly = new QLabel(QStringLiteral("Faktury są dostępne dla właściciela lakierni."), m_gate);
    m_ownerOnly->setObjectName(QStringLiteral("invoice-register-owner-only"));
    m_ownerOnly->setAlignment(Qt::AlignCenter);
    m_ownerOnly->setWordWrap(true);
    m_gate->addWidget(m_ownerOnly);

    m_scroll = new QScrollArea(m_gate);
    m_scroll->setObjectName(QStringLiteral("invoice-register-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Page 0 is the narrow layout and page 1 the wide one. chooseLayout() selects them by these
    // numbers, so the two must be added in this order.
    m_layouts = new ShownPageStack;
    m_layouts->addWidget(buildNarrow());
    m_layouts->addWidget(buildWide());
    m_scroll->setWidget(m_layouts);
    m_gate->addWidget(m_scroll);

    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // The shortcut answers only while the focus is on this screen or a widget inside it, so other
    // screens in the same window can use the same keys.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &InvoiceRegisterScreen::focusSearch);
    auto* newDocument = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    newDocument->setContext(Qt::WidgetWithChildrenShortcut);
    connect(newDocument, &QShortcut::activated, this, &InvoiceRegisterScreen::startNewDocumentByKey);

    connect(m_state, &InvoiceRegisterState::changed, this, &InvoiceRegisterScreen::render);
    connect(&store, &AppStore::changed, this, &InvoiceRegisterScreen::render);
    // Sets m_wide before the first full render. A narrow start counts as no change and draws
    // nothing here, which is why render() is also called explicitly.
    chooseLayout();
    render();
    // Started last, when the host is set and both signals are connected, so a change reported at
    // once already reaches finished widgets.
    m_state->start();
}

// The state is a child object, so it is deleted only after this body, by the base class. By then
// the host methods of this class are gone; the state is therefore closed and its host pointer
// cleared first.
InvoiceRegisterScreen::~InvoiceRegisterScreen()
{
    m_state->close();
    m_state->setHost(nullptr);
}

// Builds the header of one layout and stores its parts in m_desk or m_narrow, from where render()
// updates them. It must run before buildNarrow() places the subtitle, because the label is created
// here.
QWidget* InvoiceRegisterScreen::headerRow(bool wide)
{
    Layout& parts = wide ? m_desk : m_narrow;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new ModuleIcon(QStringLiteral("invoice"), wide ? 30 : 32, true, box), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    const QString title =
        !m_title.isEmpty() ? m_title : (wide ? QStringLiteral("Fakturowanie") : QStringLiteral("Faktury"));
    titles->addWidget(titleLabel(wide ? QStringLiteral("invoice-desk-title") : QStringLiteral("page-title"), title,
                                 wide ? 22 : 26, box));
    parts.subtitle = new QLabel(box);
    parts.subtitle->setObjectName(wide ? QStringLiteral("invoice-desk-subtitle") : QStringLiteral("page-subtitle"));
    parts.subtitle->setProperty("textRole", QStringLiteral("secondary"));
    parts.subtitle->setWordWrap(true);
    // The narrow header is the title row alone; its subtitle follows under it.
    if (wide)
        titles->addWidget(parts.subtitle);
    row->addLayout(titles, 1);
    if (wide) {
        auto* refresh =
            new QPushButton(appIcon(QStringLiteral("update"), colors::primary), QStringLiteral("Odśwież"), box);
        refresh->setObjectName(QStringLiteral("invoice-desk-refresh"));
        refresh->setProperty("variant", QStringLiteral("text"));
        parts.refresh = refresh;
    } else {
        auto* refresh = new QToolButton(box);
        refresh->setObjectName(QStringLiteral("invoice-register-refresh"));
        refresh->setIcon(appIcon(QStringLiteral("update"), colors::primary));
        refresh->setIconSize(QSize(22, 22));
        refresh->setMinimumSize(44, 44);
        refresh->setAutoRaise(true);
        refresh->setToolTip(QStringLiteral("Odśwież"));
        parts.refresh = refresh;
    }
    // The text button and the icon button meet as one QAbstractButton pointer, so a single
    // connection and render()'s enabling serve both layouts.
    connect(parts.refresh, &QAbstractButton::clicked, this, [this] { startDetached(m_state->reload(), this); });
    row->addWidget(parts.refresh, 0, Qt::AlignVCenter);
    // The header's menus, each a piece of its own.
    parts.menus = new RegisterToolMenus(*m_state, this, wide);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* menu : {static_cast<QWidget*>(parts.menus->toolsButton()),
                          static_cast<QWidget*>(parts.menus->settingsButton()), parts.menus->officeWidget()})
        row->addWidget(menu, 0, Qt::AlignVCenter);
    return box;
}

// Index 0 is the documents column and index 1 the box for the purchases tab; render() relies on
// these positions. The box starts empty and is filled by placePurchasesTab() once purchases have
// been opened.
QStackedWidget* InvoiceRegisterScreen::workspaceStack(Layout& parts, QWidget* column, const QString& objectName)
{
    auto* stack = new QStackedWidget;
    stack->setObjectName(objectName);
    stack->addWidget(column);
    parts.purchasesBox = new QWidget(stack);
    parts.purchasesBox->setObjectName(QStringLiteral("invoice-purchases-box"));
    auto* box = new QVBoxLayout(parts.purchasesBox);
    box->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(parts.purchasesBox);
    return stack;
}

QWidget* InvoiceRegisterScreen::buildNarrow()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("invoice-register-narrow"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(headerRow(false));
    column->addWidget(m_narrow.subtitle);
    m_narrow.workspaces = new WorkspaceBar(WorkspaceBar::Style::chips, page);
    // The chips may be used during a load, unlike the desk's tabs: render() disables them only
    // while an action runs.
    connect(m_narrow.workspaces, &WorkspaceBar::chosen, this,
            [this](const QString& workspace) { m_state->selectWorkspace(workspace); });
    column->addWidget(m_narrow.workspaces);
    m_narrow.progress = progressLine(page);
    column->addWidget(m_narrow.progress);
    // The cards here and the table in buildWide() read the same m_model, so one setRows() call in
    // render() feeds both layouts.
    m_cards = new InvoiceCardList(*m_state, m_model);
    m_narrow.column = new RegisterColumn(*m_state, false, m_cards);
    m_narrow.stack = workspaceStack(m_narrow, m_narrow.column, QStringLiteral("invoice-workspace-stack"));
    column->addWidget(m_narrow.stack, 1);
    m_narrow.page = page;
    return page;
}

QWidget* InvoiceRegisterScreen::buildWide()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("invoice-register-wide"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(headerRow(true));
    m_desk.workspaces = new WorkspaceBar(WorkspaceBar::Style::tabs, page);
    // A choice made during a load is dropped. render() also disables these tabs while loading, so
    // this check covers a signal that comes anyway.
    connect(m_desk.workspaces, &WorkspaceBar::chosen, this, [this](const QString& workspace) {
        if (!m_state->loading())
            m_state->selectWorkspace(workspace);
    });
    column->addWidget(m_desk.workspaces);
    m_desk.progress = progressLine(page);
    column->addWidget(m_desk.progress);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_deskPanel = new RegisterDeskPanel(*m_state, page);
    connect(m_deskPanel, &RegisterDeskPanel::invoiceSettingsRequested, this,
            &InvoiceRegisterScreen::openInvoiceSettings);
    body->addWidget(m_deskPanel);
    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    divider->setFixedWidth(1);
    body->addWidget(divider);
    body->addSpacing(12);
    m_table = new InvoiceRegisterTable(*m_state, m_model);
    m_desk.column = new RegisterColumn(*m_state, true, m_table);
    m_desk.stack = workspaceStack(m_desk, m_desk.column, QStringLiteral("invoice-workspace-stack-desk"));
    body->addWidget(m_desk.stack, 1);
    column->addLayout(body, 1);
    m_desk.page = page;
    return page;
}

void InvoiceRegisterScreen::chooseLayout()
{
    // The whole window is measured, not this widget, which may be narrower beside other content. A
    // window of 1100 px gets the desk and one of 1099 px the cards.
    const bool wide = window()->width() >= wideFrom;
    const bool changed = wide != m_wide || m_layouts->currentIndex() != (wide ? 1 : 0);
    m_wide = wide;
    // The hidden layout must not hold the shown one to its own minimum width.
    m_narrow.page->setSizePolicy(wide ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                                 wide ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    // Ignored and Preferred swap roles between the two pages, so both calls must change together:
    // with both left Preferred, the desk's width would also bind the narrow layout.
    m_desk.page->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                               wide ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_layouts->setCurrentIndex(wide ? 1 : 0);
    // In a window 500 px high the narrow layout still takes 720 px and the scroll area scrolls it.
    // The desk gets no such floor.
    m_layouts->setMinimumHeight(wide ? 0 : narrowMinimumHeight);
    // render() fills only the layout on show, so the other one may be out of date when it appears.
    // Resizing from 1200 to 1000 px flips m_wide and needs a render; from 1200 to 1150 px does
    // not.
    if (changed)
        render();
}

void InvoiceRegisterScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseLayout();
}

// The screen can be built before it is placed in its final window, where window() was something
// else, so the width is checked again when it appears.
void InvoiceRegisterScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    chooseLayout();
}

// Brings the shown layout in line with the state. It is run for every change of the state or the
// store, so it must be repeatable: the model is touched only for new rows and the purchases tab is
// told only what differs.
void InvoiceRegisterScreen::render()
{
    const InvoiceRegisterState& state = *m_state;
    const bool owner = state.appStore().isOwner();
    m_gate->setCurrentWidget(owner ? static_cast<QWidget*>(m_scroll) : m_ownerOnly);
    if (!owner)
        return;
    // Without an invoice store the register works as a local demonstration, and the subtitles
    // below say so.
    InvoiceStore* invoices = state.invoiceStore();
    const bool idle = !state.acting() && !state.loading();

    const RegisterRows rows = state.rows();
    if (!sameRows(rows, m_shownRows)) {
        // A new load or view: the lists start again where they were, as far as they still reach.
        const int cardsAt = m_cards->verticalScrollBar()->value();
        const int tableAt = m_table->verticalScrollBar()->value();
        m_shownRows = rows;
        m_model->setRows(rows);
        m_cards->verticalScrollBar()->setValue(cardsAt);
        m_table->verticalScrollBar()->setValue(tableAt);
    }

    // From here on only the layout on show is updated; chooseLayout() calls render() again when
    // the other takes its place.
    Layout& shown = m_wide ? m_desk : m_narrow;
    shown.subtitle->setText(m_wide ? (invoices ? QStringLiteral("Rejestr dokumentów lakierni")
                                               : QStringLiteral("DEMO · lokalny rejestr dokumentów"))
                                   : (invoices ? QStringLiteral("Dokumenty Twojej lakierni · wspólna numeracja")
                                               : QStringLiteral("Lokalny rejestr demonstracyjny")));
    shown.refresh->setEnabled(idle);
    shown.menus->render();
    shown.workspaces->setCurrent(state.workspace());
    // On the desk a load or an action locks the tabs; on the narrow layout only an action does, so
    // another workspace can be picked while documents still load.
    for (const QString& workspace : registerViewValues::workspaces())
        shown.workspaces->button(workspace)->setEnabled(m_wide ? idle : !state.acting());
    shown.progress->setVisible(!idle);
    // Once purchases have been opened, the tab is placed on every render, also when another
    // workspace is current: it has to follow a change of layout and learn that it is no longer the
    // active one.
    const bool purchases = state.workspace() == registerViewValues::purchasesWorkspace();
    if (state.purchasesOpened())
        placePurchasesTab(shown, purchases);
    shown.stack->setCurrentIndex(purchases ? 1 : 0);
    shown.column->render(rows);
    if (m_wide) {
        m_deskPanel->render(state.selectedDocument());
        m_table->heading()->setSort(state.view().sortColumn, state.view().ascending);
        m_table->setEnabled(true);
        m_table->viewport()->update();
    } else {
        // The delegate draws from the register state as well as from the model. When the rows are
        // equal the model is left alone, so the repaint has to be asked for here.
        m_cards->viewport()->update();
    }
}

void InvoiceRegisterScreen::placePurchasesTab(Layout& shown, bool current)
{
    // The key ties the tab to one company: "abc" gives "purchases-abc", and no company gives
    // "purchases-". The tab's object name has to equal this key, or every render would throw the
    // tab away and build it again.
    const QString key = QStringLiteral("purchases-") + m_state->appStore().data().companyId.value_or(QString());
    if (m_purchasesTab && m_purchasesTab->objectName() != key) {
        // Another company: its received invoices live in a folder and stores of their own.
        m_purchasesTab->hide();
        // Deletion waits for the event loop, as this render may have been triggered from inside
        // the tab. The pointer is cleared at once so that the next block builds a new tab.
        m_purchasesTab->deleteLater();
        m_purchasesTab = nullptr;
    }
    if (!m_purchasesTab) {
        m_purchasesSettings = m_state->heldSettings();
        m_purchasesTab = createPurchasesTab(
            m_state->appStore(), m_state->heldSettings(), [this] { openInvoiceSettings(); },
            m_state->services().purchaseFiles, nullptr);
        setPurchasesTabFilePicker(m_purchasesTab, m_state->services().pickFile);
        // Storing the opposite value forces the last step to report the state to the new tab. With
        // current true, false is stored, the two differ, and the tab is told that it is active.
        m_purchasesCurrent = !current;
    }
    // Settings are passed on only when they differ from those last given. A tab built just above
    // already has them and skips this.
    if (m_state->heldSettings() != m_purchasesSettings) {
        m_purchasesSettings = m_state->heldSettings();
        setPurchasesTabSettings(m_purchasesTab, m_purchasesSettings);
    }
    // The index is -1 when the tab is new or stands in the other layout's box. Adding it here
    // takes it out of the old box; a change of parent hides a widget, so it must be shown again.
    if (shown.purchasesBox->layout()->indexOf(m_purchasesTab) < 0) {
        shown.purchasesBox->layout()->addWidget(m_purchasesTab);
        m_purchasesTab->show();
    }
    if (current != m_purchasesCurrent) {
        m_purchasesCurrent = current;
        setPurchasesTabActive(m_purchasesTab, current);
    }
}

// Goes through the settings menu of the layout on show, so the desk panel and the purchases tab
// open the settings by the same route as that menu.
void InvoiceRegisterScreen::openInvoiceSettings()
{
    startDetached((m_wide ? m_desk : m_narrow).menus->runSettingsKey(QStringLiteral("settings")), this);
}

void InvoiceRegisterScreen::focusSearch()
{
    // For anyone but the owner, and in the purchases workspace, the column with the filter bar is
    // not on show, so there is no field to focus.
    if (!m_state->appStore().isOwner() || m_state->workspace() == registerViewValues::purchasesWorkspace())
        return;
    (m_wide ? m_desk : m_narrow).column->filterBar()->focusSearch();
}

void InvoiceRegisterScreen::startNewDocumentByKey()
{
    // The key does nothing when the state cannot start a document or another modal window is in
    // front, which keeps a second editor from opening over a dialog.
    if (!m_state->canStartNewDocument() || !isTopMost())
        return;
    startDetached(m_state->startNewInvoice(), this);
}

// This and the host coroutines below keep the task in a local, which lives in the coroutine's
// frame until the dialog is done. No member is read after the await, so keep it that way when
// adding steps: the screen may have closed meanwhile.
QCoro::Task<std::optional<QString>> InvoiceRegisterScreen::chooseNewDocument()
{
    QCoro::Task<std::optional<QString>> choosing = chooseNewDocumentKind(window());
    co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<Order>> InvoiceRegisterScreen::pickOrder(QList<Order> orders)
{
    QCoro::Task<std::optional<Order>> picking = pickOrderToInvoice(window(), std::move(orders));
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<Invoice>> InvoiceRegisterScreen::showEditor(InvoiceEditorInputs inputs)
{
    QCoro::Task<std::optional<Invoice>> editing = showInvoiceEditor(window(), std::move(inputs));
    co_return co_await std::move(editing);
}

QCoro::Task<std::optional<DateRange>> InvoiceRegisterScreen::pickDateRange(QDate first,
                                                                           std::optional<DateRange> initial, QDate last)
{
    // The namespace is spelled out because the member of the same name hides the free function;
    // without it the call would look only at this class.
    QCoro::Task<std::optional<DateRange>> picking = tinctoria::pickDateRange(window(), first, initial, last);
    co_return co_await std::move(picking);
}

void InvoiceRegisterScreen::showSnack(const QString& text) { showSnackBar(this, text); }

// The state is taken by reference and used for as long as the dialog is open, so the caller must
// keep it alive until this task finishes. The same holds for showPaymentDialog() and for the
// choice in chooseBundleOrders().
QCoro::Task<void> InvoiceRegisterScreen::showAdvanceDialog(AdvanceDialogState& state)
{
    QCoro::Task<void> showing = tinctoria::showAdvanceDialog(window(), state);
    co_await std::move(showing);
}

QCoro::Task<void> InvoiceRegisterScreen::showPaymentDialog(PaymentDialogState& state)
{
    QCoro::Task<void> showing = tinctoria::showPaymentDialog(window(), state);
    co_await std::move(showing);
}

QCoro::Task<std::optional<QStringList>> InvoiceRegisterScreen::chooseBundleOrders(BundleChoice& choice)
{
    QCoro::Task<std::optional<QStringList>> choosing =
        tinctoria::chooseBundleOrders(window(), choice, m_state->appStore().data().customers);
    co_return co_await std::move(choosing);
}

QCoro::Task<void> InvoiceRegisterScreen::showSettlementsLedger(SettlementsLedgerState::Inputs inputs)
{
    QCoro::Task<void> showing = showOverlayPage(new SettlementsLedgerScreen(window(), std::move(inputs)));
    co_await std::move(showing);
}

// Only the payments store of the page is passed on, and canRead becomes the access check of the
// payments screen.
QCoro::Task<void> InvoiceRegisterScreen::showLedgerPurchasePage(LedgerPurchasePage page, std::function<bool()> canRead)
{
    // The document's own payments; its readable preview opens from the purchases tab.
    PurchasePaymentsState::Inputs inputs{.payments = page.stores.payments,
                                         .ksefNumber = page.ksefNumber,
                                         .invoice = page.invoice,
                                         .hasAccess = std::move(canRead),
                                         .store = &m_state->appStore()};
    QCoro::Task<void> showing = showOverlayPage(new PurchasePaymentsScreen(window(), std::move(inputs)));
    co_await std::move(showing);
}

QCoro::Task<void> InvoiceRegisterScreen::showKsefSendPanel(QString companyId, Invoice document, QString functionAddress,
                                                           KsefSendPanelServices services)
{
    QCoro::Task<void> showing = openKsefSendPanel(this, *m_backend, std::move(companyId), std::move(document),
                                                  std::move(functionAddress), std::move(services));
    co_await std::move(showing);
}

QCoro::Task<void> InvoiceRegisterScreen::showDocumentDetails(Invoice document, QList<Json> history)
{
    QCoro::Task<void> showing =
        tinctoria::showDocumentDetails(window(), *m_state, std::move(document), std::move(history));
    co_await std::move(showing);
}

QCoro::Task<void> InvoiceRegisterScreen::showReminder(PaymentReminderRequest request)
{
    // The reminder may call back after the screen has been destroyed. The guarded pointer is then
    // null and the message is dropped.
    QPointer<InvoiceRegisterScreen> self = this;
    QCoro::Task<void> showing = showPaymentReminder(window(), std::move(request), [self](const QString& text) {
        if (self)
            self->m_state->showSnack(text);
    });
    co_await std::move(showing);
}

QCoro::Task<bool> InvoiceRegisterScreen::confirmDraftDeletion()
{
    QCoro::Task<bool> asking = askToConfirm(newDraftDeletionDialog(window()));
    co_return co_await std::move(asking);
}

// True when the screen is visible and no modal window other than its own is active. If the
// register itself stands in a modal window, that window does not count against it.
bool InvoiceRegisterScreen::isTopMost() const
{
    if (!isVisible())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == window();
}

} // namespace tinctoria
