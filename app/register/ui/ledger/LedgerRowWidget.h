#pragma once
// One row of the settlements ledger as the wide table's line or the narrow list's card, filled again whenever the
// list changes.

#include "register/ledger/SettlementsLedgerState.h"

#include <QFrame>

class QAbstractButton;
class QLabel;
class QToolButton;
class QPushButton;

namespace tinctoria {

class ModuleIcon;

// The column widths of the wide table, shared by its heading and its lines.
struct LedgerColumns {
    static constexpr int document = 250;
    static constexpr int kind = 150;
    static constexpr int due = 190;
    static constexpr int amount = 130;
    static constexpr int actions = 96;
};

// The table's heading line.
QWidget* ledgerTableHeading(QWidget* parent);
// The status chip's text and colours for the row's standing.
void styleLedgerChip(QLabel* chip, const SettlementDueState& due);

class LedgerRowWidget : public QFrame {
    Q_OBJECT
public:
    LedgerRowWidget(bool wide, QWidget* parent = nullptr);

    void setRow(const LedgerRow& row, bool busy, bool selected, bool alternate);
    const LedgerRow& row() const noexcept { return m_row; }

Q_SIGNALS:
    void openRequested(const SettlementEntry& row);
    void settleRequested(const SettlementEntry& row);
    void selectRequested(const SettlementEntry& row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_wide;
    LedgerRow m_row;
    ModuleIcon* m_icon = nullptr;
    QLabel* m_number;
    QLabel* m_party;
    QLabel* m_kind;
    QLabel* m_dueDate;
    QLabel* m_chip;
    QLabel* m_gross = nullptr;
    QLabel* m_settled = nullptr;
    QLabel* m_remaining;
    QLabel* m_note = nullptr;
    QAbstractButton* m_open;
    QAbstractButton* m_settle;
};

} // namespace tinctoria
