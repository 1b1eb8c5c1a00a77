#pragma once
// "Nowa farba" / "Edytuj farbę": a paint card's category, layer, supplier, name, RAL colour, finish, quantity,
// minimum and price, with a photo sample of the real colour.

#include "records/Powder.h"
#include "stock/PaintEditorForm.h"
#include "stock/ui/PaintStockServices.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tinctoria {

class AppStore;
class PowderSampleSwatch;

class PaintEditorDialog : public QDialog {
    Q_OBJECT
public:
    PaintEditorDialog(AppStore& store, std::optional<Powder> edited, PaintStockServices services,
                      QWidget* parent = nullptr);

    PaintEditorFields fields() const;
    bool preparingSample() const noexcept { return m_preparingSample; }
    bool saving() const noexcept { return m_saving; }

    // "Dodaj próbkę koloru": picks a picture and makes it the sample; any failure keeps the previous sample.
    QCoro::Task<void> pickPaintSamplePhoto();
    // "Zapisz": checks the fields, writes the card and, for a changed quantity of an existing card, books the
    // difference. Closes only when everything was taken.
    QCoro::Task<void> save();

    void reject() override;

private:
    void redraw();
    void pickRal();

    AppStore& m_store;
    std::optional<Powder> m_edited;
    PaintStockServices m_services;
    QString m_sample;
    bool m_preparingSample = false;
    bool m_saving = false;
    PowderSampleSwatch* m_swatch;
    QPushButton* m_pickSample;
    QPushButton* m_removeSample;
    QComboBox* m_category;
    QButtonGroup* m_layer;
    QComboBox* m_supplier;
    QLineEdit* m_name;
    QLineEdit* m_ral;
    QToolButton* m_ralPick;
    QComboBox* m_finish;
    QLineEdit* m_quantity;
    QLineEdit* m_minimum;
    QLineEdit* m_unitCost;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the editor over the page for a new paint (none) or the given one, and completes when it closes.
QCoro::Task<void> openPaintEditor(QWidget* page, AppStore& store, std::optional<Powder> edited,
                                  PaintStockServices services);

} // namespace tinctoria
