#pragma once

#include <QDialog>

namespace tinctoria {

// "Rozpocząć usunięcie konta?": what the request starts; "Anuluj" rejects, "Rozpocznij proces" accepts. Any other
// way of closing it counts as no.
class AccountDeletionDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountDeletionDialog(QWidget* parent = nullptr);

    static const QString titleText;
    static const QString messageText;
    // The snack bar after a request that went through.
    static const QString startedText;
};

} // namespace tinctoria
