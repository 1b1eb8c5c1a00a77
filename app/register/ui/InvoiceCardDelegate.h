#pragma once

#include "register/InvoiceCardButtons.h"

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace tinctoria {

class InvoiceRegisterState;

// A document of the narrow list as a card, drawn rather than built, so a list of thousands costs only the cards in
// view: the number (or "Szkic · <kind>") with "Więcej", the buyer, gross and to pay, the due date and how it stands,
// the payment method, the payment and KSeF chips, and the card's buttons. Clicks on "Więcej" and on the buttons are
// reported; a click elsewhere taps the card.
class InvoiceCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room for two rows of buttons, which a narrow card needs for an open proforma.
    static constexpr int cardHeight = 298;

    InvoiceCardDelegate(const InvoiceRegisterState& state, QObject* parent = nullptr);

    // Where "Więcej" lies on a card drawn in the item's rectangle.
    static QRect actionsRect(const QRect& itemRect);
    // Where each of the card's buttons lies, in the order given.
    static QList<QRect> buttonRects(const QRect& itemRect, const QList<InvoiceCardButton>& buttons);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void cardTapped(const QModelIndex& index);
    void actionsRequested(const QModelIndex& index, const QPoint& globalPosition);
    void commandRequested(const QModelIndex& index, const QString& key);

private:
    const InvoiceRegisterState& m_state;
};

} // namespace tinctoria
