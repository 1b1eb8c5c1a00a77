#include "register/accountant/AccountantPortalState.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "einvoicing/KsefStateLabel.h"
#include "register/accountant/AccountantPortalHost.h"
#include "sync/BackupFolders.h"

#include <QPointer>

namespace tinctoria {

namespace {

const QDate firstSelectableDay(2020, 1, 1);

const QString portalReadFailedText =
    QStringLiteral("Nie odczytano dokumentów. Sprawdź połączenie, termin i uprawnienie przyznane przez właściciela.");
const QString portalSaveFailedText = QStringLiteral("Nie zapisano dokumentu. Odśwież dostęp.");

const Json& portalMember(const Json& map, const char* key)
{
    static const Json none;
    if (!map.is_object())
        return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// The documents of a page when the answer is one the portal may show: statuses of the test environment only, with
// production switched off.
std::pair<QList<Json>, bool> readPortalPage(const Json& answer)
{
    const Json& environment = portalMember(answer, "environment");
    const Json& production = portalMember(answer, "productionEnabled");
    const Json& documents = portalMember(answer, "documents");
    if (!environment.is_string() || environment.get<std::string>() != "TEST" || !production.is_boolean()
        || production.get<bool>() || !documents.is_array())
        throw FormatError(QStringLiteral("unexpected accountant documents answer"));
    QList<Json> page;
    for (const Json& document : documents) {
        if (!document.is_object())
            throw FormatError(QStringLiteral("unexpected accountant document"));
        page.append(document);
    }
    const Json& more = portalMember(answer, "hasMore");
    return {std::move(page), more.is_boolean() && more.get<bool>()};
}

} // namespace

AccountantPortalState::AccountantPortalState(BackendClient& backend, QList<Json> companies,
                                             InvoicePdfBuilder invoicePdf, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_companies(std::move(companies))
    , m_invoicePdf(std::move(invoicePdf))
{
    const QDate today = Clock::nowLocal().toDateTime().date();
    m_period = {QDate(today.year(), today.month(), 1), today};
}

QCoro::Task<void> AccountantPortalState::selectCompany(QString companyId)
{
    if (m_loading)
        co_return;
    m_selectedCompany = std::move(companyId);
    m_documents.clear();
    emit changed();
    QCoro::Task<void> reading = loadDocuments(false);
    co_await std::move(reading);
}

QCoro::Task<void> AccountantPortalState::loadDocuments(bool next)
{
    if (m_loading || !m_selectedCompany)
        co_return;
    QPointer<AccountantPortalState> self(this);
    m_loading = true;
    m_message.reset();
    if (!next) {
        m_documents.clear();
        m_nextPage = 0;
        m_hasMore = false;
    }
    emit changed();
    try {
        const Json arguments = {{"c", json::utf8(*m_selectedCompany)},
                                {"from_day", json::utf8(formatDateIso(m_period.start))},
                                {"to_day", json::utf8(formatDateIso(m_period.end))},
                                {"page_number", m_nextPage}};
        QCoro::Task<Json> reading = m_backend.rpc(QStringLiteral("invoice_accountant_documents"), arguments);
        const Json answer = co_await std::move(reading);
        if (!self || !self->shown())
            co_return;
        auto [page, more] = readPortalPage(answer);
        self->m_documents.append(page);
        self->m_hasMore = more;
        ++self->m_nextPage;
    } catch (...) {
        if (self && self->shown()) {
            self->m_documents.clear();
            self->m_hasMore = false;
            self->m_message = portalReadFailedText;
        }
    }
    if (!self || !self->shown())
        co_return;
    self->m_loading = false;
    emit self->changed();
}

QCoro::Task<void> AccountantPortalState::savePdfPreview(Json document)
{
    if (m_loading || !m_selectedCompany)
        co_return;
    QPointer<AccountantPortalState> self(this);
    m_loading = true;
    emit changed();
    try {
        QCoro::Task<Json> checking = m_backend.rpc(QStringLiteral("invoice_accountant_companies"));
        const Json companies = co_await std::move(checking);
        if (!self || !self->shown())
            co_return;
        bool granted = false;
        if (companies.is_array()) {
            for (const Json& company : companies)
                granted = granted || companyId(company) == *self->m_selectedCompany;
        }
        if (!granted)
            throw StateError(portalSaveFailedText);
        if (!self->m_invoicePdf)
            throw StateError(portalSaveFailedText);
        const Invoice invoice = Invoice::fromJson(portalMember(document, "invoice"));
        QCoro::Task<QByteArray> building = self->m_invoicePdf(invoice);
        QByteArray pdf = co_await std::move(building);
        if (!self || !self->shown())
            co_return;
        if (self->m_host) {
            QCoro::Task<std::optional<QString>> saving = self->m_host->offerPdf(std::move(pdf), pdfFileName(invoice));
            co_await std::move(saving);
        }
    } catch (...) {
        if (self && self->shown()) {
            self->m_documents.clear();
            self->m_message = portalSaveFailedText;
        }
    }
    if (!self || !self->shown())
        co_return;
    self->m_loading = false;
    emit self->changed();
}

QCoro::Task<void> AccountantPortalState::choosePeriod()
{
    if (m_loading || !m_host)
        co_return;
    QPointer<AccountantPortalState> self(this);
    const QDate today = Clock::nowLocal().toDateTime().date();
    QCoro::Task<std::optional<DateRange>> picking = m_host->pickPeriod(firstSelectableDay, m_period, today);
    const std::optional<DateRange> chosen = co_await std::move(picking);
    if (!chosen || !self || !self->shown())
        co_return;
    self->m_period = *chosen;
    emit self->changed();
    QCoro::Task<void> reading = self->loadDocuments(false);
    co_await std::move(reading);
}

QString AccountantPortalState::companyItemText(const Json& company)
{
    return json::textForm(json::valueOrNull(company, "name")) + QStringLiteral(" · do ")
           + json::textForm(json::valueOrNull(company, "validUntil"));
}

QString AccountantPortalState::companyId(const Json& company)
{
    return json::textForm(json::valueOrNull(company, "company"));
}

QString AccountantPortalState::documentNumber(const Json& document)
{
    return json::textForm(json::valueOrNull(portalMember(document, "invoice"), "number"));
}

QString AccountantPortalState::documentDetails(const Json& document)
{
    const Json& invoice = portalMember(document, "invoice");
    const QString state = json::textForm(json::valueOrNull(portalMember(document, "ksef"), "state"));
    const Json& ksef = portalMember(document, "ksef");
    const bool hasState = ksef.is_object() && ksef.contains("state") && !ksef.at("state").is_null();
    return json::textForm(json::valueOrNull(invoice, "issueDate")) + QStringLiteral(" · ")
           + json::textForm(json::valueOrNull(portalMember(invoice, "buyer"), "name")) + QStringLiteral("\nKSeF TEST: ")
           + (hasState ? ksefStateLabel(state) : QStringLiteral("brak potwierdzenia"));
}

QString AccountantPortalState::pdfFileName(const Invoice& invoice)
{
    // The id comes from the server's answer: a path separator or ".." in it must not reach the save dialog.
    return QStringLiteral("faktura-") + sanitizeFileName(invoice.id) + QStringLiteral(".pdf");
}

} // namespace tinctoria
