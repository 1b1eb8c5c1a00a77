#pragma once

#include "base/Instant.h"
#include "invoices/model/Invoice.h"

#include <QFrame>
#include <QList>

class QLabel;

namespace tinctoria {

class CollapsibleGroup;

// "Pilnuj płatności": what is overdue among the documents given, and, unfolded, what falls due within 7 days, what
// remains of partly paid documents and what was overpaid, in the list currency. Folded at first.
class ReceivablesPanel : public QFrame {
    Q_OBJECT
public:
    ReceivablesPanel(const QList<const Invoice*>& documents, const QString& currency, const Instant& now,
                     QWidget* parent = nullptr);

    CollapsibleGroup* section() const { return m_section; }

private:
    CollapsibleGroup* m_section;
};

} // namespace tinctoria
