/*
 * Offers the paints of a layer in a captioned combo box and passes the user's pick to m_onChanged.
 * Each paint entry carries its id as data, and the first entry carries none, which stands for no
 * paint. The constructor fills the list and resolves the given selection once; later changes of
 * the stock do not reach it.
 */
#include "stock/ui/StockPaintDropdown.h"

#include "stock/PaintLayers.h"
#include "stock/ui/PowderSampleSwatch.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tinctoria {

// A label "Baza" gives "Baza-p1" for the id "p1" and "Baza-null" without one.
QString StockPaintDropdown::fieldName(const QString& label, const std::optional<QString>& selectedId)
{
    return label + QLatin1Char('-') + selectedId.value_or(QStringLiteral("null"));
}

StockPaintDropdown::StockPaintDropdown(const QString& label, const QString& emptyLabel, const QList<Powder>& paints,
                                       const std::optional<QString>& selectedId, OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_field(new QComboBox(this))
    , m_onChanged(std::move(onChanged))
{
    auto* caption = new QLabel(label, this);
    caption->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_field->setObjectName(fieldName(label, selectedId));
    m_field->setMinimumHeight(46);
    m_field->setIconSize(QSize(32, 32));
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_field->setMinimumContentsLength(12);

    m_field->addItem(emptyLabel);
    // Index 0 is the empty entry, so it also serves as the mark for "not found" after the loop.
    int selectedIndex = 0;
    for (const Powder& powder : paints) {
        if (powder.sampleImageBase64.isEmpty())
            m_field->addItem(stockPaintChoiceText(powder), powder.id);
        else
            m_field->addItem(QIcon(powderSamplePixmap(powder, QSize(32, 32), devicePixelRatioF())),
                             stockPaintChoiceText(powder), powder.id);
        // The entry just added is the last one: the third paint has index 3, as the empty entry
        // comes first.
        if (selectedId && powder.id == *selectedId)
            selectedIndex = m_field->count() - 1;
    }
    if (selectedId && selectedIndex == 0) {
        // Removed from the stock or not suitable any more: say so instead of pretending nothing was chosen.
        m_field->addItem(QStringLiteral("Produkt niedostępny — sprawdź przypisanie"), *selectedId);
        selectedIndex = m_field->count() - 1;
        // A disabled entry can still be shown as the current one, but the user cannot pick it
        // again after choosing another.
        if (auto* model = qobject_cast<QStandardItemModel*>(m_field->model()))
            model->item(selectedIndex)->setEnabled(false);
    }
    m_field->setCurrentIndex(selectedIndex);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(m_field);

    // activated comes only from the user, so setting the index above does not call back. It also
    // fires when the current entry is picked again.
    connect(m_field, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_field->itemData(index);
        // The empty entry has no data, so its variant is invalid and becomes nullopt.
        if (m_onChanged)
            m_onChanged(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
}

} // namespace tinctoria
