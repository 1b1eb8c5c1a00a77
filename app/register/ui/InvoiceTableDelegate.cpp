/*
 * Paints each cell of the register's table by hand, without calling the base delegate. For every
 * cell, paint fetches the row's document and facts, fills the background, takes the text from the
 * model's cellText and then picks a layout by column. The helpers place one or two lines centred
 * in a box, and each column chooses its own fonts and colours. The KSeF font, text box and line
 * breaking are static functions, so the same measurements can be had without painting.
 */
#include "register/ui/InvoiceTableDelegate.h"

#include "invoices/model/InvoiceKindLabel.h"
#include "register/InvoiceDeadline.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/InvoiceRegisterState.h"
#include "register/KsefLabels.h"
#include "register/PaymentLabels.h"
#include "register/ui/RegisterPainting.h"
#include "shell/BrandColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tinctoria {

namespace {

namespace paint = registerPainting;
using Column = InvoiceRegisterListModel::Column;

constexpr int cellPadding = 8;
constexpr int ksefIcon = 18;
constexpr int ksefIconGap = 4;

// Up to two lines of the text at the box's width, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        // A text that fits on one line has no second line to create, so the list ends up with one
        // entry.
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, because setting it is what
        // decides where the line breaks.
        line.setLineWidth(width);
        if (i == 1) {
            // The second line takes all the remaining text, not just what the layout would put
            // there. A text that needs three lines or more therefore ends in an ellipsis instead
            // of being cut without a sign.
            lines.append(metrics.elidedText(text.mid(start), Qt::ElideRight, width));
            break;
        }
        // Trimming drops the blank at the break, and start then points at the first character not
        // yet shown.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

void drawTwoLines(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& color)
{
    const QFontMetrics metrics(font);
    const QStringList lines = twoLines(text, font, box.width());
    const int height = metrics.height() * int(lines.size());
    // Centred by the number of lines in use. In a row 54 px high with lines of 17 px, two lines
    // start 10 px down and a single one 18 px down.
    int y = box.top() + (box.height() - height) / 2;
    painter->setFont(font);
    painter->setPen(color);
    for (const QString& line : lines) {
        painter->drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

// A text over a smaller one, both on one line.
void drawPair(QPainter* painter, const QRect& box, const QString& top, const QFont& topFont, const QColor& topColor,
              const QString& bottom, const QFont& bottomFont, const QColor& bottomColor)
{
    const int topHeight = QFontMetrics(topFont).height();
    const int bottomHeight = QFontMetrics(bottomFont).height();
    // The two heights are centred as one block, so the texts touch and stay together whatever the
    // height of the box.
    const int y = box.top() + (box.height() - topHeight - bottomHeight) / 2;
    paint::drawLine(painter, QRect(box.left(), y, box.width(), topHeight), top, topFont, topColor);
    paint::drawLine(painter, QRect(box.left(), y + topHeight, box.width(), bottomHeight), bottom, bottomFont,
                    bottomColor);
}

} // namespace

InvoiceTableDelegate::InvoiceTableDelegate(const InvoiceRegisterState& state, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_state(state)
{
}

// The kind is tested before the state, so a draft proforma gets "proforma" and not "draft". The
// state matters only for kinds other than the four named ones.
QString InvoiceTableDelegate::documentIconKey(const QString& kind, const QString& state)
{
    if (kind == u"proforma")
        return QStringLiteral("proforma");
    if (kind == u"advance")
        return QStringLiteral("advance");
    if (kind == u"correction")
        return QStringLiteral("correction");
    if (kind == u"final")
        return QStringLiteral("check");
    return state == u"draft" ? QStringLiteral("draft") : QStringLiteral("invoice");
}

QFont InvoiceTableDelegate::ksefFont() { return registerPainting::font(12); }

QRect InvoiceTableDelegate::ksefTextBox(const QRect& cell)
{
    // The text starts 8 + 18 + 4 = 30 px from the cell's left edge and stops 8 px before the right
    // one, so a cell of 120 px leaves 82 for it.
    return cell.adjusted(cellPadding + ksefIcon + ksefIconGap, 0, -cellPadding, 0);
}

QStringList InvoiceTableDelegate::ksefLines(const QString& text, int width)
{
    return twoLines(text, ksefFont(), width);
}

void InvoiceTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a document nothing is painted, not even the background. The facts are read only
    // after this check and are taken to be present whenever the document is.
    const paint::RowToPaint row = paint::rowToPaint(painter, index, m_state.selectedId());
    if (!row.document)
        return;
    const Invoice& document = *row.document;
    const RegisterRowFacts& facts = *row.facts;
    // Pen, font and render hints change below. No branch of the switch returns, so the restore at
    // the end is always reached and the next cell starts with a clean painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fills the whole cell and not the padded box, as otherwise gaps would show between the
    // columns of a coloured row.
    painter->fillRect(option.rect, row.selected ? QColor(0xDC, 0xE9, 0xFC)
                                                : (index.row() % 2 ? QColor(0xF7, 0xF8, 0xFA) : QColor(Qt::white)));
    const QRect box = option.rect.adjusted(cellPadding, 0, -cellPadding, 0);
    const auto column = Column(index.column());
    const QString text = InvoiceRegisterListModel::cellText(document, facts, column);
    switch (column) {
    case Column::numberColumn: {
        const int icon = 24;
        painter->drawPixmap(QRect(box.left(), box.center().y() - icon / 2, icon, icon),
                            paint::moduleIcon(documentIconKey(document.kind, document.state), icon, row.ratio));
        drawPair(painter, box.adjusted(icon + 8, 0, 0, 0), text, paint::font(14, QFont::Bold), colors::primary,
                 invoiceKindLabel(document.kind), paint::font(12), colors::secondaryText);
        break;
    }
    case Column::buyerColumn:
        drawTwoLines(painter, box, text, paint::font(14), colors::primary);
        break;
    case Column::issuedColumn:
        paint::drawLine(painter, box, text, paint::font(14), colors::primary);
        break;
    case Column::dueColumn: {
        const QColor color = deadlineColor(facts.deadline.state);
        // Reaches 4 px into the left padding and keeps 6 px free above and below, which makes it
        // 42 px high in a row of 54. The text inside begins 10 px from the cell's edge.
        const QRect badge = box.adjusted(-4, 6, 0, -6);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(badge), 8, 8);
        painter->fillPath(outline, deadlineBackground(facts.deadline.state));
        drawPair(painter, badge.adjusted(6, 0, -4, 0), text, paint::font(12, QFont::DemiBold), color,
                 deadlineShortText(facts.deadline), paint::font(11, QFont::DemiBold), color);
        break;
    }
    case Column::netColumn:
    case Column::grossColumn:
    case Column::toPayColumn: {
        const qint64 amount = column == Column::netColumn     ? facts.amounts.net
                              : column == Column::grossColumn ? facts.amounts.gross
                                                              : facts.amounts.toPay;
        // Compares values, not columns, so the amount to pay is always bold and others join it
        // when equal. With net 1000 and gross 1230 unpaid, gross and to pay are both bold; once
        // 500 is paid, only the 730 to pay is.
        const bool bold = amount == facts.amounts.toPay;
        paint::drawLine(painter, box, text, paint::font(14, bold ? QFont::Bold : QFont::Normal), colors::primary,
                        Qt::AlignRight);
        break;
    }
    case Column::paymentColumn:
        drawPair(painter, box, text, paint::font(14, QFont::DemiBold), paymentBadgeColor(facts.paymentKind),
                 document.method, paint::font(12), colors::secondaryText);
        break;
    case Column::ksefColumn: {
        // The icon is chosen from the displayed text, so a change in the wording of the KSeF
        // states also affects which icon appears.
        painter->drawPixmap(QRect(box.left(), box.center().y() - ksefIcon / 2, ksefIcon, ksefIcon),
                            paint::moduleIcon(ksefBadgeIcon(text), ksefIcon, row.ratio));
        // Takes the full cell, because ksefTextBox adds the padding itself. Passing the padded box
        // would indent the text twice.
        drawTwoLines(painter, ksefTextBox(option.rect), text, ksefFont(), colors::primary);
        break;
    }
    }
    painter->restore();
}

} // namespace tinctoria
