/*
 * Shows one paint demand line as a tile and rewrites that tile in place when another line is
 * given. The free functions turn a line or an entry into its Polish texts, while the constructor
 * builds the widgets once and leaves the filling to setLine(). That keeps a copy of the line, from
 * which fillEntries() later builds the order rows. `m_entriesFilled` links the two: setLine()
 * clears it because the rows are out of date, and fillEntries() sets it so that opening the tile
 * again costs nothing.
 */
#include "stock/ui/OrderPaintCheckSheet.h"

#include "base/Formatting.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingLabel.h"
#include "stock/PaintLayers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QColor brown{0x8A, 0x55, 0x1E};
const QColor green{0x0B, 0x70, 0x56};

QString kgComma(qint64 grams) { return formatGramsAsKg(grams); }

} // namespace

// With usage unknown for some layers the known sum is a lower bound, hence "co najmniej".
QString demandNeedText(const PaintDemandLine& line)
{
    return (line.unknownUsageCount() > 0 ? QStringLiteral("Potrzeba co najmniej: ") : QStringLiteral("Potrzeba: "))
           + kgComma(line.knownNeedGrams()) + QStringLiteral(" kg");
}

QString demandStockText(const PaintDemandLine& line)
{
    // An absent stock figure becomes a dash, which keeps it apart from a known stock of zero
    // grams.
    const std::optional<qint64> stock = line.stockGrams();
    return stock ? QStringLiteral("Magazyn: ") + kgComma(*stock) + QStringLiteral(" kg") : QStringLiteral("Magazyn: —");
}

// The checks run from what blocks the calculation to what merely blurs it: no paint, no stock
// figure, a shortage, unknown usage. A shortage of 500 g with one unknown layer therefore reads
// "Brakuje co najmniej", while no shortage with one unknown layer reads "Uzupełnij zużycie".
QString demandStatusText(const PaintDemandLine& line)
{
    if (!line.powder)
        return QStringLiteral("Przypisz farbę");
    if (!line.stockGrams())
        return QStringLiteral("Sprawdź stan magazynu");
    const qint64 shortage = line.shortageGrams().value_or(0);
    if (shortage >= 1)
        return (line.unknownUsageCount() > 0 ? QStringLiteral("Brakuje co najmniej ") : QStringLiteral("Brakuje "))
               + kgComma(shortage) + QStringLiteral(" kg");
    return line.unknownUsageCount() > 0 ? QStringLiteral("Uzupełnij zużycie") : QStringLiteral("Wystarczający stan");
}

QString demandEntryText(const PaintDemandEntry& entry)
{
    QString usage = entry.neededGrams ? kgComma(*entry.neededGrams) + QStringLiteral(" kg")
                                      : QStringLiteral("zużycie do uzupełnienia");
    // Without an amount the text already asks for the usage, so `partial` counts here only beside
    // a known amount.
    if (entry.neededGrams && entry.partial)
        usage.prepend(QStringLiteral("co najmniej "));
    QString text = paintLayerLabel(entry.layer) + QStringLiteral(" • ") + usage;
    // Converted to local time before formatting, because near midnight the calendar day depends on
    // the time zone.
    if (entry.dueAt)
        text +=
            QStringLiteral(" • Termin: ") + entry.dueAt->toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    if (entry.isInternal)
        text += QStringLiteral(" • Produkcja własna");
    if (entry.note)
        text += QLatin1Char('\n') + *entry.note;
    return text;
}

OrderPaintCheckSheet::OrderPaintCheckSheet(const PaintDemandLine& line, bool selected,
                                           std::function<void(bool)> onSelectedChanged, QWidget* parent)
    : QFrame(parent)
    , m_check(new QCheckBox(this))
    , m_title(new WrappingLabel(this))
    , m_subtitle(new WrappingLabel(this))
    , m_need(new CachedTextLabel(this))
    , m_stock(new CachedTextLabel(this))
    , m_missing(new WrappingLabel(this))
    , m_entries(new QWidget(this))
    , m_expand(new QToolButton(this))
    , m_status(new CachedTextLabel(this))
{
    setProperty("card", true);
    // The callback is looked up at the moment of the click, so this one connection keeps working
    // after setLine() swaps the callback.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        if (m_onSelectedChanged)
            m_onSelectedChanged(on);
    });

    m_title->setProperty("textRole", QStringLiteral("headline"));
    m_subtitle->setProperty("textRole", QStringLiteral("secondary"));

    // Need, stock and status side by side, one under another on a narrow window.
    auto* figures = new QWidget(this);
    auto* figureRow = new WrapLayout(18, 2, figures);
    figureRow->addWidget(m_need);
    figureRow->addWidget(m_stock);
    figureRow->addWidget(m_status);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addWidget(figures);
    m_missing->setProperty("textRole", QStringLiteral("secondary"));
    texts->addWidget(m_missing);

    m_expand->setCheckable(true);
    m_expand->setAutoRaise(true);
    m_expand->setArrowType(Qt::DownArrow);
    // setExpanded() sets the button's checked state in turn; the loop ends there because
    // setChecked() with an unchanged state emits nothing.
    connect(m_expand, &QToolButton::toggled, this, &OrderPaintCheckSheet::setExpanded);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(m_check, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    head->addWidget(m_expand, 0, Qt::AlignTop);

    auto* entries = new QVBoxLayout(m_entries);
    entries->setContentsMargins(28, 4, 0, 0);
    entries->setSpacing(8);
    m_entries->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(head);
    layout->addWidget(m_entries);
    // Comes last because it writes to nearly all the widgets made above.
    setLine(line, selected, std::move(onSelectedChanged));
}

void OrderPaintCheckSheet::setLine(const PaintDemandLine& line, bool selected,
                                   std::function<void(bool)> onSelectedChanged)
{
    // Compared before `m_line` is overwritten; afterwards the two keys would always match and a
    // tile given another line would stay open.
    const bool sameLine = line.key == m_line.key;
    m_line = line;
    m_onSelectedChanged = std::move(onSelectedChanged);
    setObjectName(line.key);

    m_check->setObjectName(line.key + QStringLiteral("-selected"));
    {
        // Without the blocker, showing the stored selection would emit toggled and run the new
        // callback as if the user had clicked.
        const QSignalBlocker quiet(m_check);
        m_check->setChecked(selected);
    }
    m_check->setEnabled(bool(m_onSelectedChanged));

    m_title->setText(line.title());
    QString orders =
        line.layerNames() + QStringLiteral(" • ") + QString::number(line.orderCount()) + QStringLiteral(" zleceń");
    if (!line.supplierName.isEmpty())
        orders += QStringLiteral(" • ") + line.supplierName;
    m_subtitle->setText(orders);

    m_need->setText(demandNeedText(line));
    m_stock->setText(demandStockText(line));
    m_status->setText(demandStatusText(line));
    m_status->setObjectName(line.key + QStringLiteral("-status"));
    // The same conditions under which demandStatusText() reports a shortage, so the error colour
    // and the "Brakuje" text appear together. Keep both in step.
    const bool shortage = line.powder && line.stockGrams() && line.shortageGrams().value_or(0) >= 1;
    const QColor statusColour = shortage ? colors::error : line.needsAttention() ? brown : green;
    // A style sheet of its own is dear to set; it changes only with the colour.
    if (m_statusColour != statusColour) {
        // The stored colour starts empty, so the first call passes the comparison and sets a style
        // sheet.
        m_statusColour = statusColour;
        m_status->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(statusColour.name()));
    }
    const int unknown = line.unknownUsageCount();
    if (unknown >= 1)
        m_missing->setText(QStringLiteral("Nieznane zużycie: ") + QString::number(unknown)
                           + QStringLiteral(" warstw — wymaga uzupełnienia."));
    // With no unknown layers the label keeps its old text but is hidden.
    m_missing->setVisible(unknown >= 1);

    m_expand->setObjectName(line.key + QStringLiteral("-expand"));
    // Existing rows describe the old data. An open tile showing the same key rebuilds them now,
    // while a closed one waits until it is opened.
    m_entriesFilled = false;
    if (!sameLine)
        setExpanded(false);
    else if (isExpanded())
        fillEntries();
}

void OrderPaintCheckSheet::fillEntries()
{
    if (m_entriesFilled)
        return;
    m_entriesFilled = true;
    auto* column = static_cast<QVBoxLayout*>(m_entries->layout());
    // Deleting a layout item does not delete the widget it places, so the labels are deleted first
    // and the emptied row layouts after them. The labels are all direct children of `m_entries`,
    // which is why a shallow search finds them.
    qDeleteAll(m_entries->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    while (QLayoutItem* row = column->takeAt(0))
        delete row;
    for (const PaintDemandEntry& entry : m_line.entries) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(m_entries);
        // Drawn at the tile's device pixel ratio to stay sharp on scaled displays.
        icon->setPixmap(iconPixmap(entry.isInternal ? QStringLiteral("business") : QStringLiteral("inbox"),
                                   colors::secondaryText, 18, devicePixelRatioF()));
        auto* rowTexts = new QVBoxLayout;
        rowTexts->setSpacing(2);
        auto* rowTitle = new WrappingLabel(entry.orderNumber + QStringLiteral(" • ") + entry.itemName, m_entries);
        auto* rowText = new WrappingLabel(demandEntryText(entry), m_entries);
        rowText->setProperty("textRole", QStringLiteral("secondary"));
        rowTexts->addWidget(rowTitle);
        rowTexts->addWidget(rowText);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(rowTexts, 1);
        column->addLayout(row);
    }
}

// Serves both the button and callers. Called from code with a new state, setChecked() emits
// toggled and enters this method once more; the nested call finds the rows filled and the button
// already set, so it repeats harmless assignments and ends.
void OrderPaintCheckSheet::setExpanded(bool expanded)
{
    // Filled before being shown, so the area does not open on old rows.
    if (expanded)
        fillEntries();
    m_entries->setVisible(expanded);
    m_expand->setChecked(expanded);
    m_expand->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
}

// The button's checked state is the record of whether the tile is open; no separate flag has to be
// kept in step.
bool OrderPaintCheckSheet::isExpanded() const { return m_expand->isChecked(); }

QString OrderPaintCheckSheet::statusText() const { return m_status->text(); }

} // namespace tinctoria
