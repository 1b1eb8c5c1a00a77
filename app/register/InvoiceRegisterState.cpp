#include "register/InvoiceRegisterState.h"

#include "BuildSettings.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/editor/NewInvoiceDraft.h"
#include "invoices/editor/OrderDefaultLines.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"
#include "register/InvoiceRegisterHost.h"
#include "store/AppStore.h"
#include "sync/ApplicationSupportFolder.h"

#include <QGuiApplication>
#include <QPointer>

namespace tinctoria {

namespace {

// The workspace tab a stored new document or draft is shown in.
QString workspaceOfKind(const QString& kind)
{
    if (kind == u"proforma")
        return QStringLiteral("Proformy");
    if (kind == u"advance" || kind == u"final")
        return QStringLiteral("Zaliczki i rozliczenia");
    if (kind == u"correction")
        return QStringLiteral("Korekty");
    return QStringLiteral("Sprzedaż");
}

bool namesOrder(const Invoice& document, const QString& orderId)
{
    if (document.orderId == orderId)
        return true;
    const Json orders = json::valueOrNull(document.extras, "orders");
    if (!orders.is_array())
        return false;
    for (const Json& entry : orders) {
        const Json id = json::valueOrNull(entry.is_object() ? entry : Json::object(), "id");
        if (id.is_string() && json::qstr(id.get<std::string>()) == orderId)
            return true;
    }
    return false;
}

} // namespace

InvoiceRegisterServices defaultInvoiceRegisterServices()
{
    InvoiceRegisterServices services{&applicationSupportFolder, QUrl(QString::fromUtf8(build::nbpHost))};
    services.vatWhiteListHost = QUrl(QString::fromUtf8(build::vatWhiteListHost));
    return services;
}

InvoiceRegisterState::InvoiceRegisterState(AppStore& store, std::optional<Order> order, bool openEditorAtStart,
                                           InvoiceRegisterServices services, QObject* parent)
    : QObject(parent)
    , InvoiceRegisterStateBase(store, nullptr)
    , m_store(store)
    , m_order(std::move(order))
    , m_openEditorAtStart(openEditorAtStart)
    , m_services(std::move(services))
{
    m_refreshTimer.setInterval(quietReloadIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &InvoiceRegisterState::quietReload);
}

InvoiceRegisterState::~InvoiceRegisterState()
{
    close();
    // The store goes with the state; the base must not point at it any more.
    setInvoiceStore(nullptr);
}

void InvoiceRegisterState::notify()
{
    if (isShown())
        emit changed();
}

void InvoiceRegisterState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                quietReload();
        });
    }
    m_refreshTimer.start();
    QCoro::Task<void> loading = firstLoad();
    startDetached(std::move(loading), this);
}

void InvoiceRegisterState::close()
{
    setShown(false);
    m_refreshTimer.stop();
    if (QCoreApplication::instance())
        disconnect(QCoreApplication::instance(), nullptr, this, nullptr);
}

QCoro::Task<void> InvoiceRegisterState::firstLoad()
{
    QPointer<InvoiceRegisterState> self = this;
    try {
        QCoro::Task<void> loading = reload();
        co_await std::move(loading);
    } catch (const std::exception&) {
        // Shown as the register's error text; no editor opens over a register that did not load.
        co_return;
    }
    if (!self || !isShown() || !m_openEditorAtStart || m_errorText)
        co_return;
    QCoro::Task<void> opening = openEditor();
    co_await std::move(opening);
}

QList<Invoice> InvoiceRegisterState::visibleDocuments() const
{
    if (!m_order)
        return m_documents;
    QList<Invoice> own;
    for (const Invoice& document : m_documents) {
        if (namesOrder(document, m_order->id))
            own.append(document);
    }
    return own;
}

void InvoiceRegisterState::select(std::optional<QString> documentId)
{
    m_selectedId = std::move(documentId);
    notify();
}

QCoro::Task<void> InvoiceRegisterState::reload(bool quiet)
{
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<void> running = m_reloads.run([self, quiet]() -> QCoro::Task<void> {
        if (!self || !self->isShown())
            co_return;
        QCoro::Task<void> loading = self->load(quiet);
        co_await std::move(loading);
    });
    co_await std::move(running);
}

void InvoiceRegisterState::quietReload()
{
    if (!isShown() || m_acting || m_loading)
        return;
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
        return;
    if (m_host && !m_host->isTopMost())
        return;
    QCoro::Task<void> loading = reload(true);
    startDetached(std::move(loading), this);
}

QCoro::Task<void> InvoiceRegisterState::load(bool quiet)
{
    QPointer<InvoiceRegisterState> self = this;
    if (isShown() && !quiet) {
        m_loading = true;
        notify();
    }
    std::exception_ptr failure;
    try {
        if (m_store.isOwner()) {
            const std::optional<QString> companyId = m_store.data().companyId;
            if (!companyId || companyId->isEmpty())
                throw StateError(QStringLiteral("Najpierw wybierz lakiernię."));
            if (!m_ownedStore) {
                m_ownedStore = std::make_shared<InvoiceStore>(
                    invoiceRegisterFile(m_services.supportFolder(), *companyId), *companyId, m_store.backend());
                setInvoiceStore(m_ownedStore.get());
            }
            // Held here too: the store must outlive its own work when the register closes meanwhile.
            const std::shared_ptr<InvoiceStore> invoices = m_ownedStore;
            QCoro::Task<QList<Invoice>> reading = invoices->loadInvoices();
            QList<Invoice> documents = co_await std::move(reading);
            if (!self)
                co_return;
            QCoro::Task<Json> readingSettings = invoices->loadSettings();
            Json settings = co_await std::move(readingSettings);
            if (!self)
                co_return;
            setHeldSettings(std::move(settings));
            if (isShown()) {
                m_documents = std::move(documents);
                ++m_documentsRevision;
                m_errorText.reset();
                notify();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && isShown()) {
        m_errorText = invoiceErrorMessage(failure);
        notify();
    }
    if (isShown() && !quiet) {
        m_loading = false;
        notify();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> InvoiceRegisterState::runAction(std::function<QCoro::Task<void>()> action)
{
    if (m_acting || m_loading)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    m_acting = true;
    notify();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> acting = action();
        co_await std::move(acting);
        if (self) {
            QCoro::Task<void> reloading = reload();
            co_await std::move(reloading);
        }
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    if (!self)
        co_return;
    m_acting = false;
    notify();
    if (failure)
        showSnack(*failure);
}

Invoice InvoiceRegisterState::newDraft(const QString& kind) const
{
    return newInvoiceDraft(kind, heldSettings(), m_store.data(), Clock::nowLocal().toDateTime().date());
}

QCoro::Task<std::optional<QString>> InvoiceRegisterState::newDocumentChooser()
{
    if (!m_host)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = m_host->chooseNewDocument();
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<Order>> InvoiceRegisterState::orderPicker(QList<Order> orders)
{
    if (!m_host)
        co_return std::nullopt;
    QCoro::Task<std::optional<Order>> asking = m_host->pickOrder(std::move(orders));
    co_return co_await std::move(asking);
}

void InvoiceRegisterState::showSnack(const QString& text)
{
    if (isShown() && m_host)
        m_host->showSnack(text);
}

QCoro::Task<void> InvoiceRegisterState::startNewInvoice()
{
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<std::optional<QString>> choosing = newDocumentChooser();
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!self || !isShown() || !choice)
        co_return;
    if (*choice == u"order") {
        QList<Order> orders;
        for (const Order& order : m_store.data().orders) {
            if (!order.isInternal)
                orders.append(order);
        }
        QCoro::Task<std::optional<Order>> picking = orderPicker(std::move(orders));
        const std::optional<Order> order = co_await std::move(picking);
        if (!self || !isShown() || !order)
            co_return;
        const std::optional<Customer> customer = m_store.customerForOrder(*order);
        const QString vat = invoiceMapText(heldSettings(), "vat");
        json::MapBuilder buyer(3);
        buyer.add("name", json::value(customer ? customer->name : QString()));
        buyer.add("address", json::value(customer ? customer->address : QString()));
        buyer.add("nip", json::value(customer ? customer->taxId : QString()));
        json::MapBuilder overlay(4);
        overlay.add("orderId", json::value(order->id));
        overlay.add("orderNumber", json::value(order->number));
        overlay.add("lines", invoiceLinesToJson(orderDefaultLines(*order, vat.isEmpty() ? QStringLiteral("23") : vat)));
        overlay.add("buyer", buyer.take());
        QCoro::Task<void> opening = openEditor(newDraft(QStringLiteral("invoice")).copyWith(overlay.take()));
        co_await std::move(opening);
        co_return;
    }
    if (*choice == u"bundle") {
        QCoro::Task<void> bundling = invoiceFromOrders();
        co_await std::move(bundling);
        co_return;
    }
    if (*choice == u"invoice" || *choice == u"proforma") {
        QCoro::Task<void> opening = openEditor(newDraft(*choice));
        co_await std::move(opening);
    }
}

InvoiceEditorInputs InvoiceRegisterState::editorInputs(const std::optional<Invoice>& document) const
{
    InvoiceEditorInputs inputs;
    inputs.store = &m_store;
    inputs.invoiceStore = m_ownedStore;
    inputs.settings = heldSettings();
    inputs.documents = m_documents;
    inputs.document = document;
    if (!document)
        inputs.order = m_order;
    inputs.nbpHost = m_services.nbpHost;
    return inputs;
}

QCoro::Task<void> InvoiceRegisterState::openEditor(std::optional<Invoice> document)
{
    if (!invoiceStore() || m_acting || m_loading || !m_host)
        co_return;
    if (document && document->kind == u"advance") {
        // An advance is issued from its proforma's payments, never edited on its own: its proforma's flow runs
        // again and issues it under its own id.
        const QString contractId = document->contractId();
        for (const Invoice& candidate : m_documents) {
            if (candidate.id == contractId) {
                QCoro::Task<void> advancing = issueAdvanceFromProforma(candidate, document->id);
                co_await std::move(advancing);
                break;
            }
        }
        co_return;
    }
    QPointer<InvoiceRegisterState> self = this;
    const bool newOrDraft = !document || document->state == u"draft";
    std::optional<Invoice> stored;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<Invoice>> editing = m_host->showEditor(editorInputs(document));
        stored = co_await std::move(editing);
    } catch (const std::exception& error) {
        // A stored document the editor cannot read opens nothing; the register says why.
        failure = invoiceErrorMessage(error);
    }
    if (!self || !isShown())
        co_return;
    if (failure) {
        showSnack(*failure);
        co_return;
    }
    if (stored) {
        try {
            m_currency = stored->currency();
        } catch (const FormatError&) {
            m_currency = QStringLiteral("PLN");
        }
        if (newOrDraft) {
            m_workspace = workspaceOfKind(stored->kind);
            m_selectedId = stored->id;
        }
        notify();
    }
    try {
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
    } catch (const std::exception&) {
        // The register shows the failure itself.
    }
    if (!self)
        co_return;
    QCoro::Task<void> refreshing = m_store.refreshAll();
    co_await std::move(refreshing);
}

} // namespace tinctoria
