/*
 * Loads the register's documents, settings and e-invoicing statuses, and runs the owner's actions
 * on them. start() arms the timer and the foreground signal and begins the first load; those
 * triggers and runAction() all go through reload(), which queues load() on m_reloads. A load
 * gathers its data first and swaps the documents last, raising the revisions that tell the cached
 * index to rebuild. The state can be destroyed or closed during any wait, so coroutines test a
 * QPointer before using members again, and isShown() keeps late results off the screen.
 */
#include "register/InvoiceRegisterState.h"

#include "BuildSettings.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"
#include "register/InvoiceRegisterHost.h"
#include "register/KsefStatusQuery.h"
#include "store/AppStore.h"
#include "sync/ApplicationSupportFolder.h"
#include "sync/WorkerTask.h"

#include <QGuiApplication>
#include <QPointer>

namespace tinctoria {

InvoiceRegisterServices defaultInvoiceRegisterServices()
{
    InvoiceRegisterServices services{&applicationSupportFolder, QUrl(QString::fromUtf8(build::nbpHost))};
    services.vatWhiteListHost = QUrl(QString::fromUtf8(build::vatWhiteListHost));
    return services;
}

// The base starts without a store; load() makes it once the company is known.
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
    // Single shot, and restarted by every view change, so the timeout comes only after the changes
    // pause.
    m_viewSaveTimer.setSingleShot(true);
    m_viewSaveTimer.setInterval(viewSaveDelayMs);
    connect(&m_viewSaveTimer, &QTimer::timeout, this, [this] { startDetached(saveViewState(), this); });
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
    // A second run would connect the foreground signal again, and every activation would then ask
    // for two reloads.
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
    // Cleared first, so notify() emits nothing from here on. m_started stays set, which means a
    // later start() does nothing.
    setShown(false);
    m_refreshTimer.stop();
    m_viewSaveTimer.stop();
    if (QCoreApplication::instance())
        disconnect(QCoreApplication::instance(), nullptr, this, nullptr);
}

QDate InvoiceRegisterState::today() { return Clock::nowLocal().toDateTime().date(); }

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

QCoro::Task<void> InvoiceRegisterState::reload(bool quiet)
{
    QPointer<InvoiceRegisterState> self = this;
    // The queued work captures the QPointer and not `this`, because its turn may come after the
    // state is gone. Whether the register is shown is tested when the turn comes, not when the
    // reload was asked for.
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
    // m_loading is true from construction until the first load ends, so the timer and the
    // foreground signal cannot add a reload to it. Quiet loads leave the flag alone.
    if (!isShown() || m_acting || m_loading)
        return;
    // An application that is merely inactive, such as a window without focus, still reloads.
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
        return;
    if (m_host && !m_host->isTopMost())
        return;
    QCoro::Task<void> loading = reload(true);
    startDetached(std::move(loading), this);
}

QCoro::Task<void> InvoiceRegisterState::refreshStatuses(QString companyId, QList<Invoice> documents)
{
    QStringList issued;
    for (const Invoice& document : std::as_const(documents)) {
        // Drafts and proformas are left out of the query, so the status map has no entry asked for
        // on their behalf.
        if (document.state == u"issued" && document.kind != u"proforma")
            issued.append(document.id);
    }
    QPointer<InvoiceRegisterState> self = this;
    try {
        QCoro::Task<KsefStatusMap> fetching = fetchKsefStatuses(m_store.backend(), companyId, issued);
        KsefStatusMap statuses = co_await std::move(fetching);
        if (!self)
            co_return;
        m_ksefStatuses = std::move(statuses);
        m_statusesUnavailable = false;
    } catch (const std::exception&) {
        // The register still loads: the previous statuses stay and every badge says they are unavailable.
        if (!self)
            co_return;
        m_statusesUnavailable = true;
    }
    // Raised after a failure too: the index is built from m_statusesUnavailable as well as the
    // map, and would otherwise keep its old badges.
    ++m_statusesRevision;
}

QCoro::Task<void> InvoiceRegisterState::load(bool quiet)
{
    QPointer<InvoiceRegisterState> self = this;
    if (isShown() && !quiet) {
        m_loading = true;
        notify();
    }
    // Kept instead of thrown on at once, so that the error text and the busy flag are settled
    // before the caller sees the exception.
    std::exception_ptr failure;
    try {
        // For a member who is not the owner nothing is read and no failure is set, but the busy
        // flag below is still cleared.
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
            // Read before the documents are shown, so the first redraw already uses the restored
            // workspace, filters and sort.
            readViewFileOnce();
            // Awaited before the documents are swapped, so the redraw shows new documents with
            // their statuses. A failed query does not end the load, as refreshStatuses() catches
            // it.
            QCoro::Task<void> statuses = refreshStatuses(invoices->companyId(), documents);
            co_await std::move(statuses);
            if (!self)
                co_return;
            if (isShown()) {
                // The documents of the last load are freed on a worker once the redraw has let go of them:
                // ten thousand of them took milliseconds of the frame that shows the new ones.
                releaseOnWorker(std::exchange(m_documents, std::move(documents)));
                ++m_documentsRevision;
                m_errorText.reset();
                emit documentsReplaced();
                notify();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A quiet load reports its failure here as well; only the busy flag is reserved for loads that
    // are not quiet.
    if (failure && isShown()) {
        m_errorText = invoiceErrorMessage(failure);
        notify();
    }
    if (isShown() && !quiet) {
        m_loading = false;
        notify();
    }
    // Callers depend on this: firstLoad() opens no editor after a failure, and runAction() turns
    // it into a floating message.
    if (failure)
        std::rethrow_exception(failure);
}

// The action is taken by value so that the callable and its captures live in this coroutine's
// frame until the action has ended.
QCoro::Task<void> InvoiceRegisterState::runAction(std::function<QCoro::Task<void>()> action)
{
    // A command given while another runs is dropped, not queued. The flag is set below before the
    // first wait, so two quick clicks start one action.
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
            // m_acting stays set through the reload, which keeps out new actions and quiet reloads
            // until the fresh documents are in. An action that throws skips the reload, and a
            // reload that fails lands in the same handler.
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

void InvoiceRegisterState::showSnack(const QString& text)
{
    if (isShown() && m_host)
        m_host->showSnack(text);
}

bool InvoiceRegisterState::canStartNewDocument() const
{
    // False until the first load has ended, since m_loading starts true, and false again after a
    // failed load until one succeeds and clears the error text.
    return m_store.isOwner() && invoiceStore() && !m_acting && !m_loading && !m_errorText;
}

} // namespace tinctoria
