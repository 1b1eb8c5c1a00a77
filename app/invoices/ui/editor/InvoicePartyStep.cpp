/*
 * Builds the form page for the document kind, the source order, the buyer and the seller, and
 * keeps its widgets in step with one shared InvoiceEditorState. The constructor creates the
 * widgets once and fills the two pickers; render() then copies the state into the existing
 * widgets, so it can run again after a change. Input travels the other way: signal handlers hand
 * the user's choice to the state and leave the other widgets alone. The pickers must be filled
 * before render() runs, because their item counts decide whether their sections are visible.
 */
#include "invoices/ui/editor/InvoicePartyStep.h"

#include "base/StartDetached.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/CollapsibleGroup.h"
#include "invoices/ui/editor/EditorTextField.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

InvoicePartyStep::InvoicePartyStep(InvoiceEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout* column = editorStepColumn(this, QStringLiteral("editor-party-step"));
    // Passes m_fields to the helper, the list that render() walks to refresh the text fields. The
    // recipient fields below are built without this shortcut and are kept in a list of their own.
    const auto field = [this](const QString& key, const QString& label, QWidget* parent, const QString& note = {}) {
        return addEditorTextField(m_fields, m_state, key, label, parent, note);
    };

    QVBoxLayout* kindLayout = nullptr;
    m_kindSection =
        editorSectionCard(QStringLiteral("editor-kind-section"), QStringLiteral("Rodzaj dokumentu"), this, kindLayout);
    // Labels and stored values are matched by position, so both lists must keep the same order:
    // "Faktura" goes with "invoice" and the second label with "proforma". The call also sets
    // m_kind, which is why the connection below has to come after it.
    kindLayout->addWidget(editorChoice(QStringLiteral("editor-kind"), QStringLiteral("Rodzaj dokumentu"),
                                       {QStringLiteral("Faktura"), QStringLiteral("Proforma — oferta płatności")},
                                       m_kindSection, m_kind, {QStringLiteral("invoice"), QStringLiteral("proforma")}));
    // The activated signal is emitted for a user's choice and not for an index set from code, so
    // selecting the current kind in render() doesn't come back here as a new choice.
    connect(m_kind, &QComboBox::activated, this,
            [this](int index) { m_state.chooseKind(m_kind->itemData(index).toString()); });
    column->addWidget(m_kindSection);

    QVBoxLayout* orderLayout = nullptr;
    m_orderSection = editorSectionCard(QStringLiteral("editor-order-section"), QStringLiteral("Masz już zlecenie?"),
                                       this, orderLayout);
    orderLayout->addWidget(editorChoice(QStringLiteral("editor-order"), QStringLiteral("Wczytaj ze zlecenia"), {},
                                        m_orderSection, m_orders));
    m_orders->setPlaceholderText(QStringLiteral("Wczytaj ze zlecenia"));
    connect(m_orders, &QComboBox::activated, this, [this](int index) {
        // The picker acts as a command and not as a stored value: it takes the id, returns to no
        // selection so that the placeholder shows again, and then loads the order. The id is
        // copied first, so the later steps don't depend on the item still being there.
        const QString id = m_orders->itemData(index).toString();
        {
            // The blocker has a scope of its own, so the picker can emit signals again before
            // chooseOrder() runs.
            const QSignalBlocker quiet(m_orders);
            m_orders->setCurrentIndex(-1);
        }
        m_state.chooseOrder(id);
    });
    column->addWidget(m_orderSection);

    QVBoxLayout* buyerLayout = nullptr;
    QFrame* buyer = editorSectionCard(QStringLiteral("editor-buyer-section"),
                                      QStringLiteral("Dla kogo wystawiasz dokument?"), this, buyerLayout);
    m_customerChoice = editorChoice(QStringLiteral("editor-customer"), QStringLiteral("Wybierz zapisanego klienta"), {},
                                    buyer, m_customers);
    m_customers->setPlaceholderText(QStringLiteral("Wybierz zapisanego klienta"));
    connect(m_customers, &QComboBox::activated, this, [this](int index) {
        // Works like the order picker: copy the id, clear the selection silently, then pass the id
        // on. The chosen customer shows up in the buyer fields and not in this box.
        const QString id = m_customers->itemData(index).toString();
        {
            const QSignalBlocker quiet(m_customers);
            m_customers->setCurrentIndex(-1);
        }
        m_state.chooseSavedCustomer(id);
    });
    buyerLayout->addWidget(m_customerChoice);
    buyerLayout->addWidget(field(QStringLiteral("buyerName"), QStringLiteral("Nazwa lub imię i nazwisko"), buyer));
    buyerLayout->addWidget(field(QStringLiteral("buyerAddress"), QStringLiteral("Adres klienta"), buyer));
    buyerLayout->addWidget(field(QStringLiteral("buyerNip"), QStringLiteral("NIP klienta"), buyer,
                                 QStringLiteral("Dla osoby prywatnej pozostaw puste.")));
    m_lookup = new QPushButton(appIcon(QStringLiteral("people"), colors::primary), QString(), buyer);
    m_lookup->setObjectName(QStringLiteral("editor-lookup-nip"));
    // The handler is not a coroutine itself: it moves the task into startDetached() together with
    // this step and doesn't await it. Progress is read from lookupRunning() in render(), which
    // changes the button's text and disables it.
    connect(m_lookup, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> looking = m_state.lookupBuyerByNip();
        startDetached(std::move(looking), this);
    });
    buyerLayout->addWidget(m_lookup, 0, Qt::AlignLeft);
    m_recipient = new CollapsibleGroup(QStringLiteral("editor-recipient"),
                                       QStringLiteral("Inny odbiorca, np. oddział klienta"), buyer);
    // Both fields live inside the collapsible group and go into m_recipientFields; a field left
    // out of that list would not be refreshed by render().
    for (auto [key, label] : {std::pair{"recipientName", "Nazwa odbiorcy"}, {"recipientAddress", "Adres odbiorcy"}}) {
        auto* text =
            new EditorTextField(m_state, QString::fromLatin1(key), QString::fromUtf8(label), m_recipient->content());
        m_recipientFields.append(text);
        m_recipient->contentLayout()->addWidget(text);
    }
    m_recipient->contentLayout()->addWidget(
        editorNote(QStringLiteral("Nabywca pozostaje stroną faktury. Odbiorca oznacza wewnętrzną jednostkę lub oddział "
                                  "tego nabywcy."),
                   m_recipient->content()));
    // The open state is kept in the editor state because render() sets the panel from
    // recipientPanelOpen(). Without this handler, the next render() would undo the user's click.
    connect(m_recipient, &CollapsibleGroup::toggled, this, [this](bool open) { m_state.setRecipientPanelOpen(open); });
    buyerLayout->addWidget(m_recipient);
    column->addWidget(buyer);

    QVBoxLayout* sellerLayout = nullptr;
    QFrame* seller = editorSectionCard(QStringLiteral("editor-seller-section"), QStringLiteral("Twoja lakiernia"), this,
                                       sellerLayout);
    m_sellerSummary = new QLabel(seller);
    m_sellerSummary->setObjectName(QStringLiteral("editor-seller-summary"));
    m_sellerSummary->setWordWrap(true);
    sellerLayout->addWidget(m_sellerSummary);
    m_seller = new CollapsibleGroup(QStringLiteral("editor-seller"),
                                    QStringLiteral("Sprawdź lub uzupełnij dane sprzedawcy"), seller);
    m_seller->contentLayout()->addWidget(
        field(QStringLiteral("sellerName"), QStringLiteral("Nazwa sprzedawcy"), m_seller->content()));
    m_seller->contentLayout()->addWidget(
        field(QStringLiteral("sellerAddress"), QStringLiteral("Adres sprzedawcy"), m_seller->content()));
    m_seller->contentLayout()->addWidget(
        field(QStringLiteral("sellerNip"), QStringLiteral("NIP sprzedawcy"), m_seller->content()));
    m_seller->contentLayout()->addWidget(
        editorNote(QStringLiteral("Domyślne dane dla kolejnych dokumentów zapiszesz w Ustawieniach faktur."),
                   m_seller->content()));
    // A workshop whose tax number is not known yet starts with its data open.
    m_seller->setExpanded(state.text(QStringLiteral("sellerNip")).isEmpty());
    sellerLayout->addWidget(m_seller);
    column->addWidget(seller);

    // Both lists are read here, once for the lifetime of this step; render() uses their counts but
    // doesn't refill them.
    fillOrders();
    fillCustomers();
    render();
}

// Rebuilds the order picker with signals blocked and leaves it without a selection, so the
// placeholder is shown. The order id travels as item data, since the visible text is only number
// and item name, such as "12 · Brama".
void InvoicePartyStep::fillOrders()
{
    const QSignalBlocker quiet(m_orders);
    m_orders->clear();
    for (const Order& order : m_state.invoiceableOrders())
        m_orders->addItem(order.number + QStringLiteral(" · ") + order.itemName, order.id);
    m_orders->setCurrentIndex(-1);
}

// Same pattern as fillOrders(), with the customer id as item data, so two customers with the same
// name remain distinct choices.
void InvoicePartyStep::fillCustomers()
{
    const QSignalBlocker quiet(m_customers);
    m_customers->clear();
    const QIcon icon = appIcon(QStringLiteral("search"), colors::secondaryText);
    for (const Customer& customer : m_state.store().data().customers)
        m_customers->addItem(icon, customer.name, customer.id);
    m_customers->setCurrentIndex(-1);
}

// Copies the state into the widgets. For a document that is not plain, the kind, the order picker,
// the customer picker and the NIP lookup are hidden, while the buyer and seller fields stay.
void InvoicePartyStep::render()
{
    const bool plain = m_state.isPlainDocument();
    // The customer picker and the lookup button both change the buyer, so they wait for a running
    // lookup as well as for other work. The order picker below depends on busy() alone.
    const bool idle = !m_state.busy() && !m_state.lookupRunning();
    m_kindSection->setVisible(plain);
    selectChoiceValue(m_kind, m_state.kind());
    // An empty picker hides its whole section: a plain document with no orders to invoice doesn't
    // show the question at all.
    m_orderSection->setVisible(plain && m_orders->count() > 0);
    m_orders->setEnabled(!m_state.busy());
    m_customerChoice->setVisible(plain && m_customers->count() > 0);
    m_customers->setEnabled(idle);
    m_lookup->setVisible(plain);
    m_lookup->setEnabled(idle);
    m_lookup->setText(m_state.lookupRunning() ? QStringLiteral("Pobieranie danych…")
                                              : QStringLiteral("Pobierz dane po NIP"));
    m_recipient->setExpanded(m_state.recipientPanelOpen());
    m_sellerSummary->setText(m_state.text(QStringLiteral("sellerName")) + QLatin1Char('\n')
                             + m_state.text(QStringLiteral("sellerAddress")) + QStringLiteral("\nNIP: ")
                             + m_state.text(QStringLiteral("sellerNip")));
    // A field the check found wrong must be in view, also in a panel the user has closed.
    const QHash<QString, QString>& errors = m_state.fieldErrors();
    // This only ever opens the panel. There is no branch that closes it, so a panel the user
    // opened stays open once the errors are gone.
    if (errors.contains(QStringLiteral("sellerName")) || errors.contains(QStringLiteral("sellerAddress"))
        || errors.contains(QStringLiteral("sellerNip")))
        m_seller->setExpanded(true);
    for (EditorTextField* field : m_fields)
        field->render();
    for (EditorTextField* field : m_recipientFields)
        field->render();
}

} // namespace tinctoria
