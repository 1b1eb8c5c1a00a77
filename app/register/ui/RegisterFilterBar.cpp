/*
 * Turns the user's filter choices into changes of the shared RegisterView and mirrors that view
 * back into the controls. User input goes through updateViewState(), clearFilters() or a detached
 * task on the state; render() works the other way and copies the view into the widgets.
 * Programmatic updates must not look like user input, so the handlers listen to signals that fire
 * on user action, or render() blocks signals while it writes. The desk and the narrow list share
 * the controls but place them differently, and some pointers stay null in one of the two layouts.
 */
#include "register/ui/RegisterFilterBar.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/ui/editor/CollapsibleGroup.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/MoreFiltersDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FormField.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// These sizes apply to the desk alone; on the narrow list the dropdowns get a minimum width of 180
// instead and the search field stretches.
constexpr int deskSearchWidth = 280;
constexpr int deskDropdownWidth = 205;
constexpr int deskControlHeight = 38;

// Renders at the widget's device pixel ratio, so the icon stays sharp on scaled screens.
QIcon moduleIconOf(const QString& key, int size, const QWidget* widget)
{
    return QIcon(QPixmap::fromImage(renderModuleIcon(key, size, true, widget->devicePixelRatioF())));
}

// The e-invoicing filter values with the texts the dropdown shows.
const QList<std::pair<QString, QString>>& ksefChoices()
{
    // The first of each pair is what the view stores in ksefFilter, the second is the label. Built
    // once on first use and returned by reference. The order here is the order in the dropdown.
    static const QList<std::pair<QString, QString>> choices{
        {QStringLiteral("all"), QStringLiteral("Wszystkie statusy")},
        {QStringLiteral("none"), QStringLiteral("Niewysłane")},
        {QStringLiteral("accepted"), QStringLiteral("Przyjęte")},
        {QStringLiteral("pending"), QStringLiteral("W trakcie")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucone")},
        {QStringLiteral("review"), QStringLiteral("Do sprawdzenia")},
    };
    return choices;
}

// Each end is first turned into ISO text, which is the form formatDatePl() is given, and then into
// the Polish form. Without a period the button shows a prompt instead.
QString periodText(const RegisterView& view)
{
    if (!view.period)
        return QStringLiteral("Wybierz okres");
    return formatDatePl(formatDateIso(view.period->start)) + QStringLiteral(" – ")
           + formatDatePl(formatDateIso(view.period->end));
}

// Replaces the entries with each value stored as item data, which is what the activated handlers
// read back. The texts must be at least as many as the values, since they are read by the same
// index. Signals are blocked because clearing and refilling moves the current index; the caller
// has to restore the selection afterwards.
void fillCombo(QComboBox* combo, const QStringList& values, const QStringList& texts)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (qsizetype i = 0; i < values.size(); ++i)
        combo->addItem(texts.at(i), values.at(i));
}

} // namespace

// PLN comes first, then the currency in use, then those of the loaded documents in order of
// appearance, without repeats. With EUR in use and documents in USD, PLN and EUR the result is
// PLN, EUR, USD. Including the currency in use keeps it selectable even when no document has it.
QStringList RegisterFilterBar::currencyChoices(const InvoiceRegisterState& state)
{
    QStringList choices{QStringLiteral("PLN")};
    if (!choices.contains(state.currency()))
        choices.append(state.currency());
    for (const Invoice& document : state.documents()) {
        const QString currency = invoiceCurrency(document.extras);
        if (!choices.contains(currency))
            choices.append(currency);
    }
    return choices;
}

// Builds the rows from top to bottom: the payment method chip, the search row and the dropdowns.
// The narrow list adds its own "Nowa faktura" button and puts the dropdowns in a collapsible
// section.
RegisterFilterBar::RegisterFilterBar(InvoiceRegisterState& state, bool desk, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_desk(desk)
{
    setObjectName(desk ? QStringLiteral("invoice-filter-bar-desk") : QStringLiteral("invoice-filter-bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_methodChip = new QWidget(this);
    m_methodChip->setObjectName(QStringLiteral("invoice-method-chip"));
    auto* chipRow = new QHBoxLayout(m_methodChip);
    chipRow->setContentsMargins(12, 0, 4, 0);
    chipRow->setSpacing(4);
    // The selector names the widget, so the background and the rounding do not spread to the label
    // and the button inside the chip.
    m_methodChip->setStyleSheet(
        QStringLiteral("QWidget#invoice-method-chip { background: #E3EAFB; border-radius: 16px; }"));
    m_methodText = new QLabel(m_methodChip);
    m_methodText->setObjectName(QStringLiteral("invoice-method-chip-text"));
    chipRow->addWidget(m_methodText);
    auto* clearMethod = new QToolButton(m_methodChip);
    clearMethod->setObjectName(QStringLiteral("invoice-method-chip-clear"));
    clearMethod->setIcon(appIcon(QStringLiteral("close"), colors::primary));
    clearMethod->setToolTip(QStringLiteral("Usuń filtr"));
    clearMethod->setAutoRaise(true);
    // The chip can only remove the method filter. Resetting it to allMethods() is also what makes
    // render() hide the chip.
    connect(clearMethod, &QToolButton::clicked, this, [this] {
        m_state.updateViewState([](RegisterView& view) { view.methodFilter = registerViewValues::allMethods(); });
    });
    chipRow->addWidget(clearMethod);
    auto* chipLine = new QHBoxLayout;
    chipLine->setContentsMargins(0, 0, 0, 8);
    chipLine->addWidget(m_methodChip);
    chipLine->addStretch(1);
    column->addLayout(chipLine);

    auto* searchRow = new QWidget(this);
    auto* wrap = new WrapLayout(10, 8, searchRow);
    // On the narrow list the search field takes a line of its own, as wide as the window allows.
    QWidget* narrowSearch = nullptr;
    if (!desk) {
        m_newDocument =
            new QPushButton(moduleIconOf(QStringLiteral("new"), 28, this), QStringLiteral("Nowa faktura"), searchRow);
        m_newDocument->setObjectName(QStringLiteral("invoice-register-new"));
        m_newDocument->setProperty("variant", QStringLiteral("filled"));
        m_newDocument->setIconSize(QSize(28, 28));
        connect(m_newDocument, &QPushButton::clicked, this, [this] { startDetached(m_state.startNewInvoice(), this); });
    }
    auto* search = new FormField(QStringLiteral("invoice-search"), QStringLiteral("Szukaj dokumentu"),
                                 QStringLiteral("search"), QString(), searchRow);
    m_search = search->edit();
    m_search->setPlaceholderText(QStringLiteral("Numer, klient, NIP, zlecenie"));
    m_search->setClearButtonEnabled(true);
    if (desk)
        search->setFixedWidth(deskSearchWidth);
    else
        narrowSearch = search;
    // textEdited fires for typing but not for setText(), so text written by render() does not come
    // back as a new search. The lambda holds the text by reference, so updateViewState() has to
    // run it before returning.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.updateViewState([&text](RegisterView& view) { view.search = text; });
    });
    // The clear button changes the text without an edit.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && !m_state.view().search.isEmpty())
            m_state.updateViewState([](RegisterView& view) { view.search.clear(); });
    });
    if (desk)
        wrap->addWidget(search);
    m_period = new QPushButton(moduleIconOf(QStringLiteral("calendar"), 24, this), QString(), searchRow);
    m_period->setObjectName(QStringLiteral("invoice-period"));
    m_period->setIconSize(QSize(24, 24));
    connect(m_period, &QPushButton::clicked, this, [this] { startDetached(m_state.choosePeriod(), this); });
    wrap->addWidget(m_period);
    m_clear = new QPushButton(QStringLiteral("Wyczyść filtry"), searchRow);
    m_clear->setObjectName(QStringLiteral("invoice-clear-filters"));
    m_clear->setProperty("variant", QStringLiteral("text"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state.clearFilters(); });
    wrap->addWidget(m_clear);
    if (narrowSearch) {
        // "Nowa faktura", then the search, then the period and "Wyczyść filtry".
        auto* newRow = new QWidget(this);
        auto* newLine = new QHBoxLayout(newRow);
        newLine->setContentsMargins(0, 0, 0, 8);
        // The button was created inside the search row and moves to a row of its own. It is
        // non-null here because narrowSearch is set under the same condition, the layout not being
        // the desk.
        m_newDocument->setParent(newRow);
        newLine->addWidget(m_newDocument);
        newLine->addStretch(1);
        column->addWidget(newRow);
        narrowSearch->setParent(this);
        column->addWidget(narrowSearch);
        column->addSpacing(8);
    }
    column->addWidget(searchRow);
    column->addSpacing(10);

    auto* dropdowns = new QWidget(this);
    auto* dropdownRow = new WrapLayout(10, 8, dropdowns);
    // editorChoice() returns the labelled box for the layout and sets the combo pointer passed to
    // it, so the combos can be used only after these calls. The payment filters serve as value and
    // label at once; KSeF gets a separate list of values.
    QWidget* payment = editorChoice(QStringLiteral("invoice-filter-payment"), QStringLiteral("Płatność / dokument"),
                                    registerViewValues::paymentFilters(), dropdowns, m_payment);
    QStringList ksefValues;
    QStringList ksefTexts;
    for (const auto& [value, text] : ksefChoices()) {
        ksefValues.append(value);
        ksefTexts.append(text);
    }
    QWidget* ksef = editorChoice(QStringLiteral("invoice-filter-ksef"), QStringLiteral("KSeF"), ksefTexts, dropdowns,
                                 m_ksef, ksefValues);
    // PLN is just a starting entry; render() swaps in the real list once documents bring other
    // currencies.
    QWidget* currency = editorChoice(QStringLiteral("invoice-filter-currency"), QStringLiteral("Waluta listy"),
                                     {QStringLiteral("PLN")}, dropdowns, m_currency);
    for (QWidget* box : {payment, ksef, currency}) {
        if (desk)
            box->setFixedWidth(deskDropdownWidth);
        else
            box->setMinimumWidth(180);
        dropdownRow->addWidget(box);
    }
    // Without this policy a combo would size itself to its contents, and a long entry could widen
    // its box.
    for (QComboBox* combo : {m_payment, m_ksef, m_currency})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires when the user picks an entry, not when the index is set from code, so
    // render() can change the selection without writing it back to the view. The currency and KSeF
    // handlers rely on the same thing.
    connect(m_payment, &QComboBox::activated, this, [this](int index) {
        const QString value = m_payment->itemData(index).toString();
        m_state.updateViewState([&value](RegisterView& view) { view.filter = value; });
    });
    connect(m_ksef, &QComboBox::activated, this, [this](int index) {
        const QString value = m_ksef->itemData(index).toString();
        m_state.updateViewState([&value](RegisterView& view) { view.ksefFilter = value; });
    });
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        const QString value = m_currency->itemData(index).toString();
        m_state.updateViewState([&value](RegisterView& view) { view.currency = value; });
    });
    m_more =
        new QPushButton(appIcon(QStringLiteral("tune"), colors::primary), QStringLiteral("Więcej filtrów"), dropdowns);
    m_more->setObjectName(QStringLiteral("invoice-more-filters"));
    connect(m_more, &QPushButton::clicked, this, &RegisterFilterBar::openMoreFilters);
    dropdownRow->addWidget(m_more);
    if (desk) {
        // The desk is denser: its controls a step lower than the forms' own.
        for (QWidget* control : std::initializer_list<QWidget*>{m_search, m_payment, m_ksef, m_currency})
            control->setMinimumHeight(deskControlHeight);
        for (QPushButton* button : {m_period, m_clear, m_more})
            button->setStyleSheet(QStringLiteral("min-height: %1px;").arg(deskControlHeight));
        column->addWidget(dropdowns);
    } else {
        // The title is left empty because it depends on the chosen filter; render() writes it.
        m_section = new CollapsibleGroup(QStringLiteral("invoice-filters"), QString(), this);
        m_section->contentLayout()->addWidget(dropdowns);
        column->addWidget(m_section);
    }
    // Must stay last: render() uses the controls made above without checking them, apart from the
    // two that exist only on the narrow list.
    render();
}

// Brings the controls in line with the view. Widgets that hold user state, such as the search
// field and the dropdowns, are compared first and rewritten only on a difference.
void RegisterFilterBar::render()
{
    const RegisterView& view = m_state.view();
    m_methodChip->setVisible(view.methodFilter != registerViewValues::allMethods());
    m_methodText->setText(QStringLiteral("Sposób płatności: ") + view.methodFilter);
    if (m_newDocument)
        m_newDocument->setEnabled(m_state.canStartNewDocument());
    // While the user types, the view already holds the same text, so the field is left alone;
    // setText() would move the cursor to the end in the middle of an edit. A difference arises
    // when the view changes elsewhere, for instance through clearFilters().
    if (m_search->text() != view.search) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(view.search);
    }
    m_period->setText(periodText(view));
    m_period->setEnabled(!m_state.acting());
    // findData() gives -1 for a value that has no entry, and setting that index leaves the combo
    // with no selection.
    const int paymentIndex = m_payment->findData(view.filter);
    if (m_payment->currentIndex() != paymentIndex) {
        // A kind chosen in "Więcej filtrów" is no entry of this dropdown: it then shows none.
        const QSignalBlocker quiet(m_payment);
        m_payment->setCurrentIndex(paymentIndex);
    }
    selectChoiceValue(m_ksef, view.ksefFilter);
    // The list depends on the loaded documents, so it is worked out on each render and compared
    // with the entries shown. [PLN] against [PLN, EUR] leads to a refill, while equal lists leave
    // the combo untouched.
    const QStringList currencies = currencyChoices(m_state);
    QStringList shown;
    for (int i = 0; i < m_currency->count(); ++i)
        shown.append(m_currency->itemData(i).toString());
    if (shown != currencies)
        fillCombo(m_currency, currencies, currencies);
    // Has to come after the refill, which loses the current entry.
    selectChoiceValue(m_currency, view.currency);
    // Locked while the state is carrying out an action, like the period button; the search field
    // and "Wyczyść filtry" stay usable.
    for (QWidget* control : std::initializer_list<QWidget*>{m_payment, m_ksef, m_currency, m_more})
        control->setEnabled(!m_state.acting());
    // The section exists only on the narrow list. Its title names the payment or document filter,
    // so that choice can be read while the section is collapsed.
    if (m_section) {
        m_section->setTitle(
            QStringLiteral("Filtry · ")
            + (view.filter == registerViewValues::allFilter() ? QStringLiteral("wszystkie dokumenty") : view.filter));
    }
}

// Selecting the old text lets the next keystroke replace it.
void RegisterFilterBar::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

// open() returns at once, so the dialog lives on the heap and deletes itself on closing. Its
// parent is the top-level window, which the dialog blocks while it is open. It works on the same
// state as the bar, so no result is collected here.
void RegisterFilterBar::openMoreFilters()
{
    auto* dialog = new MoreFiltersDialog(m_state, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tinctoria
