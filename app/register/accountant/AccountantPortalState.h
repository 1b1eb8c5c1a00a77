#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "register/DateRange.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class AccountantPortalHost;
class BackendClient;

// Makes the PDF of a sales document.
using InvoicePdfBuilder = std::function<QCoro::Task<QByteArray>(Invoice)>;

// The accountant's read-only view of one shared company: the companies that granted access (as the store last
// read them), the chosen company and period, the documents read so far page by page, and the save of one
// document's PDF after the access has been checked again. One call runs at a time; nothing that ends after the
// screen closed changes the state.
class AccountantPortalState : public QObject {
    Q_OBJECT
public:
    AccountantPortalState(BackendClient& backend, QList<Json> companies, InvoicePdfBuilder invoicePdf,
                          QObject* parent = nullptr);

    void setHost(AccountantPortalHost* host) { m_host = host; }
    void close() { m_closed = true; }

    const QList<Json>& companies() const noexcept { return m_companies; }
    const std::optional<QString>& selectedCompany() const noexcept { return m_selectedCompany; }
    const std::optional<QString>& message() const noexcept { return m_message; }
    const DateRange& period() const noexcept { return m_period; }
    const QList<Json>& documents() const noexcept { return m_documents; }
    bool loading() const noexcept { return m_loading; }
    bool hasMore() const noexcept { return m_hasMore; }
    int nextPage() const noexcept { return m_nextPage; }

    // Shows the company's documents from the first page on.
    QCoro::Task<void> selectCompany(QString companyId);
    // Reads one page: the next one, or the first one again with the list emptied.
    QCoro::Task<void> loadDocuments(bool next = false);
    // Checks the access again, then offers the document's PDF for saving as "faktura-<invoice id>.pdf".
    QCoro::Task<void> savePdfPreview(Json document);
    // The period picker from 2020-01-01 to today; a chosen period is read from its first page.
    QCoro::Task<void> choosePeriod();

    // "<name> · do <validUntil>" of a granted company.
    static QString companyItemText(const Json& company);
    static QString companyId(const Json& company);
    // The invoice's "number" as text.
    static QString documentNumber(const Json& document);
    // "<issueDate> · <buyer name>", a line break, then "KSeF TEST: " and the label of the e-invoicing state, or
    // "brak potwierdzenia" without one.
    static QString documentDetails(const Json& document);
    // "faktura-<invoice id>.pdf", the id reduced to letters, digits, "_" and "-".
    static QString pdfFileName(const Invoice& invoice);

signals:
    void changed();

private:
    bool shown() const { return !m_closed; }

    BackendClient& m_backend;
    QList<Json> m_companies;
    InvoicePdfBuilder m_invoicePdf;
    AccountantPortalHost* m_host = nullptr;
    std::optional<QString> m_selectedCompany;
    std::optional<QString> m_message;
    DateRange m_period;
    QList<Json> m_documents;
    bool m_loading = false;
    bool m_hasMore = false;
    int m_nextPage = 0;
    bool m_closed = false;
};

} // namespace tinctoria
