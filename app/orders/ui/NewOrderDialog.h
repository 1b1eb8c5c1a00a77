#pragma once

#include "orders/AiOrderDraft.h"
#include "orders/NewOrderForm.h"
#include "orders/OrderPhotoSource.h"
#include "orders/ui/labels/LabelServices.h"
#include "records/OrderTemplate.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class DeadlineCard;
class NewOrderPricingWiring;
class OrderIntakePhotos;
class OrderItemsSection;
class OrderWeightField;
class WalkInCustomerFields;

// "Przyjmij nowe zlecenie": the customer (from the register or one-off), the elements, the weight, the deadline and
// the notes of one new order, saved through the store's order creation. The store sees nothing of the form before
// the save has created the order; the dialog then closes by itself.
class NewOrderDialog : public QDialog {
    Q_OBJECT
public:
    NewOrderDialog(AppStore& store, NewOrderForm form, QWidget* parent = nullptr, PhotoSource photos = {});

    const NewOrderForm& form() const noexcept { return m_form; }
    // The sections that price the order and choose its services and paint layers read and change the form here,
    // then call formChanged() so the rest of the dialog follows.
    NewOrderForm& editableForm() noexcept { return m_form; }
    void formChanged() { render(); }
    // Where those sections go: the rim-renovation switch at the top, and the prices, services, layers, VAT and price
    // preview between the weight and the deadline.
    QVBoxLayout* rimRenovationSlot() const noexcept { return m_rimSlot; }
    QVBoxLayout* pricingSlot() const noexcept { return m_pricingSlot; }

    // Runs the save as "Przyjmij" does; completes when it has ended either way.
    QCoro::Task<void> save();

    void reject() override;

private:
    void render();
    void readCustomerChoice(int index);
    QCoro::Task<void> addItem();
    QCoro::Task<void> editItem(int index);
    QCoro::Task<void> calculateArea();
    void setBusyLook(bool saving);

    AppStore& m_store;
    NewOrderForm m_form;
    QWidget* m_content;
    QLabel* m_templateBanner;
    QPushButton* m_fullForm;
    QVBoxLayout* m_rimSlot;
    QLabel* m_draftBanner;
    QCheckBox* m_walkIn;
    QWidget* m_walkInBlock;
    WalkInCustomerFields* m_walkInFields;
    QWidget* m_customerBlock;
    QComboBox* m_customer;
    QLabel* m_customerHelp;
    QLabel* m_customerError;
    QLineEdit* m_itemName;
    QLabel* m_itemNameError;
    QWidget* m_quantityBlock;
    QLineEdit* m_quantity;
    QLabel* m_quantityError;
    QWidget* m_areaBlock;
    QLineEdit* m_area;
    QLabel* m_areaError;
    OrderItemsSection* m_items;
    OrderWeightField* m_weight;
    QVBoxLayout* m_pricingSlot;
    NewOrderPricingWiring* m_pricing = nullptr;
    DeadlineCard* m_deadline;
    QWidget* m_notesBlock;
    QPlainTextEdit* m_notes;
    QWidget* m_printLabelBlock;
    QCheckBox* m_printLabel;
    OrderIntakePhotos* m_photos = nullptr;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_accept;
    QProgressBar* m_progress;
};

// Opens the new-order editor over `page` and completes once it has closed and its notice is shown. With an
// assistant draft, the register customer the user chose for it must be given; with a template, a template that
// fails its validation ends the opening with that FormatError before anything is shown. When the user asked for
// the QR label, its dialog (printing through `labels`) opens after the save and is awaited too.
QCoro::Task<void> showNewOrderDialog(QWidget* page, AppStore& store, std::optional<AiOrderDraft> draft = std::nullopt,
                                     std::optional<QString> customerId = std::nullopt,
                                     std::optional<OrderTemplate> orderTemplate = std::nullopt,
                                     LabelServices labels = {}, PhotoSource photos = {});

} // namespace tinctoria
