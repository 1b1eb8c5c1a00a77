/*
 * Shows one of three stacked pages, a busy bar, a failure message or the purchases screen,
 * according to the phase of a state object the tab owns. That object does the preparing, and its
 * changed signal drives render(), which is where the screen is built and replaced. The active flag
 * and the file picker are stored in the tab as well as handed to the screen, because they can
 * arrive before a screen exists and must carry over to the next one. The free functions at the end
 * work on a plain QWidget, so their caller needs no knowledge of the tab's class.
 */
#include "purchases/ui/PurchasesTab.h"

#include "backend/BackendClient.h"
#include "base/StartDetached.h"
#include "einvoicing/KsefAddress.h"
#include "einvoicing/ui/KsefConnectionScreen.h"
#include "purchases/PurchasesTabState.h"
#include "purchases/ui/PurchasesScreen.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tinctoria {

// The store is kept by reference and read again when the connection screen opens, so it must
// outlive the tab.
PurchasesTab::PurchasesTab(AppStore& store, Json invoiceSettings, std::function<void()> openInvoiceSettings,
                           PurchaseFileServices files, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_state(new PurchasesTabState(store, std::move(invoiceSettings), this))
    , m_files(std::move(files))
    , m_openInvoiceSettings(std::move(openInvoiceSettings))
{
    setObjectName(QStringLiteral("purchases-") + store.data().companyId.value_or(QString()));
    m_pages = new QStackedLayout(this);

    m_preparing = new QWidget(this);
    auto* preparingColumn = new QVBoxLayout(m_preparing);
    auto* spinner = new QProgressBar(m_preparing);
    spinner->setObjectName(QStringLiteral("purchases-preparing"));
    // An empty range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(240);
    preparingColumn->addStretch(1);
    preparingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    preparingColumn->addStretch(1);
    m_pages->addWidget(m_preparing);

    m_failed = new QWidget(this);
    auto* failedColumn = new QVBoxLayout(m_failed);
    failedColumn->setContentsMargins(24, 24, 24, 24);
    failedColumn->setSpacing(12);
    m_failure = new QLabel(m_failed);
    m_failure->setObjectName(QStringLiteral("purchases-failure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    auto* settings = new QPushButton(QStringLiteral("Ustawienia faktur"), m_failed);
    settings->setObjectName(QStringLiteral("purchases-open-settings"));
    auto* retry = new QPushButton(QStringLiteral("Spróbuj ponownie"), m_failed);
    retry->setObjectName(QStringLiteral("purchases-retry"));
    retry->setProperty("variant", QStringLiteral("filled"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(settings);
    buttons->addWidget(retry);
    buttons->addStretch(1);
    failedColumn->addStretch(1);
    failedColumn->addWidget(m_failure);
    failedColumn->addLayout(buttons);
    failedColumn->addStretch(1);
    m_pages->addWidget(m_failed);

    // The callback is optional: calling an empty std::function would throw, so without one the
    // click does nothing.
    connect(settings, &QPushButton::clicked, this, [this] {
        if (m_openInvoiceSettings)
            m_openInvoiceSettings();
    });
    connect(retry, &QPushButton::clicked, m_state, &PurchasesTabState::prepareAgain);
    connect(m_state, &PurchasesTabState::changed, this, &PurchasesTab::render);
    // Started last, so that a change reported during this very call already finds render()
    // connected and both fixed pages built.
    m_state->prepareAgain();
}

void PurchasesTab::setActive(bool active)
{
    // Remembered even while there is no screen; render() passes the value on to the next one it
    // makes.
    m_active = active;
    if (m_screen)
        m_screen->setActive(active);
}

void PurchasesTab::setInvoiceSettings(Json invoiceSettings)
{
    // Stored before the phase is looked at, so that a preparation started below works from the new
    // settings.
    m_state->setInvoiceSettings(std::move(invoiceSettings));
    // A ready tab keeps its stores; one that could not find a tax number tries the new settings.
    if (m_state->phase() == PurchasesTabState::Phase::failed)
        m_state->prepareAgain();
}

void PurchasesTab::render()
{
    switch (m_state->phase()) {
    // Neither this phase nor the failed one removes an earlier screen; it stays hidden in the
    // stack until the next ready phase replaces it.
    case PurchasesTabState::Phase::preparing:
        m_pages->setCurrentWidget(m_preparing);
        return;
    case PurchasesTabState::Phase::failed:
        m_failure->setText(m_state->errorText());
        m_pages->setCurrentWidget(m_failed);
        return;
    case PurchasesTabState::Phase::ready:
        // A new preparation builds new stores; the screen is made again around them.
        if (m_screen) {
            // Taking a widget out of the layout does not destroy it, hence the separate delete.
            m_pages->removeWidget(m_screen);
            delete m_screen;
        }
        PurchasesState::Inputs inputs = m_state->prepared();
        // Copied rather than moved, because every later screen needs the same services.
        inputs.files = m_files;
        // The callback is handed over to the screen's state, so it holds a guarded pointer that
        // turns null once the tab is destroyed.
        QPointer<PurchasesTab> self(this);
        inputs.openConnection = [self] {
            if (self)
                self->openConnection();
        };
        m_screen = new PurchasesScreen(std::move(inputs), this);
        m_screen->setFilePicker(m_pickFile);
        m_screen->setActive(m_active);
        m_pages->addWidget(m_screen);
        m_pages->setCurrentWidget(m_screen);
        return;
    }
}

void PurchasesTab::openConnection()
{
    // The company comes from the preparation, not from the store's current data, so the connection
    // opened belongs to the invoices on screen.
    const std::optional<QString> companyId = m_state->preparedCompanyId();
    if (!companyId)
        return;
    // A missing name becomes an empty one here, so the single check below covers both cases.
    const QString name = m_store.data().companyName.value_or(QString());
    startDetached(openKsefConnectionScreen(window(), m_store.backend(), *companyId,
                                           name.isEmpty() ? QStringLiteral("Lakiernia") : name,
                                           ksefConnectAddress(m_store.backend().settings().baseUrl)),
                  this);
}

QWidget* createPurchasesTab(AppStore& store, Json invoiceSettings, std::function<void()> openInvoiceSettings,
                            PurchaseFileServices files, QWidget* parent)
{
    return new PurchasesTab(store, std::move(invoiceSettings), std::move(openInvoiceSettings), std::move(files),
                            parent);
}

void setPurchasesTabActive(QWidget* tab, bool active)
{
    // The cast gives null for a null pointer or any other kind of widget, and the call is then
    // ignored.
    if (auto* purchases = qobject_cast<PurchasesTab*>(tab))
        purchases->setActive(active);
}

void PurchasesTab::setFilePicker(PurchaseFilePicker pick)
{
    // The tab keeps its own copy and the present screen gets another, so screens made later can
    // still receive it.
    m_pickFile = std::move(pick);
    if (m_screen)
        m_screen->setFilePicker(m_pickFile);
}

void setPurchasesTabFilePicker(QWidget* tab, PurchaseFilePicker pick)
{
    if (auto* purchases = qobject_cast<PurchasesTab*>(tab))
        purchases->setFilePicker(std::move(pick));
}

void setPurchasesTabSettings(QWidget* tab, Json invoiceSettings)
{
    if (auto* purchases = qobject_cast<PurchasesTab*>(tab))
        purchases->setInvoiceSettings(std::move(invoiceSettings));
}

} // namespace tinctoria
