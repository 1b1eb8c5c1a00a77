#pragma once
// One paint card of the "Farby" page: its sample, RAL colour, layer, category, name and finish, supplier, average
// price (with the prices right), a low-stock warning and the stock bar with the amounts, and the menu "Opcje farby".
// Tiles are reused as the list scrolls: showPaint() fills one with another paint.

#include "records/Powder.h"

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

namespace tinctoria {

class PowderSampleSwatch;
class StockBar;

class PaintTile : public QFrame {
    Q_OBJECT
public:
    static constexpr int wideWidth = 330;

    explicit PaintTile(QWidget* parent = nullptr);

    void showPaint(const Powder& powder, const QString& supplierLabel, bool canViewPrices);
    const QString& powderId() const noexcept { return m_powderId; }
    QToolButton* optionsButton() const { return m_options; }
    // The texts shown, top to bottom, for tests and the gallery's checks.
    QStringList lines() const;
    // The stock bar: its fill (0 to 1) and whether it is drawn in the warning colour.
    double barFraction() const;
    bool barWarns() const;

signals:
    // "order", "delivery", "correction", "history", "edit" or "delete".
    void optionChosen(const QString& powderId, const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideTexts();

    QString m_powderId;
    PowderSampleSwatch* m_swatch;
    QLabel* m_ral;
    QToolButton* m_options;
    QLabel* m_layerIcon;
    QLabel* m_layer;
    QLabel* m_description;
    QLabel* m_supplier;
    QLabel* m_price;
    QLabel* m_warning;
    StockBar* m_bar;
    QLabel* m_amounts;
    QString m_descriptionText;
    QString m_supplierText;
    bool m_primerIcon = false;
    bool m_hasIcon = false;
};

} // namespace tinctoria
