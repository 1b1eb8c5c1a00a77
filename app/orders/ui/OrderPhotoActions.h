#pragma once

#include "orders/OrderPhotoSource.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

namespace tinctoria {

class AppStore;

// "Rodzaj zdjęcia": before or after painting. Finishes with kindReceived or kindCompleted, or rejected.
class PhotoKindPicker : public QDialog {
    Q_OBJECT
public:
    static constexpr int kindReceived = 10;
    static constexpr int kindCompleted = 11;

    explicit PhotoKindPicker(QWidget* parent = nullptr);
};

// The kind picker over `context`: "received", "completed", or none when it was dismissed.
QCoro::Task<std::optional<QString>> showPhotoKindPicker(QWidget* context);

// The card's add-photo action: the kind, one picture, then the upload with its notices ("Wysyłam zdjęcie…",
// "Zdjęcie zostało zapisane."). A picture the store refuses shows the refusal's own text; any other failure
// "Nie udało się dodać zdjęcia.".
QCoro::Task<void> addOrderPhoto(QWidget* context, AppStore& store, PhotoSource source, QString orderId);

} // namespace tinctoria
