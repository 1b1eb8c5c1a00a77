#pragma once

#include "orders/OrderEditForm.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Edytuj <number>": the customer, deadline, weight, services, prices, paint layers, VAT and notes of a saved order,
// saved through the store. Sections follow the company's order-form layout plus every section the order already
// uses. Stays open with everything typed when a check or the save fails.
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
    struct ServiceWidgets {
        QWidget* box = nullptr;
        QCheckBox* on = nullptr;
        QWidget* pricing = nullptr;
        QPushButton* perM2 = nullptr;
        QPushButton* perHour = nullptr;
        QLabel* rateLabel = nullptr;
        QLineEdit* rate = nullptr;
        QLabel* rateUnit = nullptr;
        QWidget* hoursRow = nullptr;
        QLineEdit* hours = nullptr;
    };
    struct LayerWidgets {
        QWidget* box = nullptr;
        QCheckBox* on = nullptr;
        QWidget* pricing = nullptr;
        QPushButton* perM2 = nullptr;
        QPushButton* perItem = nullptr;
        QLabel* priceLabel = nullptr;
        QLineEdit* price = nullptr;
        QLabel* priceUnit = nullptr;
        QLabel* total = nullptr;
        QLabel* pickerLabel = nullptr;
        QComboBox* paint = nullptr;
        QLabel* noPaint = nullptr;
        QLabel* planned = nullptr;
    };

    ServiceWidgets buildService(const QString& name, const QString& title, const QString& subtitle, bool* on,
                                QString* mode, QString* rate, QString* hours);
    void buildPaintingBlock();
    void buildLayers();
    void refresh();
    void refreshService(ServiceWidgets& widgets, bool shown, bool pricesShown, bool on, const QString& mode);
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
    QCheckBox* m_stripping = nullptr;
    QCheckBox* m_cncTurning = nullptr;
    QWidget* m_walkInBox = nullptr;
    QLineEdit* m_walkInName = nullptr;
    QLineEdit* m_walkInPhone = nullptr;
    QLabel* m_walkInNameError = nullptr;
    QLabel* m_walkInPhoneError = nullptr;
    QWidget* m_customerBox = nullptr;
    QComboBox* m_customer = nullptr;
    QPushButton* m_dueDate = nullptr;
    QWidget* m_weightBox = nullptr;
    QLineEdit* m_weight = nullptr;
    QLabel* m_weightError = nullptr;
    QWidget* m_paintingBox = nullptr;
    QPushButton* m_paintingModeA = nullptr;
    QPushButton* m_paintingModeB = nullptr;
    QLabel* m_paintingLabel = nullptr;
    QLineEdit* m_paintingPrice = nullptr;
    QLabel* m_paintingUnit = nullptr;
    QLabel* m_paintingHint = nullptr;
    ServiceWidgets m_surfacePreparation;
    ServiceWidgets m_sandblasting;
    LayerWidgets m_primer;
    LayerWidgets m_topcoat;
    LayerWidgets m_clearcoat;
    QCheckBox* m_colourPainting = nullptr;
    QLabel* m_paintWarnings = nullptr;
    QWidget* m_vatBox = nullptr;
    QCheckBox* m_addVat = nullptr;
    QLabel* m_vatHint = nullptr;
    QWidget* m_notesBox = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tinctoria
