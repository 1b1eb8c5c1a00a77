#pragma once
// "Dopasuj płatności zakupów" while it is open: the operations of the bank file, which of them were confirmed here
// and which confirmation runs, and what each item shows, recomputed against the stores at every redraw.

#include "purchases/PurchaseBankCsv.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace tinctoria {

class PurchasesState;

// One item of the dialog.
struct PurchaseBankItem {
    PurchaseBankOperation operation;
    QString entryId;
    QList<PurchaseInvoiceMeta> candidates;
    bool saved = false;
    // "2025-03-12 · -250.00 PLN"
    QString title;
    // The invoice number and tax number, a line break, then what became of the match.
    QString subtitle;
    // "Potwierdź zapis" is shown, and may be pressed.
    bool confirmShown = false;
    bool confirmEnabled = false;
};

class PurchaseBankDialogState : public QObject {
    Q_OBJECT
public:
    PurchaseBankDialogState(PurchasesState& screen, QList<PurchaseBankOperation> operations, QObject* parent = nullptr);

    const QList<PurchaseBankOperation>& operations() const noexcept { return m_operations; }
    const QSet<QString>& confirmed() const noexcept { return m_confirmed; }
    const QSet<QString>& inProgress() const noexcept { return m_inProgress; }
    // "Zamknij" may close the dialog.
    bool canClose() const { return m_inProgress.isEmpty(); }

    QList<PurchaseBankItem> items() const;
    // "Potwierdź zapis" of the item at the position.
    QCoro::Task<void> confirm(qsizetype position);

    void setInProgress(const QString& id, bool running);
    void setConfirmed(const QString& id);
    void rebuild() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<PurchasesState> m_screen;
    QList<PurchaseBankOperation> m_operations;
    QSet<QString> m_confirmed;
    QSet<QString> m_inProgress;
};

} // namespace tinctoria
