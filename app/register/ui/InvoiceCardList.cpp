/*
 * Shows the register's documents as drawn cards and turns the delegate's three signals into
 * actions on the shared register state. The delegate names a card by its model index, and each
 * handler looks that row up in the list model to get the document to select, open, give a menu or
 * run a command on.
 */
#include "register/ui/InvoiceCardList.h"

#include "base/StartDetached.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/DocumentActionsMenu.h"
#include "register/ui/InvoiceCardDelegate.h"

namespace tinctoria {

InvoiceCardList::InvoiceCardList(InvoiceRegisterState& state, InvoiceRegisterListModel* model, QWidget* parent)
    : QListView(parent)
    , m_state(state)
    , m_model(model)
    , m_delegate(new InvoiceCardDelegate(state, this))
{
    setObjectName(QStringLiteral("invoice-cards"));
    setModel(model);
    setItemDelegate(m_delegate);
    // Every card is as tall as the first: the list then never measures ten thousand of them.
    setUniformItemSizes(true);
    // The view keeps no selection of its own: the selected document lives in the register state,
    // set by the tap handler below.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    connect(m_delegate, &InvoiceCardDelegate::cardTapped, this, [this](const QModelIndex& index) {
        // The details of a document open from its card with the document's own actions.
        m_state.select(m_model->document(index.row()).id);
        startDetached(m_state.runCommand(QStringLiteral("view"), m_model->document(index.row())), this);
    });
    connect(m_delegate, &InvoiceCardDelegate::actionsRequested, this,
            [this](const QModelIndex& index, const QPoint& globalPosition) {
                popUpDocumentActions(m_state, m_model->document(index.row()), this, globalPosition);
            });
    connect(m_delegate, &InvoiceCardDelegate::commandRequested, this,
            [this](const QModelIndex& index, const QString& key) {
                // The key arrives from the delegate unchanged, so a new card button needs no
                // handler here, only a key that runCommand() knows.
                startDetached(m_state.runCommand(key, m_model->document(index.row())), this);
            });
}

} // namespace tinctoria
