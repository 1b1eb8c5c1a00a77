/*
 * Draws each document of the register as a card and turns clicks on it into signals. The card
 * holds no widgets: the menu button, the chips and the command buttons are only painted. paint()
 * and editorEvent() therefore take their rectangles from the same helpers, actionsRect() and
 * buttonRects(), and a change made in one place only would separate what is seen from what reacts.
 * The delegate changes nothing itself; it emits the index with a key or position and leaves the
 * work to the receiver.
 */
#include "register/ui/InvoiceCardDelegate.h"

#include "invoices/model/InvoiceKindLabel.h"
#include "register/InvoiceDeadline.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/InvoiceRegisterState.h"
#include "register/KsefLabels.h"
#include "register/PaymentLabels.h"
#include "register/ui/RegisterPainting.h"
#include "shell/BrandColors.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

namespace paint = registerPainting;

constexpr int gap = 4;      // above and below each card
constexpr int padding = 14; // inside the card
constexpr int lineHeight = 20;
constexpr int titleHeight = 32;
constexpr int chipHeight = 28;
constexpr int buttonHeight = 36;
constexpr int buttonRowGap = 6;
constexpr int actionsWidth = 104;

// The gap belongs to the item but not to the card, so neighbouring cards stand 8 pixels apart.
QRect cardRect(const QRect& itemRect) { return itemRect.adjusted(0, gap, 0, -gap); }

QRect inner(const QRect& itemRect) { return cardRect(itemRect).adjusted(padding, padding, -padding, -padding); }

// Title, a space of 6, five text lines and a space of 8. For an item starting at 0 the inner box
// starts at 18, so the chips start at 18 + 32 + 6 + 100 + 8 = 164 and the buttons at 164 + 28 + 10
// = 202.
int chipsTop(const QRect& itemRect) { return inner(itemRect).top() + titleHeight + 6 + 5 * lineHeight + 8; }

int buttonsTop(const QRect& itemRect) { return chipsTop(itemRect) + chipHeight + 10; }

QString cardTitle(const Invoice& document)
{
    // A document without a number is titled as a draft with its kind, so the title is not left
    // blank.
    if (document.number.isEmpty())
        return QStringLiteral("Szkic · ") + invoiceKindLabel(document.kind);
    return document.number;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

InvoiceCardDelegate::InvoiceCardDelegate(const InvoiceRegisterState& state, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_state(state)
{
}

QRect InvoiceCardDelegate::actionsRect(const QRect& itemRect)
{
    const QRect box = inner(itemRect);
    // QRect::right() is the last pixel inside, hence the + 1. With the box spanning 14 to 313, the
    // button starts at 210 and ends at 313, flush with the box.
    return QRect(box.right() - actionsWidth + 1, box.top(), actionsWidth, titleHeight);
}

// Returns one rectangle per button, in the same order, so callers can use one index for both
// lists.
QList<QRect> InvoiceCardDelegate::buttonRects(const QRect& itemRect, const QList<InvoiceCardButton>& buttons)
{
    QList<QRect> rects;
    const QRect box = inner(itemRect);
    int x = box.left();
    int top = buttonsTop(itemRect);
    for (const InvoiceCardButton& button : buttons) {
        // The width depends on the caption and on whether there is an icon, so the buttons have to
        // be measured again for each card.
        const int width = paint::buttonWidth(button.caption, !button.iconKey.isEmpty());
        // A button that would leave the card starts the second row.
        if (x > box.left() && x + width - 1 > box.right()) {
            // In a box from 0 to 299, a button of 150 pixels is followed by x = 158; another of
            // 150 would end at 307, so it moves to x = 0 and 42 pixels down. The first button of a
            // row never wraps, even when it is wider than the card.
            x = box.left();
            top += buttonHeight + buttonRowGap;
        }
        rects.append(QRect(x, top, width, buttonHeight));
        x += width + 8;
    }
    return rects;
}

QSize InvoiceCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height is fixed and does not depend on the content, so cardHeight has to leave room for
    // wrapped buttons. A second row ends 280 pixels below the item's top, before padding and gap.
    return {option.rect.width(), cardHeight};
}

void InvoiceCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const paint::RowToPaint row = paint::rowToPaint(painter, index, m_state.selectedId());
    // Leaves before save(), so that save() and restore() stay paired.
    if (!row.document)
        return;
    const Invoice& document = *row.document;
    const RegisterRowFacts& facts = *row.facts;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    // The half-pixel inset puts the one-pixel border on whole pixels, which keeps it crisp with
    // antialiasing.
    outline.addRoundedRect(QRectF(cardRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(outline, row.selected ? QColor(0xE8, 0xF0, 0xFE) : QColor(Qt::white));
    painter->setPen(row.selected ? colors::blue : colors::outline);
    painter->drawPath(outline);

    const QRect box = inner(option.rect);
    const QRect actions = actionsRect(option.rect);
    const bool idle = !m_state.acting() && !m_state.loading();
    paint::drawMenuButton(painter, actions, QStringLiteral("Więcej"), idle, row.ratio);
    paint::drawLine(painter, QRect(box.left(), box.top(), actions.left() - box.left() - 8, titleHeight),
                    cardTitle(document), paint::font(16, QFont::Bold), colors::primary);

    int y = box.top() + titleHeight + 6;
    // Draws one line and moves y down. The five calls below must match the 5 * lineHeight in
    // chipsTop(); a further line would run into the chips.
    const auto line = [&](const QString& text, const QFont& font, const QColor& color) {
        paint::drawLine(painter, QRect(box.left(), y, box.width(), lineHeight), text, font, color);
        y += lineHeight;
    };
    line(facts.buyerName, paint::font(14, QFont::DemiBold), colors::primary);
    line(QStringLiteral("Brutto: ") + InvoiceRegisterListModel::amountText(facts, facts.amounts.gross)
             + QStringLiteral(" · do zapłaty: ") + InvoiceRegisterListModel::amountText(facts, facts.amounts.toPay),
         paint::font(14), colors::primary);
    line(QStringLiteral("Termin: ") + shownDate(document.dueDate), paint::font(14), colors::secondaryText);
    line(invoiceDeadlineText(facts.deadline), paint::font(13, QFont::DemiBold), deadlineColor(facts.deadline.state));
    line(QStringLiteral("Sposób płatności: ") + document.method, paint::font(13), colors::secondaryText);

    const QColor paymentColor = paymentBadgeColor(facts.paymentKind);
    // A converted document changes only the chip's text; icon and colour still follow the payment
    // kind.
    const QString paymentText = isConverted(document) ? QStringLiteral("Przekształcona") : facts.paymentLabel;
    const int chipTop = chipsTop(option.rect);
    const int paymentWidth =
        paint::drawChip(painter, QPoint(box.left(), chipTop), chipHeight, box.width() / 2, facts.paymentKind,
                        paymentText, paymentColor, withOpacity(paymentColor, 0.06), row.ratio);
    // The second chip starts 8 pixels after the width that the first one really took and may use
    // the rest of the box. With the box from 14 to 313 and a first chip of 120, it starts at 142
    // and has 172 pixels.
    const int ksefLeft = box.left() + paymentWidth + 8;
    paint::drawChip(painter, QPoint(ksefLeft, chipTop), chipHeight, box.right() - ksefLeft + 1,
                    ksefBadgeIcon(facts.ksefText), QStringLiteral("KSeF · ") + facts.ksefText, colors::secondaryText,
                    QColor(0xF4, 0xF6, 0xF8), row.ratio);

    const QList<InvoiceCardButton> buttons = invoiceCardButtons(m_state, document);
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const InvoiceCardButton& button = buttons.at(i);
        paint::drawButton(painter, rects.at(i), button.caption, false, button.enabled, button.iconKey, row.ratio);
    }
    painter->restore();
}

bool InvoiceCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Only the release of a button is handled here, so a click acts once; everything else goes to
    // the base class.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const InvoiceRegisterListModel* listModel = InvoiceRegisterListModel::of(index);
    // The index must belong directly to the model the view passes in, because its row is used
    // below to look up the document.
    if (!listModel || listModel != model)
        return false;
    const QPoint point = mouse->position().toPoint();
    // A click in the gap between two cards belongs to neither of them.
    if (!cardRect(option.rect).contains(point))
        return false;
    if (actionsRect(option.rect).contains(point)) {
        // While the register is busy the menu stays shut, but the click still counts as handled
        // and does not fall through to cardTapped.
        if (!m_state.acting() && !m_state.loading())
            emit actionsRequested(index, mouse->globalPosition().toPoint());
        return true;
    }
    const Invoice& document = listModel->document(index.row());
    const QList<InvoiceCardButton> buttons = invoiceCardButtons(m_state, document);
    const QList<QRect> rects = buttonRects(option.rect, buttons);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (rects.at(i).contains(point)) {
            // A disabled button swallows the click in the same way, so pressing it does not act as
            // a tap on the card.
            if (buttons.at(i).enabled)
                emit commandRequested(index, buttons.at(i).key);
            return true;
        }
    }
    // Reached only when neither the menu nor a command button was hit.
    emit cardTapped(index);
    return true;
}

} // namespace tinctoria
