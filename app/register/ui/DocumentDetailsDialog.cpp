/*
 * Lays out one document's details as a column of widgets and can lead on to the send panel.
 * documentDetailsItems() decides which items appear, in what order and with what text; the
 * constructor only turns each kind into a widget. The dialog is a snapshot: it does not listen to
 * the register, so later changes show only when it is opened again. The send button merely sets a
 * flag and closes the dialog, and showDocumentDetails() opens the panel afterwards.
 */
#include "register/ui/DocumentDetailsDialog.h"

#include "invoices/ui/editor/EditorWidgets.h"
#include "register/DocumentDetails.h"
#include "register/InvoiceAmounts.h"
#include "register/InvoiceDeadline.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/InvoiceTableDelegate.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Shared by the text, heading and deadline items. The item's name becomes the object name, and the
// text can be selected with the mouse for copying.
QLabel* detailsLabel(const DocumentDetailsItem& item, QWidget* parent)
{
    auto* label = new QLabel(item.text, parent);
    label->setObjectName(item.name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// One document line: name and subtitle stacked on the left, the trailing text on the right. The
// parts are named after the item, so an item "x" gives "x-name", "x-subtitle" and "x-gross".
QWidget* detailsLineTile(const DocumentDetailsItem& item, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    tile->setObjectName(item.name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(item.text, tile);
    title->setObjectName(item.name + QStringLiteral("-name"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = new QLabel(item.subtitle, tile);
    subtitle->setObjectName(item.name + QStringLiteral("-subtitle"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all spare width, so long names wrap there and the trailing
    // label keeps to its own size at the right edge.
    row->addLayout(texts, 1);
    auto* trailing = new QLabel(item.trailing, tile);
    trailing->setObjectName(item.name + QStringLiteral("-gross"));
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    return tile;
}

} // namespace

// The document and the history are read only while the widgets are built and are not kept. The
// dialog retains nothing but m_sendPanelChosen.
DocumentDetailsDialog::DocumentDetailsDialog(InvoiceRegisterState& state, Invoice document, const QList<Json>& history,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("document-details"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, documentDetailsTitle(document), 600);
    frame->setTitleIcon(new ModuleIcon(InvoiceTableDelegate::documentIconKey(document.kind, document.state), 32));
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    // Used only for the colours of the deadline badge; its text comes with the item. Both are
    // worked out from today's date.
    const InvoiceDeadline deadline = invoiceDeadline(document, invoiceAmounts(document), InvoiceRegisterState::today());
    for (const DocumentDetailsItem& item : documentDetailsItems(
             document, history, state.ksefStatuses(), state.statusesUnavailable(), InvoiceRegisterState::today())) {
        switch (item.kind) {
        case DocumentDetailsItem::Kind::text:
            column->addWidget(detailsLabel(item, body));
            break;
        case DocumentDetailsItem::Kind::divider:
            column->addWidget(editorDivider(body));
            break;
        case DocumentDetailsItem::Kind::heading: {
            QLabel* heading = detailsLabel(item, body);
            // The text role and the bold weight are all that sets a heading apart from a plain
            // text item.
            heading->setProperty("textRole", QStringLiteral("title"));
            heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
            column->addWidget(heading);
            break;
        }
        case DocumentDetailsItem::Kind::deadline: {
            QLabel* badge = detailsLabel(item, body);
            const QColor color = deadlineColor(deadline.state);
            const QColor fill = deadlineBackground(deadline.state);
            // name() gives "#rrggbb" without opacity, which suits the text colour. The background
            // may be translucent, so its channels are written one by one: QColor(200, 0, 0, 51)
            // becomes rgba(200, 0, 0, 0.2).
            badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); "
                                                "border-radius: 8px; padding: 4px 8px; font-weight: 600; }")
                                     .arg(color.name())
                                     .arg(fill.red())
                                     .arg(fill.green())
                                     .arg(fill.blue())
                                     .arg(fill.alphaF()));
            // Aligned left so that the coloured background does not stretch across the whole
            // column.
            column->addWidget(badge, 0, Qt::AlignLeft);
            break;
        }
        case DocumentDetailsItem::Kind::line:
            column->addWidget(detailsLineTile(item, body));
            break;
        case DocumentDetailsItem::Kind::ksefButton: {
            auto* open = new QPushButton(item.text, body);
            open->setObjectName(item.name);
            open->setProperty("variant", QStringLiteral("text"));
            connect(open, &QPushButton::clicked, this, [this] {
                // Set before accept(), since the flag is read when the dialog finishes. Every
                // other way of closing leaves it false.
                m_sendPanelChosen = true;
                accept();
            });
            column->addWidget(open, 0, Qt::AlignLeft);
            break;
        }
        }
    }
    frame->addClose(QStringLiteral("details-close"));
}

// The document and the history are taken by value because the coroutine goes on after its caller
// has returned; references could dangle by then.
QCoro::Task<void> showDocumentDetails(QWidget* parent, InvoiceRegisterState& state, Invoice document,
                                      QList<Json> history)
{
    QPointer<InvoiceRegisterState> register_ = &state;
    QCoro::Task<bool> showing =
        dialogResult<bool>(QPointer<DocumentDetailsDialog>(new DocumentDetailsDialog(state, document, history, parent)),
                           [](DocumentDetailsDialog& dialog) { return dialog.sendPanelChosen(); });
    const bool sendPanel = co_await std::move(showing);
    // The panel opens only after the dialog has closed, and only if the register still exists
    // after the wait. The document can be moved now because the dialog was given its own copy.
    if (sendPanel && register_) {
        QCoro::Task<void> opening = register_->openSendPanel(std::move(document));
        co_await std::move(opening);
    }
}

} // namespace tinctoria
