#pragma once
// The pricing part of the new-order editor, from the painting price down to the VAT switch and the live price
// preview: rim services, surface preparation, sandblasting, the primer, top-coat and clear-coat blocks with their
// stock paints and planned consumption, and the "Niski stan farby" panel. It holds a NewOrderPricing value; the
// editor gives it the shown sections and the order's quantities and reads the value back when it saves
// (applyPricingToOrder). The rim renovation switch is a tile of its own (createWheelRenovationSwitch): the editor
// applies switchWheelRenovation, which also changes its own fields, and hands the value back with setValue.

#include "orders/NewOrderPricing.h"
#include "records/NamedEnums.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class ChoiceSegments;
class LayerPaintSlot;
class OrderCardWarnings;
class PriceInput;
class ServicePricingFields;
class SwitchTile;
class WheelServiceOptions;

// "Renowacja felg — jedna cena za sztukę", found as "wheel-renovation-mode".
SwitchTile* createWheelRenovationSwitch(bool on, QWidget* parent = nullptr);

class NewOrderPricingSection : public QWidget {
    Q_OBJECT
public:
    NewOrderPricingSection(AppStore& store, const NewOrderPricing& initial, QWidget* parent = nullptr);

    const NewOrderPricing& value() const { return m_value; }
    void setValue(const NewOrderPricing& value);
    // The editor's shown sections, the order's totals, and whether an assistant draft brought a colour.
    void setContext(const OrderFormPreferences& sections, const OrderQuantities& quantities,
                    bool draftHasColour = false);

    QStringList previewLines() const;

signals:
    void valueChanged();

private:
    void change(const std::function<void(NewOrderPricing&)>& edit);
    void render();
    void renderPainting();
    void renderLayers();
    void renderPreview();
    void showPaints(LayerPaintSlot* slot, const QString& label, const QString& emptyLabel, PaintLayer layer,
                    const std::optional<QString>& selectedId, std::optional<QString> NewOrderPricing::*field);
    void chooseRalFromPalette();

    AppStore& m_store;
    NewOrderPricing m_value;
    OrderFormPreferences m_sections;
    OrderQuantities m_quantities;
    bool m_draftHasColour = false;

    QWidget* m_paintingBlock;
    ChoiceSegments* m_paintingModes;
    PriceInput* m_paintingPrice;

    QWidget* m_wheelServices;
    WheelServiceOptions* m_stripping;
    WheelServiceOptions* m_cncTurning;
    ServicePricingFields* m_surfacePreparation;
    ServicePricingFields* m_sandblasting;

    QWidget* m_primerBlock;
    SwitchTile* m_primerSwitch;
    QWidget* m_primerDetails;
    ChoiceSegments* m_primerModes;
    PriceInput* m_primerPrice;
    LayerPaintSlot* m_primerPaint;
    QLabel* m_primerHint;
    QLabel* m_primerUse;

    QWidget* m_topcoatBlock;
    WheelServiceOptions* m_colourPainting;
    LayerPaintSlot* m_topcoatPaint;
    QWidget* m_colourField;
    QLineEdit* m_colour;
    QLabel* m_topcoatHint;
    QLabel* m_topcoatUse;

    QWidget* m_clearcoatBlock;
    SwitchTile* m_clearcoatSwitch;
    QWidget* m_clearcoatDetails;
    ChoiceSegments* m_clearcoatModes;
    PriceInput* m_clearcoatPrice;
    LayerPaintSlot* m_clearcoatPaint;
    QLabel* m_clearcoatHint;
    QLabel* m_clearcoatUse;

    OrderCardWarnings* m_warnings;

    QWidget* m_vatBlock;
    SwitchTile* m_vatSwitch;
    QLabel* m_preview;
};

} // namespace tinctoria
