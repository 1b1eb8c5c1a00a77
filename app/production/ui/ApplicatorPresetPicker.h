#pragma once
// "Wybierz aplikator": the seven known models as tiles, each with "Dodaj", or "Dodany" when the register already
// holds its model. Adding closes the picker; a refusal shows at the bottom and keeps it open.

#include "production/ApplicatorPreset.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

class QPushButton;

namespace tinctoria {

class AppStore;

class ApplicatorPresetPicker : public QDialog {
    Q_OBJECT
public:
    explicit ApplicatorPresetPicker(AppStore& store, QWidget* parent = nullptr);

    QCoro::Task<void> addFromPreset(ApplicatorPreset preset);

private:
    void render();

    AppStore& m_store;
    bool m_adding = false;
    QList<QPushButton*> m_addButtons; // in preset order
};

// Opens the picker and completes when it closes.
QCoro::Task<void> showApplicatorPresetPicker(QWidget* page, AppStore& store);

} // namespace tinctoria
