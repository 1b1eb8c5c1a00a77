/*
 * Builds the editor step for the line items, dates, payment and further options, and shows the
 * editor state in it. The constructor creates the fixed widgets and ends with render(), which
 * copies the state into them and can be repeated after each change. Handlers only call setters or
 * line operations on InvoiceEditorState, so the state stays the one source of what is shown. Line
 * cards are the exception to the fixed set: renderCards() creates, moves and deletes them to match
 * the rows. Widgets whose signals also fire for changes made in code need those signals blocked
 * while they are refreshed.
 */
#include "invoices/ui/editor/InvoiceLinesStep.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/ui/DatePickerDialog.h"
#include "invoices/ui/editor/CollapsibleGroup.h"
#include "invoices/ui/editor/EditorTextField.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "invoices/ui/editor/InvoiceCurrencyPanel.h"
#include "invoices/ui/editor/InvoiceLineCard.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// These texts are both the labels and the values stored in the state. render() compares the method
// with "Przelew" to decide on the bank account field, so that spelling has to match there.
const QStringList standardMethods = {QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Karta"),
                                     QStringLiteral("Pobranie")};

// The fifth of March 2024 gives "Data sprzedaży: 05.03.2024". An invalid date formats as an empty
// string and leaves the label with its colon.
QString dateLabel(const QString& label, QDate date)
{
    return label + QStringLiteral(": ") + date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

InvoiceLinesStep::InvoiceLinesStep(InvoiceEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout* column = editorStepColumn(this, QStringLiteral("editor-lines-step"));
    // Shorthand that passes m_fields along, the list that render() walks at its end to refresh the
    // text fields.
    const auto field = [this](const QString& key, const QString& label, QWidget* parent, const QString& note = {}) {
        return addEditorTextField(m_fields, m_state, key, label, parent, note);
    };

    m_orderNote = editorNote({}, this, QStringLiteral("editor-order-note"));
    column->addWidget(m_orderNote);

    // editorSectionCard() hands back the layout for the card's content through its last argument.
    // The title is empty for now because it contains the number of the corrected invoice, which
    // render() fills in.
    QVBoxLayout* correction = nullptr;
    m_correction = editorSectionCard(QStringLiteral("editor-correction-section"), QString(), this, correction);
    // The title label is looked up by object name, so this string must stay in step with the
    // section name given above. render() uses the pointer without checking it for null.
    m_correctionTitle = m_correction->findChild<QLabel*>(QStringLiteral("editor-correction-section-title"));
    m_previousCorrection = editorNote({}, m_correction, QStringLiteral("editor-previous-correction"));
    correction->addWidget(m_previousCorrection);
    correction->addWidget(field(QStringLiteral("reason"), QStringLiteral("Przyczyna korekty"), m_correction));
    correction->addWidget(editorNote(QStringLiteral("Poniżej wpisz prawidłowe pozycje po korekcie. Usunięcie "
                                                    "wszystkich pozycji oznacza korektę do zera. Pierwotny dokument "
                                                    "zostanie zachowany."),
                                     m_correction));
    column->addWidget(m_correction);

    // The cards get a container and layout of their own, holding nothing else, so that a card's
    // layout index can equal its row's position in renderCards().
    m_cards = new QWidget(this);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(16);
    column->addWidget(m_cards);

    auto* adding = new QHBoxLayout;
    adding->setSpacing(12);
    m_addLine = new QPushButton(appIcon(QStringLiteral("add"), colors::primary), QStringLiteral("Dodaj pozycję"), this);
    m_addLine->setObjectName(QStringLiteral("editor-add-line"));
    connect(m_addLine, &QPushButton::clicked, this, [this] { m_state.addEmptyLine(); });
    adding->addWidget(m_addLine);
    m_catalogue = new QToolButton(this);
    m_catalogue->setObjectName(QStringLiteral("editor-catalogue"));
    m_catalogue->setText(QStringLiteral("Z katalogu usług i cen"));
    m_catalogue->setToolTip(QStringLiteral("Wybierz usługę z katalogu"));
    m_catalogue->setPopupMode(QToolButton::InstantPopup);
    m_catalogue->setMinimumHeight(48);
    // setMenu() does not take ownership, so the button is made the menu's parent. The menu starts
    // empty and render() adds the catalogue entries.
    m_catalogue->setMenu(new QMenu(m_catalogue));
    adding->addWidget(m_catalogue);
    adding->addStretch(1);
    column->addLayout(adding);

    QVBoxLayout* payment = nullptr;
    QFrame* paymentCard = editorSectionCard(QStringLiteral("editor-payment-section"),
                                            QStringLiteral("Kiedy i jak klient zapłaci?"), this, payment);
    auto* dates = new QHBoxLayout;
    m_issueDate = dateButton(QStringLiteral("editor-issue-date"), paymentCard);
    // The date is read from the state at the moment of the click, so the dialog starts from the
    // current value. The two other date buttons work the same way.
    connect(m_issueDate, &QPushButton::clicked, this,
            [this] { pickDate(m_state.issueDate(), [this](QDate date) { m_state.setIssueDate(date); }); });
    m_saleDate = dateButton(QStringLiteral("editor-sale-date"), paymentCard);
    connect(m_saleDate, &QPushButton::clicked, this,
            [this] { pickDate(m_state.saleDate(), [this](QDate date) { m_state.setSaleDate(date); }); });
    dates->addWidget(m_issueDate);
    dates->addWidget(m_saleDate);
    dates->addStretch(1);
    payment->addLayout(dates);
    auto* due = new QHBoxLayout;
    due->setSpacing(12);
    m_dueDate = dateButton(QStringLiteral("editor-due-date"), paymentCard);
    connect(m_dueDate, &QPushButton::clicked, this,
            [this] { pickDate(m_state.dueDate(), [this](QDate date) { m_state.setDueDate(date); }); });
    due->addWidget(m_dueDate, 0, Qt::AlignBottom);
    // The list starts empty because the choices depend on the document's method; renderMethods()
    // fills it.
    QWidget* method =
        editorChoice(QStringLiteral("editor-method"), QStringLiteral("Sposób płatności"), {}, paymentCard, m_method);
    method->setMaximumWidth(260);
    connect(m_method, &QComboBox::activated, this,
            [this](int index) { m_state.setMethod(m_method->itemData(index).toString()); });
    due->addWidget(method);
    due->addStretch(1);
    payment->addLayout(due);
    payment->addWidget(editorNote(QStringLiteral("Sposób płatności nie potwierdza otrzymania pieniędzy. Po otrzymaniu "
                                                 "gotówki lub rozliczeniu pobrania wybierz „Dodaj wpłatę” na "
                                                 "fakturze."),
                                  paymentCard));
    m_accountBox = field(QStringLiteral("account"), QStringLiteral("Rachunek bankowy"), paymentCard,
                         QStringLiteral("Sprawdź numer rachunku przed wysłaniem klientowi."));
    payment->addWidget(m_accountBox);

    m_exemptionBox = new QWidget(paymentCard);
    auto* exemption = new QVBoxLayout(m_exemptionBox);
    exemption->setContentsMargins(0, 0, 0, 0);
    exemption->setSpacing(10);
    // The state receives the short values in the last list, matched by position to the labels, so
    // the two lists must keep the same order.
    exemption->addWidget(
        editorChoice(QStringLiteral("editor-exemption-type"), QStringLiteral("Rodzaj podstawy zwolnienia"),
                     {QStringLiteral("Ustawa lub rozporządzenie"), QStringLiteral("Dyrektywa 2006/112/WE"),
                      QStringLiteral("Inna podstawa prawna")},
                     m_exemptionBox, m_exemptionType, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    connect(m_exemptionType, &QComboBox::activated, this,
            [this](int index) { m_state.setExemptionBasisType(m_exemptionType->itemData(index).toString()); });
    exemption->addWidget(
        field(QStringLiteral("exemption"), QStringLiteral("Podstawa zwolnienia z VAT"), m_exemptionBox));
    payment->addWidget(m_exemptionBox);

    m_more = new CollapsibleGroup(QStringLiteral("editor-more-options"), QStringLiteral("Więcej opcji"), paymentCard);
    // Whether the group is open is kept in the state, from which render() sets it again.
    connect(m_more, &CollapsibleGroup::toggled, this, [this](bool open) { m_state.setMoreOptionsOpen(open); });
    m_currency = new InvoiceCurrencyPanel(m_state, m_more->content());
    m_more->contentLayout()->addWidget(m_currency);
    m_mpp = new QCheckBox(QStringLiteral("Mechanizm podzielonej płatności (MPP)"), m_more->content());
    m_mpp->setObjectName(QStringLiteral("editor-mpp"));
    // Unlike activated on the combo boxes, toggled also fires when setChecked() is called in code.
    // That is why render() blocks this signal while it sets the box.
    connect(m_mpp, &QCheckBox::toggled, this, [this](bool on) { m_state.setMpp(on); });
    m_more->contentLayout()->addWidget(m_mpp);
    m_more->contentLayout()->addWidget(editorNote(QStringLiteral("Zaznacz, jeżeli dotyczy tej transakcji. Sama kwota "
                                                                 "faktury nie wystarcza do ustalenia obowiązku MPP."),
                                                  m_more->content()));
    QWidget* language = editorChoice(QStringLiteral("editor-language"), QStringLiteral("Język dokumentu PDF"),
                                     {QStringLiteral("Polski"), QStringLiteral("Polski i angielski")},
                                     m_more->content(), m_language, {QStringLiteral("pl"), QStringLiteral("pl-en")});
    language->setMaximumWidth(320);
    connect(m_language, &QComboBox::activated, this,
            [this](int index) { m_state.setLanguage(m_language->itemData(index).toString()); });
    m_more->contentLayout()->addWidget(language);
    m_more->contentLayout()->addWidget(editorNote(
        QStringLiteral("Nazwy usług i własne uwagi pozostają w języku, w którym je wpiszesz."), m_more->content()));
    m_more->contentLayout()->addWidget(
        field(QStringLiteral("notes"), QStringLiteral("Uwagi na dokumencie"), m_more->content()));
    payment->addWidget(m_more);
    column->addWidget(paymentCard);
    // This must come last, since render() reaches through the members assigned above.
    render();
}

// The button has no text yet; render() writes the label and the date together.
QPushButton* InvoiceLinesStep::dateButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(appIcon(QStringLiteral("calendar-check"), colors::blue), QString(), parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    return button;
}

// Asks for a date without blocking and passes the answer to `store`. The dialog may stay open for
// a long time, so the step and the state are tracked with QPointers, which turn null if either is
// destroyed meanwhile.
void InvoiceLinesStep::pickDate(QDate shown, std::function<void(QDate)> store)
{
    QPointer<InvoiceLinesStep> self = this;
    QPointer<InvoiceEditorState> state = &m_state;
    // Everything the coroutine needs is a parameter, not a capture. Parameters are copied into the
    // coroutine's frame, whereas captures would live in the `picking` object, which is gone when
    // this method returns.
    auto picking = [](QPointer<InvoiceLinesStep> self, QPointer<InvoiceEditorState> state, QDate shown,
                      std::function<void(QDate)> store) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QDate>> asking =
            showDatePickerDialog(self->window(), QDate(2020, 1, 1), shown, QDate(2100, 1, 1));
        const std::optional<QDate> picked = co_await std::move(asking);
        // The date is dropped if the dialog gave none, if the step or the state has been
        // destroyed, or if the state is no longer shown. `store` works through the step's own
        // pointer, so calling it after the step is gone would touch freed memory.
        if (picked && self && state && state->isShown())
            store(*picked);
    };
    startDetached(picking(self, state, shown, std::move(store)), this);
}

// Matches the cards to the rows by id: first delete the cards of vanished rows, then create or
// move cards so that each sits at its row's index. Existing cards are reused, which keeps the
// cursor and focus in them.
void InvoiceLinesStep::renderCards()
{
    const QList<InvoiceLineEditorRow>& rows = m_state.rows();
    QSet<int> live;
    for (const InvoiceLineEditorRow& row : rows)
        live.insert(row.id);
    // erase() returns the next iterator, so only the other branch advances. Deleting a card also
    // takes it out of the layout: with rows 1, 2 and 3, removing row 2 leaves card 3 at index 1,
    // where it belongs, and the loop below need not move it.
    for (auto it = m_cardsByRow.begin(); it != m_cardsByRow.end();) {
        if (!live.contains(it.key())) {
            delete it.value();
            it = m_cardsByRow.erase(it);
        } else {
            ++it;
        }
    }
    const QList<InvoiceLine> suggestions = m_state.lineSuggestions();
    for (int i = 0; i < int(rows.size()); ++i) {
        // The reference points into the map. An unknown id gets a null entry, and assigning the
        // new card through the reference stores it there.
        InvoiceLineCard*& card = m_cardsByRow[rows.at(i).id];
        if (!card)
            card = new InvoiceLineCard(m_state, rows.at(i).id, m_cards);
        // A new card has index -1 and is therefore always inserted. One already in place is left
        // alone, and a misplaced one is taken out and put back at its row's index.
        if (m_cardsLayout->indexOf(card) != i) {
            m_cardsLayout->removeWidget(card);
            m_cardsLayout->insertWidget(i, card);
        }
        card->render(rows.at(i), i, suggestions);
    }
}

void InvoiceLinesStep::renderMethods()
{
    QStringList methods = standardMethods;
    // A document can carry a method outside the four standard ones, even an empty one. It is added
    // as a fifth entry so that it can be shown as selected, and it disappears from the list once a
    // standard method is chosen.
    if (!methods.contains(m_state.method()))
        methods.append(m_state.method());
    QStringList shown;
    for (int i = 0; i < m_method->count(); ++i)
        shown.append(m_method->itemData(i).toString());
    if (shown != methods) {
        // Clearing and refilling changes the current index, and the blocker keeps those passing
        // changes from being signalled.
        const QSignalBlocker quiet(m_method);
        m_method->clear();
        for (const QString& method : methods)
            m_method->addItem(method, method);
    }
    // This runs even when the list was left alone, because the selected method may have changed on
    // its own.
    selectChoiceValue(m_method, m_state.method());
}

void InvoiceLinesStep::render()
{
    const bool idle = !m_state.busy();
    m_orderNote->setVisible(!m_state.orderNumber().isEmpty());
    m_orderNote->setText(QStringLiteral("Zlecenie ") + m_state.orderNumber()
                         + QStringLiteral(" · sprawdź stawki VAT i kwotę końcową przed wystawieniem."));

    const Invoice& document = m_state.document();
    m_correction->setVisible(m_state.isCorrection());
    if (m_state.isCorrection()) {
        m_correctionTitle->setText(QStringLiteral("Co zmieniasz na fakturze ") + document.originalNumber
                                   + QLatin1Char('?'));
        // The settlement names an earlier correction only if there was one. Without it the note
        // stays hidden, and the values entered are not described as following a previous change.
        const QString previous = invoiceMapText(document.settlement, "previousCorrectionNumber");
        m_previousCorrection->setVisible(!previous.isEmpty());
        m_previousCorrection->setText(QStringLiteral("Aktualny stan po korekcie ") + previous
                                      + QStringLiteral(". Wprowadź prawidłowe wartości po kolejnej zmianie; rozliczymy "
                                                       "wyłącznie różnicę."));
    }

    renderCards();
    m_addLine->setEnabled(idle);
    const QList<InvoiceLine> entries = m_state.catalogueEntries();
    m_catalogue->setVisible(!entries.isEmpty());
    m_catalogue->setEnabled(idle);
    QMenu* menu = m_catalogue->menu();
    if (menu->actions().size() != entries.size()) {
        menu->clear();
        for (int i = 0; i < int(entries.size()); ++i) {
            QAction* action = menu->addAction(entries.at(i).name);
            action->setObjectName(QStringLiteral("editor-catalogue-%1").arg(i));
            // The action carries just the entry's index, so the menu must list the entries in the
            // order of the state's catalogue.
            connect(action, &QAction::triggered, this, [this, i] { m_state.addCatalogueLine(i); });
        }
    }

    m_issueDate->setText(dateLabel(QStringLiteral("Data wystawienia"), m_state.issueDate()));
    m_saleDate->setText(dateLabel(QStringLiteral("Data sprzedaży"), m_state.saleDate()));
    m_dueDate->setText(dateLabel(QStringLiteral("Termin płatności"), m_state.dueDate()));
    for (QPushButton* button : {m_issueDate, m_saleDate, m_dueDate})
        button->setEnabled(idle);
    renderMethods();
    m_method->setEnabled(idle);
    // Only the box is hidden for other methods. The field remains in m_fields and is still
    // refreshed below.
    m_accountBox->setVisible(m_state.method() == u"Przelew");
    // The legal basis is asked for only while at least one row is exempt, so changing a row's VAT
    // rate can make this box appear or vanish.
    m_exemptionBox->setVisible(m_state.hasExemptRow());
    selectChoiceValue(m_exemptionType, m_state.exemptionBasisType());
    m_exemptionType->setEnabled(idle);

    m_more->setExpanded(m_state.moreOptionsOpen());
    m_currency->render();
    {
        // Without the blocker, setChecked() would emit toggled and call setMpp() on the state in
        // the middle of a refresh.
        const QSignalBlocker quiet(m_mpp);
        m_mpp->setChecked(m_state.mpp());
    }
    // Besides waiting for a busy state, the box is locked for documents that are not plain; it
    // still shows their value.
    m_mpp->setEnabled(idle && m_state.isPlainDocument());
    selectChoiceValue(m_language, m_state.language());
    m_language->setEnabled(idle);
    for (EditorTextField* text : m_fields)
        text->render();
}

} // namespace tinctoria
