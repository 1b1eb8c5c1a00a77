#pragma once

#include <QListView>

namespace tinctoria {

class InvoiceCardDelegate;
class InvoiceRegisterListModel;
class InvoiceRegisterState;

// The narrow list of the visible documents as cards, one under another. Tapping a card selects its document;
// its "Więcej" opens the document's menu and its buttons run their commands.
class InvoiceCardList : public QListView {
    Q_OBJECT
public:
    InvoiceCardList(InvoiceRegisterState& state, InvoiceRegisterListModel* model, QWidget* parent = nullptr);

    InvoiceCardDelegate* cardDelegate() const { return m_delegate; }

private:
    InvoiceRegisterState& m_state;
    InvoiceRegisterListModel* m_model;
    InvoiceCardDelegate* m_delegate;
};

} // namespace tinctoria
