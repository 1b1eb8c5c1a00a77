#pragma once
// The selector of the production centre's nine areas, laid out by the width it is given: a row of chips that wraps
// from 680 px, a drop-down "Obszar pracy" below.

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class ProductionAreaSelector : public QWidget {
    Q_OBJECT
public:
    explicit ProductionAreaSelector(int area, QWidget* parent = nullptr);

    void setArea(int area);
    int area() const noexcept { return m_area; }
    bool showsChips() const noexcept { return m_chipsShown; }
    QComboBox* dropDown() const { return m_dropDown; }

signals:
    void areaChosen(int area);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    int m_area;
    bool m_chipsShown = true;
    QWidget* m_chips;
    QList<QPushButton*> m_chipButtons;
    QWidget* m_dropDownBox;
    QComboBox* m_dropDown;
};

} // namespace tinctoria
