#pragma once
// The controls of the "Farby" page above its tiles: the search field, the category chips, the tabs, the filter
// button with "Wyczyść" and the filter panel. They change the page's view state and say so; the page renders.

#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QList>

#include <QWidget>
#include <functional>
#include <utility>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

struct PaintStockScreenState;
class RangeFilterField;

class PaintStockFilters : public QWidget {
    Q_OBJECT
public:
    PaintStockFilters(PaintStockScreenState& state, QWidget* parent = nullptr);

    // Brings every control in line with the state and the store's lists; `shown` is the number of listed paints.
    void render(const QList<Powder>& powders, const QList<PaintSupplier>& suppliers, bool canViewPrices,
                qsizetype shown);

signals:
    void stateChanged();

private:
    void addChip(QWidget* row, const QString& objectName, std::function<void()> onClick, QList<QPushButton*>& into);
    // Refills the combo only when its entries changed, and selects `value` without reporting a choice.
    static void syncCombo(QComboBox* combo, QList<std::pair<QString, QString>>& shown,
                          const QList<std::pair<QString, QString>>& entries, const QString& value);

    PaintStockScreenState& m_state;
    QLineEdit* m_search;
    QList<QPushButton*> m_categoryChips; // "all", then the categories in their order
    QList<QPushButton*> m_tabChips;      // all, topcoat, primer, low
    QPushButton* m_toggle;
    QPushButton* m_clear;
    QFrame* m_panel;
    QComboBox* m_finish;
    QComboBox* m_supplier;
    RangeFilterField* m_quantityFrom;
    RangeFilterField* m_quantityTo;
    RangeFilterField* m_priceFrom;
    RangeFilterField* m_priceTo;
    QLabel* m_results;
    QList<std::pair<QString, QString>> m_finishEntries;
    QList<std::pair<QString, QString>> m_supplierEntries;
};

} // namespace tinctoria
