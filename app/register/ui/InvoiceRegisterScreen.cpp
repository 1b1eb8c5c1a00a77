#include "register/ui/InvoiceRegisterScreen.h"

#include "base/StartDetached.h"
#include "invoices/store/InvoiceStore.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/ui/AdvanceDialog.h"
#include "register/ui/BundleDialog.h"
#include "register/ui/DocumentCommandsMenu.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderPickerDialog.h"
#include "register/ui/PaymentDialog.h"
#include "register/ui/RegisterToolMenus.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QIcon moduleIcon(const QString& key, int size, const QWidget* widget)
{
    return QIcon(QPixmap::fromImage(renderModuleIcon(key, size, true, widget->devicePixelRatioF())));
}

QString documentCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" dokument") : QStringLiteral(" dokumentów"));
}

} // namespace

InvoiceRegisterScreen::InvoiceRegisterScreen(AppStore& store, std::optional<Order> order, bool openEditorAtStart,
                                             InvoiceRegisterServices services, QWidget* parent)
    : QWidget(parent)
    , m_state(new InvoiceRegisterState(store, order, openEditorAtStart, std::move(services), this))
    , m_model(new InvoiceRegisterListModel(this))
    , m_title(order ? QStringLiteral("Faktury · ") + order->number : QStringLiteral("Faktury"))
{
    setObjectName(QStringLiteral("invoice-register"));
    m_state->setHost(this);

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_refresh = new QToolButton(actions);
    m_refresh->setObjectName(QStringLiteral("invoice-register-refresh"));
    m_refresh->setIcon(appIcon(QStringLiteral("update"), colors::primary));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setMinimumSize(44, 44);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(QStringLiteral("Odśwież"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { startDetached(m_state->reload(), this); });
    actionRow->addWidget(m_refresh);
    m_menus = new RegisterToolMenus(*m_state, this);
    for (QToolButton* menu : {m_menus->toolsButton(), m_menus->settingsButton(), m_menus->officeButton()})
        actionRow->addWidget(menu);
    m_newDocument =
        new QPushButton(moduleIcon(QStringLiteral("new"), 28, this), QStringLiteral("Nowa faktura"), actions);
    m_newDocument->setObjectName(QStringLiteral("invoice-register-new"));
    m_newDocument->setProperty("variant", QStringLiteral("filled"));
    m_newDocument->setIconSize(QSize(28, 28));
    connect(m_newDocument, &QPushButton::clicked, this, [this] { startDetached(m_state->startNewInvoice(), this); });
    actionRow->addWidget(m_newDocument);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_ownerOnly = new QLabel(QStringLiteral("Faktury są dostępne dla właściciela lakierni."), body);
    m_ownerOnly->setObjectName(QStringLiteral("invoice-register-owner-only"));
    m_ownerOnly->setAlignment(Qt::AlignCenter);
    m_ownerOnly->setWordWrap(true);
    column->addWidget(m_ownerOnly);

    m_register = new QWidget(body);
    auto* registerColumn = new QVBoxLayout(m_register);
    registerColumn->setContentsMargins(0, 0, 0, 0);
    registerColumn->setSpacing(8);
    m_notice = new QLabel(m_register);
    m_notice->setObjectName(QStringLiteral("invoice-register-notice"));
    m_notice->setWordWrap(true);
    registerColumn->addWidget(m_notice);
    m_error = new QLabel(m_register);
    m_error->setObjectName(QStringLiteral("invoice-register-error"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    m_error->setWordWrap(true);
    registerColumn->addWidget(m_error);
    m_count = new QLabel(m_register);
    m_count->setObjectName(QStringLiteral("invoice-register-count"));
    m_count->setProperty("textRole", QStringLiteral("secondary"));
    registerColumn->addWidget(m_count);
    m_progress = new QProgressBar(m_register);
    m_progress->setObjectName(QStringLiteral("invoice-register-progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    registerColumn->addWidget(m_progress);

    m_finishDraft = new QPushButton(QStringLiteral("Dokończ szkic"), m_register);
    m_finishDraft->setObjectName(QStringLiteral("invoice-register-finish-draft"));
    connect(m_finishDraft, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_table->currentIndex();
        if (current.isValid())
            openRow(current.row());
    });
    m_commands = new DocumentCommandsMenu(
        *m_state,
        [this]() -> std::optional<Invoice> {
            const QModelIndex current = m_table->currentIndex();
            return current.isValid() ? std::optional<Invoice>(m_model->document(current.row())) : std::nullopt;
        },
        m_register);
    auto* documentActions = new QHBoxLayout;
    documentActions->setSpacing(8);
    documentActions->addWidget(m_finishDraft);
    documentActions->addWidget(m_commands->button());
    documentActions->addStretch(1);
    registerColumn->addLayout(documentActions);

    m_documents = new QStackedWidget(m_register);
    m_table = new QTableView(m_documents);
    m_table->setObjectName(QStringLiteral("invoice-register-table"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(InvoiceRegisterListModel::buyerColumn, QHeaderView::Stretch);
    // On a narrow window the buyer gives way, so the amounts are never cut off.
    m_table->horizontalHeader()->setMinimumSectionSize(24);
    m_table->setMinimumHeight(360);
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) { openRow(index.row()); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_state->select(m_model->document(current.row()).id);
            });
    m_documents->addWidget(m_table);
    m_empty =
        new EmptyStateView(QStringLiteral("search"), QStringLiteral("Brak dokumentów w tym widoku."), m_documents);
    m_documents->addWidget(m_empty);
    registerColumn->addWidget(m_documents, 1);
    column->addWidget(m_register, 1);

    m_page = new PageLayout(m_title, QString(), body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    connect(m_state, &InvoiceRegisterState::changed, this, &InvoiceRegisterScreen::render);
    connect(&store, &AppStore::changed, this, &InvoiceRegisterScreen::render);
    render();
    m_state->start();
}

InvoiceRegisterScreen::~InvoiceRegisterScreen()
{
    m_state->close();
    m_state->setHost(nullptr);
}

void InvoiceRegisterScreen::render()
{
    const InvoiceRegisterState& state = *m_state;
    const bool owner = state.appStore().isOwner();
    InvoiceStore* invoices = state.invoiceStore();
    const bool idle = !state.acting() && !state.loading();
    m_ownerOnly->setVisible(!owner);
    m_register->setVisible(owner);
    m_page->action()->setVisible(owner);
    m_page->setSubtitle(owner ? (invoices ? QStringLiteral("Dokumenty Twojej lakierni · wspólna numeracja")
                                          : QStringLiteral("Lokalny rejestr demonstracyjny"))
                              : QString());
    m_refresh->setEnabled(idle);
    m_menus->render();
    m_newDocument->setEnabled(invoices && idle && !state.errorText());

    QString notice;
    if (invoices && (invoices->offline() || invoices->notice()))
        notice = invoices->notice().value_or(
            QStringLiteral("Tryb offline. Zapisuj szkice; wystawianie i płatności wymagają połączenia."));
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_error->setText(state.errorText().value_or(QString()));
    m_error->setVisible(state.errorText().has_value());
    m_progress->setVisible(state.acting() || state.loading());

    const QList<Invoice> visible = state.visibleDocuments();
    m_count->setText(documentCountText(visible.size()));
    m_count->setVisible(!(state.loading() && state.documents().isEmpty()));
    if (m_shownRevision != state.documentsRevision()) {
        m_shownRevision = state.documentsRevision();
        m_model->setDocuments(visible);
        if (const std::optional<QString>& selected = state.selectedId()) {
            const int row = m_model->rowOf(*selected);
            if (row >= 0)
                m_table->selectRow(row);
        }
    }
    m_table->setEnabled(!state.acting());
    const QModelIndex current = m_table->currentIndex();
    m_finishDraft->setEnabled(idle && current.isValid() && m_model->document(current.row()).state == u"draft");
    m_commands->render();
    const bool empty = visible.isEmpty() && !(state.loading() && state.documents().isEmpty());
    m_documents->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_table);
}

void InvoiceRegisterScreen::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Invoice document = m_model->document(row);
    // Issued documents are opened by their own actions; a draft is finished in the editor.
    if (document.state != u"draft")
        return;
    startDetached(m_state->openEditor(document), this);
}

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

void InvoiceRegisterScreen::showSnack(const QString& text) { showSnackBar(this, text); }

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

bool InvoiceRegisterScreen::isTopMost() const
{
    if (!isVisible())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == window();
}

} // namespace tinctoria
