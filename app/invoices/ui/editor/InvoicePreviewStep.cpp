/*
 * Shows the document that the current state would produce, followed by the duplicate warning and
 * the confirmation tick. The constructor builds the fixed frame, and render() empties the content
 * area, asks the state for a fresh document and writes it out again as labels. Building or
 * totalling the document may throw, so failures are turned into text inside the preview. The
 * reason field and the tick outlive each render() and exchange their values with the shared state.
 */
#include "invoices/ui/editor/InvoicePreviewStep.h"

#include "base/Formatting.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "invoices/model/InvoicePlnVat.h"
#include "invoices/model/PlainDecimalText.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/ui/editor/EditorTextField.h"
#include "invoices/ui/editor/EditorWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

// Builds the permanent parts without calling render(), so the content area is empty until the
// first render().
InvoicePreviewStep::InvoicePreviewStep(InvoiceEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout* column = editorStepColumn(this, QStringLiteral("editor-preview-step"));

    QVBoxLayout* check = nullptr;
    QFrame* card = editorSectionCard(QStringLiteral("editor-preview-section"),
                                     QStringLiteral("Sprawdź dokument przed wystawieniem"), this, check);
    // The rebuilt labels get a container of their own, so render() can clear its layout completely
    // without touching the card or its heading.
    m_content = new QWidget(card);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(8);
    check->addWidget(m_content);
    column->addWidget(card);

    QVBoxLayout* duplicate = nullptr;
    m_duplicate = editorSectionCard(QStringLiteral("editor-duplicate-section"),
                                    QStringLiteral("To zlecenie ma już fakturę"), this, duplicate);
    m_duplicateNumbers = new QLabel(m_duplicate);
    m_duplicateNumbers->setObjectName(QStringLiteral("editor-duplicate-numbers"));
    m_duplicateNumbers->setWordWrap(true);
    duplicate->addWidget(m_duplicateNumbers);
    m_duplicateReason =
        new EditorTextField(m_state, QStringLiteral("duplicateReason"),
                            QStringLiteral("Za jaki dodatkowy zakres wystawiasz dokument?"), m_duplicate);
    duplicate->addWidget(m_duplicateReason);
    duplicate->addWidget(
        editorNote(QStringLiteral("Upewnij się, że nie rozliczasz drugi raz tych samych prac."), m_duplicate));
    column->addWidget(m_duplicate);

    column->addWidget(editorNote(QStringLiteral("Wystawienie tutaj nie wysyła faktury do produkcyjnego KSeF. Dostępna "
                                                "integracja obejmuje wyłącznie TEST. Jeśli dokument wymaga "
                                                "produkcyjnego KSeF, zachowaj szkic i użyj systemu obsługującego taką "
                                                "wysyłkę."),
                                 this, QStringLiteral("editor-ksef-note")));
    m_confirmed = new QCheckBox(QStringLiteral("Sprawdziłem dane, kwoty i możliwość wystawienia poza KSeF."), this);
    m_confirmed->setObjectName(QStringLiteral("editor-preview-confirmed"));
    // The toggled signal is also emitted when code changes the tick, so render() has to block it
    // while copying the state.
    connect(m_confirmed, &QCheckBox::toggled, this, [this](bool on) { m_state.setPreviewConfirmed(on); });
    column->addWidget(m_confirmed);
}

// Appends one label below what is already in the content area, so the order of calls is the order
// on screen. An empty name or role leaves that property unset.
void InvoicePreviewStep::addText(const QString& text, const QString& objectName, const QString& role)
{
    auto* label = new QLabel(text, m_content);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_contentLayout->addWidget(label);
}

void InvoicePreviewStep::addDivider() { m_contentLayout->addWidget(editorDivider(m_content)); }

// Writes one invoice line as three stacked labels: the name, how the price is made up, and the
// gross amount or the reason it can't be computed.
void InvoicePreviewStep::addLine(const InvoiceLine& line, const QString& currency)
{
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("editor-preview-line"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* name = new QLabel(line.name, box);
    name->setProperty("textRole", QStringLiteral("headline"));
    name->setWordWrap(true);
    layout->addWidget(name);
    // Quantities are held in thousandths and discounts in hundredths of a percent, so 2500 is
    // shown as 2.5 and 1250 as 12.5%. The doubles are used for display only. A price mode other
    // than "net" is labelled "brutto".
    const QString details = plainDecimalText(double(line.quantity) / 1000.0) + QLatin1Char(' ') + line.unit
                            + QStringLiteral(" × ") + formatMoney(line.price, currency) + QLatin1Char(' ')
                            + (line.priceMode == u"net" ? QStringLiteral("netto") : QStringLiteral("brutto"))
                            + QStringLiteral(" · VAT ") + line.vat + QStringLiteral(" · rabat ")
                            + plainDecimalText(double(line.discountBps) / 100.0) + QLatin1Char('%');
    auto* detailLabel = new QLabel(details, box);
    detailLabel->setProperty("textRole", QStringLiteral("secondary"));
    detailLabel->setWordWrap(true);
    layout->addWidget(detailLabel);
    QString gross;
    // A failing amount is replaced by its message on this line, so the name and details above it
    // stay visible and tell the user which line to correct.
    try {
        gross = formatMoney(line.grossAmount(), currency);
    } catch (const std::exception& error) {
        gross = invoiceErrorMessage(error);
    }
    layout->addWidget(new QLabel(gross, box));
    m_contentLayout->addWidget(box);
}

// Writes the document from top to bottom. Exceptions not caught here, for instance from totals(),
// end the output at that point and are reported by render() below the labels already added.
void InvoicePreviewStep::fillDocument(const Invoice& document)
{
    const QString currency = m_state.currency();
    addText(invoiceKindLabel(document.kind) + QStringLiteral(" · numer zostanie nadany po zatwierdzeniu"),
            QStringLiteral("editor-preview-heading"), QStringLiteral("title"));
    if (!document.proformaId.isEmpty())
        addText(
            QStringLiteral("Faktura z proformy ") + document.proformaNumber
            + QStringLiteral(". Przy wystawieniu przeniesiemy zapisane wpłaty i zablokujemy ponowne przekształcenie "
                             "proformy. Sprawdź daty i wartość dokumentu."));
    // A final invoice or its correction also names the contract and gives each deducted advance a
    // line of its own, since the lines further down carry the full value of the work.
    if (m_state.isFinalOrFinalCorrection()) {
        addText(QStringLiteral("Rozliczenie ") + invoiceMapText(document.settlement, "contractNumber"));
        for (const Json& reference : document.references())
            addText(QStringLiteral("Odliczenie zaliczki: ") + invoiceMapText(reference, "number"));
        addText(QStringLiteral("Pozycje obejmują pełną wartość prac. W podsumowaniu odliczamy wystawione zaliczki, bez "
                               "ponownego naliczania ich podatku lub wpłat."));
    }
    addText(QStringLiteral("Sprzedawca: ") + invoiceMapText(document.seller, "name") + QLatin1Char('\n')
                + invoiceMapText(document.seller, "address") + QStringLiteral(" · NIP ")
                + invoiceMapText(document.seller, "nip"),
            QStringLiteral("editor-preview-seller"));
    addDivider();
    // An empty NIP is a valid case and not an error: the buyer is then shown as a private person.
    const QString buyerNip = invoiceMapText(document.buyer, "nip");
    addText(QStringLiteral("Klient: ") + invoiceMapText(document.buyer, "name") + QLatin1Char('\n')
                + invoiceMapText(document.buyer, "address") + QLatin1Char('\n')
                + (buyerNip.isEmpty() ? QStringLiteral("Osoba prywatna") : QStringLiteral("NIP ") + buyerNip),
            QStringLiteral("editor-preview-buyer"));
    addDivider();
    for (const InvoiceLine& line : document.lines)
        addLine(line, currency);
    addDivider();
    // Computed once, so the net, VAT and gross shown below come from the same result.
    const Invoice::Totals totals = document.totals();
    addText(QStringLiteral("Netto: ") + formatMoney(totals.net, currency) + QStringLiteral("\nVAT: ")
                + formatMoney(totals.vat, currency),
            QStringLiteral("editor-preview-totals"));
    // A document in another currency also shows its VAT in PLN. If the conversion throws, the
    // reason takes the place of the amount and the rest of the document is still written.
    if (currency != u"PLN") {
        QString plnVat;
        try {
            plnVat = formatMoney(invoiceVatTotalInPln(document));
        } catch (const std::exception& error) {
            plnVat = invoiceErrorMessage(error);
        }
        addText(QStringLiteral("VAT w PLN: ") + plnVat, QStringLiteral("editor-preview-pln-vat"));
    }
    addText(QStringLiteral("Razem brutto: ") + formatMoney(totals.gross, currency),
            QStringLiteral("editor-preview-gross"), QStringLiteral("title"));
    // Starts with the stored text. If formatting throws, the assignment never happens and the date
    // appears as it was entered, so an unreadable date doesn't end the preview.
    QString due = document.dueDate;
    try {
        due = formatDatePl(document.dueDate);
    } catch (const std::exception&) {
    }
    addText(QStringLiteral("Termin: ") + due + QStringLiteral(" · ") + document.method + QLatin1Char('\n')
                + document.account,
            QStringLiteral("editor-preview-due"));
    if (!document.notes.isEmpty())
        addText(document.notes, QStringLiteral("editor-preview-notes"));
    if (!document.orderId.isEmpty())
        addText(QStringLiteral("Wcześniejsze wpłaty ze zlecenia zostaną uwzględnione przy wystawieniu. Nie zapisuj "
                               "ich ponownie."));
    // A correction tied to an order gets this note in addition to the one about earlier payments.
    if (document.kind == u"correction" && !document.orderId.isEmpty())
        addText(QStringLiteral("Korekta zmienia saldo faktury. Wpłaty i zwroty trafią także do zlecenia. Wycena "
                               "zlecenia pozostaje osobna — jeśli zmienił się zakres prac, sprawdź ją w zleceniu."));
}

// Rebuilds the content area and then updates the permanent widgets. The latter happens even when
// the document can't be built, because the failure is caught in between.
void InvoicePreviewStep::render()
{
    // takeAt() hands the item over to the caller, and a layout item doesn't own its widget, so
    // both are deleted. The widget goes first because it is reached through the item.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    try {
        fillDocument(m_state.buildDocument());
    } catch (const std::exception& error) {
        // Shown where the document would be; the check before issuing names the same reason.
        addText(invoiceErrorMessage(error), QStringLiteral("editor-preview-failure"), QStringLiteral("error"));
    }
    // The section appears when the order has at least one earlier invoice, and lists the numbers
    // in one row, such as "FV 1, FV 2".
    const QList<Invoice> earlier = m_state.earlierOrderInvoices();
    m_duplicate->setVisible(!earlier.isEmpty());
    QStringList numbers;
    for (const Invoice& document : earlier)
        numbers.append(document.number);
    m_duplicateNumbers->setText(numbers.join(QStringLiteral(", ")));
    m_duplicateReason->render();
    // Stays in force to the end of the function. Without it, setChecked() would emit toggled and
    // write the value just read back into the state as if the user had clicked.
    const QSignalBlocker quiet(m_confirmed);
    m_confirmed->setChecked(m_state.previewConfirmed());
    m_confirmed->setEnabled(!m_state.busy());
}

} // namespace tinctoria
