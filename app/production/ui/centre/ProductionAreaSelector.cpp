/*
 * Offers the same choice of area through two controls, chips and a drop-down, and lets the width
 * decide which is visible. A pick in either one goes through setArea(), which brings both into
 * step, and is then announced by areaChosen(). A call to setArea() from outside emits nothing, so
 * an owner can write its state back here without starting a loop.
 */
#include "production/ui/centre/ProductionAreaSelector.h"

#include "production/centre/ProductionAreas.h"
#include "production/ui/CentreParts.h"
#include "shell/ui/FormField.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tinctoria {

ProductionAreaSelector::ProductionAreaSelector(int area, QWidget* parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("production-area-selector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("production-area-chips"));
    auto* wrap = new WrapLayout(8, 8, m_chips);
    for (const ProductionArea& entry : productionAreas()) {
        QPushButton* chip =
            centreChip(entry.label, QStringLiteral("production-chip-") + QString::number(entry.value), m_chips);
        chip->setChecked(entry.value == m_area);
        // The value is captured by copy, as each button needs its own. setArea() runs first so
        // that a click on the chip already chosen leaves it checked.
        connect(chip, &QPushButton::clicked, this, [this, value = entry.value] {
            setArea(value);
            emit areaChosen(value);
        });
        wrap->addWidget(chip);
        m_chipButtons.append(chip);
    }
    column->addWidget(m_chips);

    m_dropDownBox = new QWidget(this);
    auto* dropColumn = new QVBoxLayout(m_dropDownBox);
    dropColumn->setContentsMargins(0, 0, 0, 0);
    dropColumn->setSpacing(4);
    dropColumn->addWidget(fieldCaption(QStringLiteral("Obszar pracy"), m_dropDownBox));
    m_dropDown = new QComboBox(m_dropDownBox);
    for (const ProductionArea& entry : productionAreas())
        m_dropDown->addItem(entry.label, entry.value);
    dropColumn->addWidget(m_dropDown);
    column->addWidget(m_dropDownBox);
    // The signal activated comes only from the user's choice, unlike currentIndexChanged, so the
    // setCurrentIndex() call in setArea() does not announce an area.
    connect(m_dropDown, &QComboBox::activated, this, [this](int index) {
        const int value = m_dropDown->itemData(index).toInt();
        setArea(value);
        emit areaChosen(value);
    });
    setArea(area);
    applyWidth(width());
}

void ProductionAreaSelector::setArea(int area)
{
    m_area = area;
    // Chip i stands for entry i of productionAreas(), the order in which the constructor appended
    // them; the list must keep its order and length.
    for (qsizetype i = 0; i < m_chipButtons.size(); ++i)
        m_chipButtons[i]->setChecked(productionAreas()[i].value == area);
    // For an unknown value findData gives -1, which clears the drop-down, and no chip is checked
    // either.
    m_dropDown->setCurrentIndex(m_dropDown->findData(area));
    // Named after the area shown, so a test (and the accessibility tree) meets a new field for a new area.
    m_dropDown->setObjectName(QStringLiteral("production-area-") + QString::number(area));
}

void ProductionAreaSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void ProductionAreaSelector::applyWidth(int width)
{
    // Both boxes are switched from one answer, so exactly one of them is set visible at any width.
    const bool chips = productionAreaSelectorUsesChips(width);
    m_chipsShown = chips;
    m_chips->setVisible(chips);
    m_dropDownBox->setVisible(!chips);
}

} // namespace tinctoria
