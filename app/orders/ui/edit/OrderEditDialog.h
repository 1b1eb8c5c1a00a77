#pragma once

#include "orders/OrderEditForm.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class ChoiceSegments;
class LayerPaintSlot;
class OrderCardWarnings;
class OrderWeightField;
class PriceInput;
class ServicePricingFields;
class SwitchTile;
class WalkInCustomerFields;
class WheelServiceOptions;

// "Edytuj <number>": the customer, deadline, weight, services, prices, paint layers, VAT and notes of a saved order,
// saved through the store. Built from the new-order editor's blocks, so both forms look and behave alike. Sections
// follow the company's order-form layout plus every section the order already uses. Stays open with everything
// typed when a check or the save fails.
class OrderEditDialog : public QDialog {
    Q_OBJECT
public:
    // finished() carries this code after "Edytuj elementy zlecenia": closed without saving, the elements wait.
    static constexpr int editItemsResult = 2;

    OrderEditDialog(AppStore& store, Order order, QWidget* parent = nullptr);

    const OrderEditForm& form() const noexcept { return m_form; }
    bool saving() const noexcept { return m_saving; }
    QString errorText() const;
    // Sets the deadline as a pick in the date picker does.
    void setDueDate(const QDate& day);

    void reject() override;

    QCoro::Task<void> save();
    QCoro::Task<void> pickDueDate();

private:
    // The primer or the clear coat: its switch tile and, while on, its billing, price, paint and planned use.
    struct Layer {
        QWidget* box = nullptr;
        SwitchTile* tile = nullptr;
        QWidget* details = nullptr;
        ChoiceSegments* modes = nullptr;
        PriceInput* price = nullptr;
        LayerPaintSlot* paint = nullptr;
        QLabel* note = nullptr;
        QLabel* planned = nullptr;
    };

    void buildCustomer(QVBoxLayout* column);
    void buildPainting(QVBoxLayout* column);
    void buildServices(QVBoxLayout* column);
    Layer buildLayer(const QString& name, const QString& title, const QString& subtitle, bool* on, QString* priceText,
                     void (OrderEditForm::*setMode)(const QString&));
    void buildTopcoat(QVBoxLayout* column);
    void refresh();
    void refreshPainting();
    void refreshLayers();
    void showError(const QString& text);
    void setSaving(bool saving);

    AppStore& m_store;
    Order m_order;
    OrderEditForm m_form;
    double m_layerKg = 0.0;
    bool m_saving = false;
    QWidget* m_content = nullptr;

    QPushButton* m_fullForm = nullptr;
    QWidget* m_wheelBox = nullptr;
    WheelServiceOptions* m_stripping = nullptr;
    WheelServiceOptions* m_cncTurning = nullptr;
    WalkInCustomerFields* m_walkIn = nullptr;
    QWidget* m_customerBox = nullptr;
    QComboBox* m_customer = nullptr;
    QPushButton* m_dueDate = nullptr;
    OrderWeightField* m_weight = nullptr;
    QWidget* m_paintingBox = nullptr;
    ChoiceSegments* m_paintingModes = nullptr;
    PriceInput* m_paintingPrice = nullptr;
    ServicePricingFields* m_surfacePreparation = nullptr;
    ServicePricingFields* m_sandblasting = nullptr;
    Layer m_primer;
    Layer m_clearcoat;
    QWidget* m_topcoatBox = nullptr;
    WheelServiceOptions* m_colourPainting = nullptr;
    LayerPaintSlot* m_topcoatPaint = nullptr;
    QLabel* m_topcoatNote = nullptr;
    QLabel* m_topcoatPlanned = nullptr;
    OrderCardWarnings* m_warnings = nullptr;
    SwitchTile* m_addVat = nullptr;
    QWidget* m_notesBox = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tinctoria
