#pragma once
// The photo of a quality check, read through a signed link that lives 60 seconds.

#include <QCoroTask>
#include <QDialog>
#include <QString>

class QLabel;

namespace tinctoria {

class AppStore;

class QualityPhotoDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the picture from `link` as soon as it opens; a link that serves no picture shows
    // "Nie udało się odczytać zdjęcia." in its place.
    QualityPhotoDialog(AppStore& store, const QString& link, QWidget* parent);

    QLabel* picture() const { return m_picture; }

private:
    QLabel* m_picture;
};

// Asks for the signed link (a refusal fails the call) and opens the dialog.
QCoro::Task<void> showQualityPhoto(QWidget* page, AppStore& store, QString path);

} // namespace tinctoria
