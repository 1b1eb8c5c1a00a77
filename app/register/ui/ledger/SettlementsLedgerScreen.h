#pragma once
// "Rozrachunki kontrahentów", or in schedule mode "Terminarz płatności": the open receivables and payables of the
// company over the invoice register, with their filters, due states, totals and the two actions of every row.
// Rendered from its SettlementsLedgerState on every change.

#include "register/ledger/SettlementsLedgerState.h"
#include "shell/ui/OverlayPage.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class SteppedCardList;

class SettlementsLedgerScreen : public OverlayPage {
    Q_OBJECT
public:
    static constexpr int wideFrom = 1000;

    // Makes the state over the inputs and starts it.
    SettlementsLedgerScreen(QWidget* window, SettlementsLedgerState::Inputs inputs);
    ~SettlementsLedgerScreen() override;

    SettlementsLedgerState& state() const { return *m_state; }
    bool isWide() const noexcept { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderChoices();
    void renderRows(const LedgerRows& rows);
    void renderTotals(const LedgerRows& rows);
    void placeLayout();

    SettlementsLedgerState* m_state;
    bool m_wide = false;
    QToolButton* m_refresh;
    QLabel* m_denied;
    QWidget* m_content;
    QToolButton* m_filtersToggle;
    QWidget* m_filters;
    QLineEdit* m_search;
    QComboBox* m_direction;
    QComboBox* m_dueState;
    QComboBox* m_counterparty;
    QPushButton* m_showAll;
    QProgressBar* m_progress;
    QLabel* m_error;
    QLabel* m_warning;
    QLabel* m_count;
    QWidget* m_bucketRow;
    QList<QPushButton*> m_bucketButtons;
    QLabel* m_empty;
    QWidget* m_heading;
    SteppedCardList* m_tableRows;
    SteppedCardList* m_cards;
    QVBoxLayout* m_totals;
    QList<QLabel*> m_totalLabels;
    qsizetype m_shownCount = 0;
    QList<LedgerCounterparty> m_choices;
};

} // namespace tinctoria
