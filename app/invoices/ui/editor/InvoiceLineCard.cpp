/*
 * Builds the widgets for one invoice row and keeps them in line with the editor state. The
 * constructor creates the fixed widgets once; render() fills in the row's values and may run again
 * after each change. Edits travel the other way: a handler sends the row id and the new value to
 * the shared InvoiceEditorState and does not touch the card itself. The card keeps the row's id
 * and is told its position at each render, because the position shifts when an earlier row is
 * removed.
 */
#include "invoices/ui/editor/InvoiceLineCard.h"

#include "base/Formatting.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/model/VatRates.h"
#include "invoices/ui/editor/CollapsibleGroup.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FormField.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// A rate that is a whole number shows with a percent sign (23%), the others as they are.
QString vatLabel(const QString& code)
{
    // Only whether the whole string parses as an integer matters; the number itself is dropped.
    // "23" becomes "23%", while an empty code or one with letters fails to parse and is returned
    // unchanged.
    bool whole = false;
    code.toInt(&whole);
    return whole ? code + QLatin1Char('%') : code;
}

// Gives the field part of the object names that render() composes, so the price of the first row
// is "editor-line-0-price" and its message is "editor-line-0-price-error".
QString fieldSuffix(InvoiceLineEditorRow::Field field)
{
    switch (field) {
    case InvoiceLineEditorRow::Field::name:
        return QStringLiteral("name");
    case InvoiceLineEditorRow::Field::quantity:
        return QStringLiteral("quantity");
    case InvoiceLineEditorRow::Field::price:
        return QStringLiteral("price");
    case InvoiceLineEditorRow::Field::unit:
        return QStringLiteral("unit");
    case InvoiceLineEditorRow::Field::discount:
        return QStringLiteral("discount");
    }
    return {};
}

} // namespace

InvoiceLineCard::InvoiceLineCard(InvoiceEditorState& state, int rowId, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_rowId(rowId)
{
    makeRaisedCard(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setProperty("textRole", QStringLiteral("headline"));
    layout->addWidget(m_title);
    using F = InvoiceLineEditorRow::Field;
    layout->addWidget(makeField(F::name, QStringLiteral("Co sprzedajesz?"), this));

    m_chips = new QWidget(this);
    m_chipLayout = new WrapLayout(8, 8, m_chips);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chips);

    auto* numbers = new QWidget(this);
    auto* numbersLayout = new WrapLayout(12, 10, numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    // The labels are plain UTF-8 literals, hence fromUtf8() for the Polish letters. "Cena netto"
    // is just the starting caption, since render() rewrites it from the row's price mode.
    for (auto [field, label] : {std::pair{F::quantity, "Ilość"}, {F::unit, "Jednostka"}, {F::price, "Cena netto"}}) {
        QWidget* box = makeField(field, QString::fromUtf8(label), numbers);
        box->setFixedWidth(150);
        numbersLayout->addWidget(box);
    }
    // Labels and codes both come from invoiceVatCodes() in the same order, so the label at an
    // index belongs to the code at that index. The state is given the code, not the text with the
    // percent sign.
    QStringList vatLabels;
    for (const QString& code : invoiceVatCodes())
        vatLabels.append(vatLabel(code));
    QWidget* vat = editorChoice({}, QStringLiteral("Stawka VAT"), vatLabels, numbers, m_vat, invoiceVatCodes());
    vat->setFixedWidth(150);
    numbersLayout->addWidget(vat);
    // QComboBox emits activated for a choice by the user, not for one made in code, so selecting
    // the row's value in render() does not write back to the state.
    connect(m_vat, &QComboBox::activated, this,
            [this](int index) { m_state.setRowVat(m_rowId, m_vat->itemData(index).toString()); });
    layout->addWidget(numbers);

    m_gross = new QLabel(this);
    m_gross->setProperty("textRole", QStringLiteral("headline"));
    layout->addWidget(m_gross);

    m_discountGroup = new CollapsibleGroup(QString(), QStringLiteral("Rabat i sposób podawania ceny"), this);
    QWidget* discount = makeField(F::discount, QStringLiteral("Rabat %"), m_discountGroup->content());
    discount->setMaximumWidth(240);
    m_discountGroup->contentLayout()->addWidget(discount);
    QWidget* mode =
        editorChoice({}, QStringLiteral("Wpisana cena jest"),
                     {QStringLiteral("Netto — VAT doliczany"), QStringLiteral("Brutto — zawiera VAT")},
                     m_discountGroup->content(), m_priceMode, {QStringLiteral("net"), QStringLiteral("gross")});
    mode->setMaximumWidth(320);
    m_discountGroup->contentLayout()->addWidget(mode);
    connect(m_priceMode, &QComboBox::activated, this,
            [this](int index) { m_state.setRowPriceMode(m_rowId, m_priceMode->itemData(index).toString()); });
    layout->addWidget(m_discountGroup);

    m_remove = new QPushButton(appIcon(QStringLiteral("delete"), colors::error), QStringLiteral("Usuń pozycję"), this);
    m_remove->setProperty("variant", QStringLiteral("text"));
    // The card does not delete itself. The row leaves the state, and
    // InvoiceLinesStep::renderCards() deletes the card once its id is no longer among the rows.
    connect(m_remove, &QPushButton::clicked, this, [this] { m_state.removeLine(m_rowId); });
    layout->addWidget(m_remove, 0, Qt::AlignLeft);
}

// Stacks caption, edit and error line in a box that the caller places in a layout. The entry added
// to m_fields is how render() later finds the three widgets; the box owns them.
QWidget* InvoiceLineCard::makeField(InvoiceLineEditorRow::Field field, const QString& label, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    Field entry{field, fieldCaption(label, box), new QLineEdit(box), fieldErrorLine({}, box)};
    entry.label->setBuddy(entry.edit);
    entry.edit->setAccessibleName(label);
    layout->addWidget(entry.label);
    layout->addWidget(entry.edit);
    layout->addWidget(entry.error);
    // textEdited fires for typing but not for setText(), so render() can fill the edit without
    // echoing the value to the state. The field is captured by value because the handler outlives
    // this call.
    connect(entry.edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { m_state.setRowText(m_rowId, field, text); });
    m_fields.append(entry);
    return box;
}

void InvoiceLineCard::renderSuggestions(const QList<InvoiceLine>& suggestions)
{
    // An unchanged list keeps its chips, so refreshing the card while the user types does not
    // rebuild them each time.
    if (suggestions == m_shownSuggestions)
        return;
    m_shownSuggestions = suggestions;
    // takeAt() gives up the layout item but does not delete the widget it holds, so both are
    // deleted here. The loop ends when the layout returns null.
    while (QLayoutItem* item = m_chipLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        // The handler needs its own copy of the line, as the list passed in may be gone by the
        // time of the click.
        const InvoiceLine line = suggestions.at(i);
        auto* chip = new QPushButton(m_chips);
        chip->setProperty("variant", QStringLiteral("chip"));
        chip->setObjectName(QStringLiteral("suggestion-%1").arg(i));
        // Just the caption is cut, at 220 pixels; the click still applies the line with its full
        // name.
        chip->setText(chip->fontMetrics().elidedText(line.name, Qt::ElideRight, 220));
        chip->setToolTip(QStringLiteral("Wczytaj nazwę, jednostkę, cenę i VAT. Ilość pozostaje bez zmian."));
        connect(chip, &QPushButton::clicked, this, [this, line] { m_state.applyLineSuggestion(m_rowId, line); });
        m_chipLayout->addWidget(chip);
    }
    m_chips->setVisible(!suggestions.isEmpty());
}

void InvoiceLineCard::render(const InvoiceLineEditorRow& row, int position, const QList<InvoiceLine>& suggestions)
{
    const QString prefix = QStringLiteral("editor-line-%1").arg(position);
    setObjectName(prefix);
    m_title->setText(QStringLiteral("Pozycja %1").arg(position + 1));
    const bool idle = !m_state.busy();
    for (Field& entry : m_fields) {
        entry.edit->setObjectName(prefix + QLatin1Char('-') + fieldSuffix(entry.field));
        // The text is set only when it differs, because setText() moves the cursor to the end and
        // clears the undo history, which would disturb typing in the middle of a value.
        const QString& text = row.text(entry.field);
        if (entry.edit->text() != text)
            entry.edit->setText(text);
        entry.edit->setEnabled(idle);
        if (entry.field == InvoiceLineEditorRow::Field::price)
            entry.label->setText(row.priceMode == u"gross" ? QStringLiteral("Cena brutto")
                                                           : QStringLiteral("Cena netto"));
        // Errors are keyed by row id, not position, so a message stays with its row when the rows
        // above it change.
        const QString message = m_state.fieldErrors().value(InvoiceEditorState::rowFieldKey(row.id, entry.field));
        entry.error->setObjectName(prefix + QLatin1Char('-') + fieldSuffix(entry.field) + QStringLiteral("-error"));
        entry.error->setText(message);
        entry.error->setVisible(!message.isEmpty());
        // An error inside a collapsed group would go unseen, so the group is opened. It is not
        // closed again here when the error goes away.
        if (entry.field == InvoiceLineEditorRow::Field::discount && !message.isEmpty())
            m_discountGroup->setExpanded(true);
    }
    m_vat->setObjectName(prefix + QStringLiteral("-vat"));
    selectChoiceValue(m_vat, row.vat);
    m_vat->setEnabled(idle);
    m_priceMode->setObjectName(prefix + QStringLiteral("-price-mode"));
    selectChoiceValue(m_priceMode, row.priceMode);
    m_priceMode->setEnabled(idle);
    m_discountGroup->setObjectName(prefix + QStringLiteral("-discount-group"));
    // If the row cannot be turned into a line or its amount worked out, the card shows zero in the
    // document's currency instead of keeping an outdated amount.
    QString gross;
    try {
        gross = formatMoney(row.toLine().grossAmount(), m_state.currency());
    } catch (const std::exception&) {
        gross = formatMoney(0, m_state.currency());
    }
    m_gross->setObjectName(prefix + QStringLiteral("-gross"));
    m_gross->setText(gross + QStringLiteral(" brutto"));
    renderSuggestions(suggestions);
    // This has to follow renderSuggestions(), so that chips created in this pass get the right
    // enabled state too.
    for (QPushButton* chip : m_chips->findChildren<QPushButton*>())
        chip->setEnabled(idle);
    m_remove->setObjectName(prefix + QStringLiteral("-remove"));
    // An ordinary invoice keeps at least one row: with one row the button is disabled, with two it
    // is enabled. A correction may lose its last row, which means correcting to zero.
    m_remove->setEnabled(idle && (m_state.rows().size() >= 2 || m_state.isCorrection()));
}

} // namespace tinctoria
