/*
 * Shows one paint as a card that is built once and can then be filled again with other paints. The
 * constructor makes the fixed parts, and showPaint() stores the paint's id and full texts and sets
 * the labels and the bar. What depends on the width is derived from those full texts in
 * elideTexts(), which runs after each showPaint() and each resize. Menu choices leave as a signal
 * with the id of the paint shown at that moment.
 */
#include "stock/ui/PaintTile.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/CachedTextLabel.h"
#include "shell/ui/RaisedCard.h"
#include "stock/PaintStockScreenState.h"
#include "stock/PaintTileText.h"
#include "stock/ui/PowderSampleSwatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

// The stock bar: a rounded track filled to the paint's share of three times its minimum.
class StockBar : public QWidget {
public:
    explicit StockBar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("paint-stock-bar"));
        setFixedHeight(6);
    }

    // Repaints only when something differs. The exact comparison of doubles is enough here, as a
    // tiny difference costs no more than one repaint.
    void set(double fraction, bool warns)
    {
        if (fraction == m_fraction && warns == m_warns)
            return;
        m_fraction = fraction;
        m_warns = warns;
        update();
    }
    double fraction() const { return m_fraction; }
    bool warns() const { return m_warns; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::outline);
        painter.drawRoundedRect(rect(), 3, 3);
        // An empty stock shows the bare track.
        if (m_fraction <= 0)
            return;
        painter.setBrush(m_warns ? colors::error : colors::blue);
        // The filled part is a share of the current width, so it follows a resize by itself: 0.25
        // on a bar 200 pixels wide fills 50. Nothing limits the fraction here, and a value above 1
        // would be cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 3, 3);
    }

private:
    double m_fraction = 0.0;
    bool m_warns = false;
};

namespace {

// The value is the plain key sent with optionChosen and used in the action's object name. The
// label is the UTF-8 text the user reads.
struct PaintOptionEntry {
    const char* value;
    const char* label;
};

// The menu "Opcje farby", in its order.
constexpr PaintOptionEntry paintOptionEntries[] = {
    {"order", "Zamów u dostawcy"},    {"delivery", "Dodaj dostawę"}, {"correction", "Korekta lub strata"},
    {"history", "Historia magazynu"}, {"edit", "Edytuj dane"},       {"delete", "Usuń farbę"},
};

// The text broken at word boundaries into at most two lines of the width; what does not fit ends the second line
// with an ellipsis.
QString twoLinesOf(const QString& text, const QFont& font, int width)
{
    // The common short text needs no layout and keeps a single line.
    if (QFontMetrics(font).horizontalAdvance(text) <= width)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // Without a line there is nothing to break, so the text goes back whole. The layout still has
    // to be closed first.
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    // The width decides where the line breaks, so textLength() is meaningful only after this call,
    // which must come before endLayout().
    first.setLineWidth(width);
    layout.endLayout();
    // If "Poliester mat" fits and "Poliester mat gładki" does not, the head is "Poliester mat" and
    // the rest "gładki". Trimming removes the space at the break.
    const QString head = text.left(first.textLength()).trimmed();
    const QString rest = text.mid(first.textLength()).trimmed();
    if (rest.isEmpty())
        return head;
    // The rest is treated as one line, however many words it has. elidedText() leaves it unchanged
    // when it fits.
    return head + QLatin1Char('\n') + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

QLabel* paintTileLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new CachedTextLabel(parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

PaintTile::PaintTile(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("paint-tile"));
    // The grid draws the shadow of every tile from one picture.
    makeCardWithoutShadow(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 10, 14);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    m_swatch = new PowderSampleSwatch(58, 38, this);
    top->addWidget(m_swatch);
    m_ral = paintTileLabel(QStringLiteral("paint-tile-ral"), this);
    m_ral->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 17px;"));
    top->addWidget(m_ral, 1);
    m_options = new QToolButton(this);
    m_options->setObjectName(QStringLiteral("paint-tile-options"));
    m_options->setToolTip(QStringLiteral("Opcje farby"));
    m_options->setIcon(appIcon(QStringLiteral("more-vertical"), colors::primary));
    m_options->setIconSize(QSize(20, 20));
    m_options->setAutoRaise(true);
    m_options->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow Qt adds to a tool button with a menu, as the icon already stands for
    // one.
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_options);
    menu->setObjectName(QStringLiteral("paint-options-menu"));
    for (const PaintOptionEntry& entry : paintOptionEntries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.label));
        const QString value = QString::fromLatin1(entry.value);
        action->setObjectName(QStringLiteral("paint-option-") + value);
        // The id is read when the entry is chosen, not when the menu is built. The one menu
        // therefore stays right after showPaint() has put another paint on the tile.
        connect(action, &QAction::triggered, this, [this, value] { emit optionChosen(m_powderId, value); });
    }
    m_options->setMenu(menu);
    top->addWidget(m_options, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* layerRow = new QHBoxLayout;
    layerRow->setSpacing(6);
    m_layerIcon = new QLabel(this);
    layerRow->addWidget(m_layerIcon);
    m_layer = paintTileLabel(QStringLiteral("paint-tile-layer"), this);
    m_layer->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layerRow->addWidget(m_layer, 1);
    column->addLayout(layerRow);

    m_description = paintTileLabel(QStringLiteral("paint-tile-description"), this);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_description);
    m_supplier = paintTileLabel(QStringLiteral("paint-tile-supplier"), this);
    m_supplier->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_supplier);
    m_price = paintTileLabel(QStringLiteral("paint-tile-price"), this);
    m_price->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_price);
    m_warning = paintTileLabel(QStringLiteral("paint-tile-warning"), this);
    m_warning->setText(lowStockWarningText);
    m_warning->setStyleSheet(QStringLiteral("color: #B32045; font-weight: 700;"));
    // The line keeps its place when hidden, so every tile of the grid is as tall as the others.
    QSizePolicy warningPolicy = m_warning->sizePolicy();
    warningPolicy.setRetainSizeWhenHidden(true);
    m_warning->setSizePolicy(warningPolicy);
    column->addWidget(m_warning);
    column->addStretch(1);
    m_bar = new StockBar(this);
    column->addWidget(m_bar);
    m_amounts = paintTileLabel(QStringLiteral("paint-tile-amounts"), this);
    column->addWidget(m_amounts);
}

// Can be called any number of times. Each call must set every part that depends on the paint, or
// the tile would keep something from the one before. The description and supplier are only stored
// here and reach their labels through elideTexts() at the end.
void PaintTile::showPaint(const Powder& powder, const QString& supplierLabel, bool canViewPrices)
{
    m_powderId = powder.id;
    m_swatch->setSample(powder.sampleImageBase64, powder.ralColor, powder.finish);
    m_ral->setText(powder.ralColor);
    // The icon is drawn again only when the paint changes between primer and other kinds.
    // m_hasIcon forces the first drawing, when m_primerIcon does not yet describe anything shown.
    if (!m_hasIcon || m_primerIcon != powder.isPrimer) {
        m_hasIcon = true;
        m_primerIcon = powder.isPrimer;
        m_layerIcon->setPixmap(iconPixmap(powder.isPrimer ? QStringLiteral("layers") : QStringLiteral("paint-roller"),
                                          colors::secondaryText, 18, devicePixelRatioF()));
    }
    m_layer->setText(paintLayerKindText(powder));
    m_descriptionText = paintDescriptionLine(powder);
    m_supplierText = QStringLiteral("Dostawca: ") + supplierLabel;
    m_price->setVisible(canViewPrices);
    if (canViewPrices)
        m_price->setText(averagePriceLine(powder));
    m_warning->setVisible(isLowStock(powder));
    // Stock equal to the minimum warns as well: 5 kg with a minimum of 5 turns the bar to the
    // error colour, 5.1 kg does not.
    m_bar->set(stockBarFraction(powder), !(powder.quantityKg > powder.minimumKg));
    m_amounts->setText(stockAmountLine(powder));
    elideTexts();
}

void PaintTile::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elideTexts();
}

void PaintTile::elideTexts()
{
    // The description gets two lines and the supplier one, so every tile keeps one height; a text longer than that
    // is cut with an ellipsis and stays whole in the hint.
    const int available = std::max(40, width() - 24);
    // The 24 pixels taken off are the column's side margins, 14 and 10, so a tile 300 wide leaves
    // 276 for text. The lower limit of 40 keeps the width usable while the tile is still very
    // narrow.
    const QFontMetrics metrics = m_description->fontMetrics();
    // Two lines are reserved even for a description that needs one.
    m_description->setFixedHeight(2 * metrics.lineSpacing());
    // Starts from the stored full text, not from the label's. Otherwise words cut at a narrow
    // width would stay lost when the tile grows.
    m_description->setText(twoLinesOf(m_descriptionText, m_description->font(), available));
    m_description->setToolTip(m_descriptionText);
    m_supplier->setText(m_supplier->fontMetrics().elidedText(m_supplierText, Qt::ElideRight, available));
    m_supplier->setToolTip(m_supplierText);
}

// Gives the description and supplier in full, not as cut for the width. The price and the warning
// count only when showPaint() has not hidden them. isHidden() also answers correctly for a tile
// that is not on screen.
QStringList PaintTile::lines() const
{
    QStringList lines{m_ral->text(), m_layer->text(), m_descriptionText, m_supplierText};
    if (!m_price->isHidden())
        lines.append(m_price->text());
    if (!m_warning->isHidden())
        lines.append(m_warning->text());
    lines.append(m_amounts->text());
    return lines;
}

// Comes from the bar itself, so it is the share last set by showPaint(), or 0 before the first
// call.
double PaintTile::barFraction() const { return m_bar->fraction(); }

bool PaintTile::barWarns() const { return m_bar->warns(); }

} // namespace tinctoria
