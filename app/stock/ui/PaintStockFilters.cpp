/*
 * Lets the user narrow the paint list, and keeps the controls and a shared state object in step. A
 * user's action writes to the state and then emits stateChanged; no handler redraws anything
 * itself. The owner answers by calling render, which goes the other way and copies state, counts
 * and choices into the controls. The two directions do not feed each other, because the chips,
 * combos and range fields listen to signals that setChecked, setCurrentIndex and setText do not
 * raise. Chips are found by position, so the order in which the constructor adds them is the order
 * render counts on.
 */
#include "stock/ui/PaintStockFilters.h"

#include "shell/ui/FormField.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "stock/PaintLayers.h"
#include "stock/PaintStockScreenState.h"
#include "stock/ui/RangeFilterField.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Returns the captioned box for the caller's layout and hands the combo back through the
// reference, so the member is set in the same call. The combo starts without entries; syncCombo
// fills it on the first render.
QWidget* filterCombo(QComboBox*& combo, const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldCaption(caption, box));
    combo = new QComboBox(box);
    combo->setObjectName(objectName);
    combo->setAccessibleName(caption);
    combo->setFixedWidth(260);
    column->addWidget(combo);
    return box;
}

// The tabs in their order.
QStringList paintTabValues()
{
    // This order is shared by the chips built in the constructor and by the labels and checks in
    // render, so a change here needs the same change in render's tabLabels.
    return {PaintStockScreenState::allTab, PaintStockScreenState::topcoatTab, PaintStockScreenState::primerTab,
            PaintStockScreenState::lowTab};
}

} // namespace

// The state is held by reference and must outlive the widget's use. Chips, the toggle button and
// the combos have no text or entries yet, so render has to run once before the page is usable.
PaintStockFilters::PaintStockFilters(PaintStockScreenState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* search = new FormField(QStringLiteral("paint-search"), QStringLiteral("Szukaj farby"),
                                 QStringLiteral("search"), QString(), this);
    m_search = search->edit();
    m_search->setPlaceholderText(QStringLiteral("RAL, nazwa lub wykończenie"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.searchQuery = text;
        emit stateChanged();
    });
    column->addWidget(search);

    auto* categories = new QWidget(this);
    categories->setObjectName(QStringLiteral("paint-categories"));
    // The layout installs itself on the row it is given. It has to come before the first addChip,
    // which adds the button through the row's layout.
    new WrapLayout(8, 8, categories);
    // The chip for all categories goes in first and takes index 0, so the category at position i
    // sits at chip i + 1. Choosing it empties the optional instead of storing a value.
    addChip(
        categories, QStringLiteral("paint-category-all"), [this] { m_state.categoryFilter.reset(); }, m_categoryChips);
    for (const PaintCategory category : paintCategories()) {
        addChip(
            categories, QStringLiteral("paint-category-") + name(category),
            [this, category] { m_state.categoryFilter = category; }, m_categoryChips);
    }
    column->addWidget(categories);

    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("paint-tabs"));
    new WrapLayout(8, 8, tabs);
    for (const QString& tab : paintTabValues())
        addChip(
            tabs, QStringLiteral("paint-tab-") + tab, [this, tab] { m_state.stockTab = tab; }, m_tabChips);
    column->addWidget(tabs);

    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("paint-filters-toggle"));
    // Flips the flag only; the panel opens or closes when render reads the flag after
    // stateChanged.
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_state.filtersExpanded = !m_state.filtersExpanded;
        emit stateChanged();
    });
    filterRow->addWidget(m_toggle);
    m_clear = new QPushButton(QStringLiteral("Wyczyść"), this);
    m_clear->setObjectName(QStringLiteral("paint-filters-clear"));
    m_clear->setProperty("variant", QStringLiteral("text"));
    // The state is emptied before the signal goes out, so the render that follows already sees the
    // cleared values and writes them into the range fields.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_state.clearFilters();
        emit stateChanged();
    });
    filterRow->addWidget(m_clear);
    filterRow->addStretch(1);
    column->addLayout(filterRow);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("paint-filter-panel"));
    makeRaisedCard(*m_panel);
    auto* panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(16, 14, 16, 14);
    panelColumn->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Filtry magazynu"), m_panel);
    heading->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 16px;"));
    panelColumn->addWidget(heading);
    auto* fields = new QWidget(m_panel);
    auto* fieldRow = new WrapLayout(12, 12, fields);
    fieldRow->addWidget(filterCombo(m_finish, QStringLiteral("paint-filter-finish"),
                                    QStringLiteral("Stopień połysku / wykończenie"), fields));
    fieldRow->addWidget(
        filterCombo(m_supplier, QStringLiteral("paint-filter-supplier"), QStringLiteral("Dostawca"), fields));
    m_quantityFrom = new RangeFilterField(QStringLiteral("paint-quantity-from"), QStringLiteral("Ilość od"),
                                          QStringLiteral("kg"), fields);
    m_quantityTo = new RangeFilterField(QStringLiteral("paint-quantity-to"), QStringLiteral("Ilość do"),
                                        QStringLiteral("kg"), fields);
    m_priceFrom = new RangeFilterField(QStringLiteral("paint-price-from"), QStringLiteral("Cena od"),
                                       QStringLiteral("zł/kg"), fields);
    m_priceTo = new RangeFilterField(QStringLiteral("paint-price-to"), QStringLiteral("Cena do"),
                                     QStringLiteral("zł/kg"), fields);
    // Ties each field to the state member it edits, so one loop wires all four. Typing 5 in "Ilość
    // od" stores the text "5" in quantityFrom; the text is kept as typed and not parsed here.
    const std::pair<RangeFilterField*, QString PaintStockScreenState::*> ranges[] = {
        {m_quantityFrom, &PaintStockScreenState::quantityFrom},
        {m_quantityTo, &PaintStockScreenState::quantityTo},
        {m_priceFrom, &PaintStockScreenState::priceFrom},
        {m_priceTo, &PaintStockScreenState::priceTo}};
    for (const auto& [field, member] : ranges) {
        fieldRow->addWidget(field);
        // textEdited reports the user's edits but not setText, so render can write to the field
        // without causing another stateChanged. The capture copies the pointer to member, since
        // the loop's binding is gone by the time the user types.
        connect(field->edit(), &QLineEdit::textEdited, this, [this, member = member](const QString& text) {
            m_state.*member = text;
            emit stateChanged();
        });
    }
    // activated comes from the user's choice, not from setCurrentIndex, so syncCombo does not end
    // up here. The entry's data is stored, not its label.
    connect(m_finish, &QComboBox::activated, this, [this] {
        m_state.finishFilter = m_finish->currentData().toString();
        emit stateChanged();
    });
    // Stores the supplier's id rather than the name shown, so two suppliers with the same name
    // stay apart.
    connect(m_supplier, &QComboBox::activated, this, [this] {
        m_state.supplierFilter = m_supplier->currentData().toString();
        emit stateChanged();
    });
    panelColumn->addWidget(fields);
    m_results = new QLabel(m_panel);
    m_results->setObjectName(QStringLiteral("paint-filter-results"));
    m_results->setProperty("textRole", QStringLiteral("secondary"));
    panelColumn->addWidget(m_results);
    column->addWidget(m_panel);
}

// Adds a checkable button to a row that already has a layout and appends it to the list render
// later indexes. The button toggles itself when clicked, but the lasting check mark comes from
// render, so a second click on the selected chip leaves it selected.
void PaintStockFilters::addChip(QWidget* row, const QString& objectName, std::function<void()> onClick,
                                QList<QPushButton*>& into)
{
    auto* chip = new QPushButton(row);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setProperty("variant", QStringLiteral("chip"));
    // Uses clicked, not toggled, because render's setChecked would raise toggled and start another
    // round. The state is changed before the signal, so listeners read the new value.
    connect(chip, &QPushButton::clicked, this, [this, onClick = std::move(onClick)] {
        onClick();
        emit stateChanged();
    });
    row->layout()->addWidget(chip);
    into.append(chip);
}

// The caller's list in `shown` remembers what the combo holds between calls, so each combo needs a
// list of its own.
void PaintStockFilters::syncCombo(QComboBox* combo, QList<std::pair<QString, QString>>& shown,
                                  const QList<std::pair<QString, QString>>& entries, const QString& value)
{
    // Clearing, filling and selecting would each report index changes; the blocker holds them back
    // until the function returns.
    const QSignalBlocker quiet(combo);
    if (entries != shown) {
        combo->clear();
        for (const auto& [label, data] : entries)
            combo->addItem(label, data);
        shown = entries;
    }
    // findData gives -1 for a value that is not among the entries, and passing that on would leave
    // the combo blank. The first entry is selected instead.
    const int index = combo->findData(value);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// Can be called at any time after construction and does not emit stateChanged. The counts on chips
// and tabs are taken from all powders given, so they stay the same while the user filters; `shown`
// is the filtered number.
void PaintStockFilters::render(const QList<Powder>& powders, const QList<PaintSupplier>& suppliers, bool canViewPrices,
                               qsizetype shown)
{
    const PaintStockCounts counts = countPaints(powders);
    m_categoryChips.at(0)->setText(QStringLiteral("Wszystkie kategorie"));
    m_categoryChips.at(0)->setChecked(!m_state.categoryFilter);
    const QList<PaintCategory> categories = paintCategories();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        // Skips the chip for all categories: category 0 belongs to chip 1. This needs
        // paintCategories to give the same list as it did in the constructor.
        QPushButton* chip = m_categoryChips.at(i + 1);
        chip->setText(paintCategoryLabel(categories.at(i)) + QStringLiteral(" (")
                      + QString::number(counts.category(categories.at(i))) + QLatin1Char(')'));
        chip->setChecked(m_state.categoryFilter == categories.at(i));
    }
    // The closing bracket is added in the loop below, so a count of 3 gives "Niski stan (3)". The
    // array is read once per tab chip, so it needs an entry for each value of paintTabValues, in
    // the same order.
    const QString tabLabels[] = {QStringLiteral("Wszystkie (") + QString::number(counts.all),
                                 QStringLiteral("Nawierzchniowe (") + QString::number(counts.topcoat),
                                 QStringLiteral("Podkładowe (") + QString::number(counts.primer),
                                 QStringLiteral("Niski stan (") + QString::number(counts.low)};
    const QStringList tabs = paintTabValues();
    for (qsizetype i = 0; i < m_tabChips.size(); ++i) {
        m_tabChips.at(i)->setText(tabLabels[i] + QLatin1Char(')'));
        m_tabChips.at(i)->setChecked(m_state.stockTab == tabs.at(i));
    }

    // The toggle's text tells that filters are in force even while the panel is folded away.
    const bool active = m_state.hasActiveFilters(canViewPrices);
    m_toggle->setText(active ? QStringLiteral("Filtry aktywne") : QStringLiteral("Więcej filtrów"));
    m_clear->setVisible(active);
    m_panel->setVisible(m_state.filtersExpanded);

    // The choices come from the powders passed in, so they can change from one render to the next;
    // syncCombo refills the combo when they do.
    QList<std::pair<QString, QString>> finishes{{QStringLiteral("Wszystkie"), QString()}};
    for (const QString& finish : paintFinishChoices(powders))
        finishes.append({finish, finish});
    syncCombo(m_finish, m_finishEntries, finishes, m_state.finishFilter);
    // Two fixed entries come before the real suppliers. The second carries a marker in place of an
    // id, so paints without a supplier can be picked out as well.
    QList<std::pair<QString, QString>> supplierEntries{
        {QStringLiteral("Wszyscy dostawcy"), QString()},
        {QStringLiteral("Bez przypisanego dostawcy"), PaintStockScreenState::unassignedSupplier}};
    for (const PaintSupplier& supplier : suppliers)
        supplierEntries.append({supplier.name, supplier.id});
    syncCombo(m_supplier, m_supplierEntries, supplierEntries, m_state.supplierFilter);

    // Only "Wyczyść" takes text away from a field the user is typing in.
    const std::pair<RangeFilterField*, const QString*> ranges[] = {{m_quantityFrom, &m_state.quantityFrom},
                                                                   {m_quantityTo, &m_state.quantityTo},
                                                                   {m_priceFrom, &m_state.priceFrom},
                                                                   {m_priceTo, &m_state.priceTo}};
    // While the user types, the handler has already stored the same text, so the comparison finds
    // no difference. An unconditional setText would move the cursor to the end after every
    // keystroke.
    for (const auto& [field, text] : ranges) {
        if (field->edit()->text() != *text)
            field->edit()->setText(*text);
    }
    // The price fields are hidden, not emptied, so their texts stay in the state.
    m_priceFrom->setVisible(canViewPrices);
    m_priceTo->setVisible(canViewPrices);
    // With 12 paints of which 4 pass the filters this reads "Wyniki: 4 z 12".
    m_results->setText(QStringLiteral("Wyniki: ") + QString::number(shown) + QStringLiteral(" z ")
                       + QString::number(powders.size()));
}

} // namespace tinctoria
