#include "stock/ui/OrderPaintCheckSheet.h"

#include "base/Formatting.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "stock/PaintLayers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QColor brown{0x8A, 0x55, 0x1E};
const QColor green{0x0B, 0x70, 0x56};

QString kgComma(qint64 grams) { return formatGramsAsKg(grams); }

} // namespace

QString demandNeedText(const PaintDemandLine& line)
{
    return (line.unknownUsageCount() > 0 ? QStringLiteral("Potrzeba co najmniej: ") : QStringLiteral("Potrzeba: "))
           + kgComma(line.knownNeedGrams()) + QStringLiteral(" kg");
}

QString demandStockText(const PaintDemandLine& line)
{
    const std::optional<qint64> stock = line.stockGrams();
    return stock ? QStringLiteral("Magazyn: ") + kgComma(*stock) + QStringLiteral(" kg") : QStringLiteral("Magazyn: —");
}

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
    if (entry.neededGrams && entry.partial)
        usage.prepend(QStringLiteral("co najmniej "));
    QString text = paintLayerLabel(entry.layer) + QStringLiteral(" • ") + usage;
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
    , m_entries(new QWidget(this))
    , m_expand(new QToolButton(this))
    , m_status(new QLabel(demandStatusText(line), this))
{
    setObjectName(line.key);
    setProperty("card", true);

    auto* check = new QCheckBox(this);
    check->setObjectName(line.key + QStringLiteral("-selected"));
    check->setChecked(selected);
    check->setEnabled(bool(onSelectedChanged));
    if (onSelectedChanged)
        connect(check, &QCheckBox::toggled, this, [onSelectedChanged](bool on) { onSelectedChanged(on); });

    auto* title = new QLabel(line.title(), this);
    title->setProperty("textRole", QStringLiteral("headline"));
    title->setWordWrap(true);
    QString orders =
        line.layerNames() + QStringLiteral(" • ") + QString::number(line.orderCount()) + QStringLiteral(" zleceń");
    if (!line.supplierName.isEmpty())
        orders += QStringLiteral(" • ") + line.supplierName;
    auto* subtitle = new QLabel(orders, this);
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    subtitle->setWordWrap(true);

    const bool shortage = line.powder && line.stockGrams() && line.shortageGrams().value_or(0) >= 1;
    const QColor statusColour = shortage ? colors::error : line.needsAttention() ? brown : green;
    m_status->setObjectName(line.key + QStringLiteral("-status"));
    m_status->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(statusColour.name()));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(18);
    figures->addWidget(new QLabel(demandNeedText(line), this));
    figures->addWidget(new QLabel(demandStockText(line), this));
    figures->addWidget(m_status);
    figures->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    texts->addLayout(figures);
    if (const int unknown = line.unknownUsageCount(); unknown >= 1) {
        auto* missing = new QLabel(QStringLiteral("Nieznane zużycie: ") + QString::number(unknown)
                                       + QStringLiteral(" warstw — wymaga uzupełnienia."),
                                   this);
        missing->setProperty("textRole", QStringLiteral("secondary"));
        texts->addWidget(missing);
    }

    m_expand->setObjectName(line.key + QStringLiteral("-expand"));
    m_expand->setCheckable(true);
    m_expand->setAutoRaise(true);
    m_expand->setArrowType(Qt::DownArrow);
    connect(m_expand, &QToolButton::toggled, this, &OrderPaintCheckSheet::setExpanded);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(check, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    head->addWidget(m_expand, 0, Qt::AlignTop);

    auto* entries = new QVBoxLayout(m_entries);
    entries->setContentsMargins(28, 4, 0, 0);
    entries->setSpacing(8);
    for (const PaintDemandEntry& entry : line.entries) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(m_entries);
        icon->setPixmap(iconPixmap(entry.isInternal ? QStringLiteral("business") : QStringLiteral("inbox"),
                                   colors::secondaryText, 18, devicePixelRatioF()));
        auto* rowTexts = new QVBoxLayout;
        rowTexts->setSpacing(2);
        auto* rowTitle = new QLabel(entry.orderNumber + QStringLiteral(" • ") + entry.itemName, m_entries);
        auto* rowText = new QLabel(demandEntryText(entry), m_entries);
        rowText->setProperty("textRole", QStringLiteral("secondary"));
        rowText->setWordWrap(true);
        rowTexts->addWidget(rowTitle);
        rowTexts->addWidget(rowText);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(rowTexts, 1);
        entries->addLayout(row);
    }
    m_entries->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(head);
    layout->addWidget(m_entries);
}

void OrderPaintCheckSheet::setExpanded(bool expanded)
{
    m_entries->setVisible(expanded);
    m_expand->setChecked(expanded);
    m_expand->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
}

bool OrderPaintCheckSheet::isExpanded() const { return m_expand->isChecked(); }

QString OrderPaintCheckSheet::statusText() const { return m_status->text(); }

} // namespace tinctoria
