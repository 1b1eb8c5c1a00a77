#pragma once

#include <QDialog>

namespace tinctoria {

// "Przywrócić kopię danych?": what a restore does, "Anuluj" (rejects) and the emphasised "Przywróć" (accepts). Any
// other way of closing it counts as no.
class RestoreConfirmationDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreConfirmationDialog(QWidget* parent = nullptr);

    static const QString titleText;
    static const QString messageText;
};

} // namespace tinctoria
