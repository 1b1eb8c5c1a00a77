#pragma once
// The state of "Podgląd faktury otrzymanej": one received invoice read from its XML, with its saves (PDF rendering,
// the XML as received), its printing, its own mark and the way to its own payments. Widget-free: the page renders
// it on changed() and answers its prompts. Nothing here reaches the network.

#include "einvoicing/FaXmlInvoice.h"
#include "purchases/PurchaseFileServices.h"
#include "purchases/PurchaseInvoiceMark.h"
#include "purchases/PurchasePreviewContent.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;
class PurchaseInvoiceStore;
class PurchasePaymentStore;

class PurchaseInvoicePreviewState : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        FaXmlInvoice invoice;
        // The bytes as they were received, saved unchanged by "Zapisz XML".
        QByteArray xml;
        // None for a document opened from a file rather than downloaded from KSeF.
        std::optional<QString> ksefNumber;
        // Whether the member may still see the company's invoices; asked at every redraw and before every step.
        std::function<bool()> hasAccess;
        // Every change redraws the page.
        AppStore* store = nullptr;
        // The own marks and own payments; either may be missing, and then the page offers neither.
        std::shared_ptr<PurchaseInvoiceStore> invoices;
        std::shared_ptr<PurchasePaymentStore> payments;
        PurchaseFileServices files;
    };
    // What the state asks of the user; an unset question is answered no.
    struct Prompts {
        // "Własne oznaczenie faktury" starting from the mark: the mark to store, or none.
        std::function<QCoro::Task<std::optional<PurchaseInvoiceMark>>(PurchaseInvoiceMark mark)> editMark;
        // Shows the payments page of the document and completes when it has been closed.
        std::function<QCoro::Task<void>()> openPayments;
        // A notice shown for 4 seconds.
        std::function<void(QString text)> notify;
    };

    explicit PurchaseInvoicePreviewState(Inputs inputs, QObject* parent = nullptr);
    ~PurchaseInvoicePreviewState() override;

    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    // The page went away: what ends later changes nothing.
    void close() { m_shown = false; }
    bool isShown() const noexcept { return m_shown; }
    bool hasAccess() const { return m_inputs.hasAccess && m_inputs.hasAccess(); }
    const Inputs& inputs() const noexcept { return m_inputs; }

    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const PurchasePreviewContent& content() const noexcept { return m_content; }
    // The mark controls: a marks store and a KSeF number.
    bool showsMark() const { return m_inputs.invoices && m_inputs.ksefNumber; }
    // "Płatności własne": a payments store and a KSeF number.
    bool showsPayments() const { return m_inputs.payments && m_inputs.ksefNumber; }
    // The document's own mark (the default one when none is stored); only with showsMark.
    PurchaseInvoiceMark mark() const;
    QString fileName(const QString& extension) const;

    // "Zapisz PDF", "Drukuj", "Zapisz XML": one at a time, each failure "Nie zapisano dokumentu. Spróbuj ponownie
    // lub zapisz XML.".
    QCoro::Task<void> savePdf();
    QCoro::Task<void> print();
    QCoro::Task<void> saveXml();
    // "Status i notatka": asks for the mark and stores it.
    QCoro::Task<void> editMark();
    // "Płatności własne": the page is drawn again once the payments page has been closed.
    QCoro::Task<void> openPayments();

Q_SIGNALS:
    void changed();

private:
    enum class Output { pdf, print, xml };
    QCoro::Task<void> hand(Output output);
    void rebuild();

    Inputs m_inputs;
    Prompts m_prompts;
    PurchasePreviewContent m_content;
    bool m_shown = true;
    bool m_busy = false;
    std::optional<QString> m_errorText;
};

} // namespace tinctoria
