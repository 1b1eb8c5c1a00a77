#pragma once

#include "base/Instant.h"
#include "invoices/model/Invoice.h"

#include <QFrame>
#include <QList>

class QLabel;
class QToolButton;

namespace tinctoria {

// "Pilnuj płatności": what is overdue among the documents given, and, unfolded, what falls due within 7 days, what
// remains of partly paid documents and what was overpaid, in the list currency. Folded at first.
class ReceivablesPanel : public QFrame {
    Q_OBJECT
public:
    ReceivablesPanel(const QList<const Invoice*>& documents, const QString& currency, const Instant& now,
                     QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    QToolButton* m_header;
    QWidget* m_content;
};

} // namespace tinctoria
