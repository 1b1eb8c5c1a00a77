/*
 * Keeps one paint dropdown in place and replaces it only when a text signature of its labels,
 * selection and paints changes.
 */
#include "orders/ui/pricing/LayerPaintSlot.h"

#include <QVBoxLayout>

namespace tinctoria {

namespace {

QString signatureOf(const QString& label, const QString& emptyLabel, const std::optional<QString>& selectedId,
                    const QList<Powder>& paints)
{
    QString signature =
        label + QLatin1Char('|') + emptyLabel + QLatin1Char('|') + selectedId.value_or(QStringLiteral("null"));
    // Quantities count to three decimals, so a change from 1.2501 to 1.2504 kg keeps the field.
    // Pictures enter as a hash to keep the signature short.
    for (const Powder& powder : paints)
        signature += QLatin1Char('|') + powder.id + QLatin1Char(':') + QString::number(powder.quantityKg, 'f', 3)
                     + powder.ralColor + powder.name + QString::number(qHash(powder.sampleImageBase64));
    return signature;
}

} // namespace

LayerPaintSlot::LayerPaintSlot(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void LayerPaintSlot::setPaints(const QString& label, const QString& emptyLabel, const QList<Powder>& paints,
                               const std::optional<QString>& selectedId, StockPaintDropdown::OnChanged onChanged)
{
    const QString signature = signatureOf(label, emptyLabel, selectedId, paints);
    // On this path the new callback is dropped and the dropdown keeps its earlier one, so
    // callbacks must not capture anything that differs between calls.
    if (m_dropdown && signature == m_signature)
        return;
    // The old field may be the one reporting the choice right now: it goes once that report is over.
    if (m_dropdown) {
        m_dropdown->hide();
        m_dropdown->deleteLater();
    }
    m_signature = signature;
    m_dropdown = new StockPaintDropdown(label, emptyLabel, paints, selectedId, std::move(onChanged), this);
    m_layout->addWidget(m_dropdown);
    m_dropdown->show();
}

} // namespace tinctoria
