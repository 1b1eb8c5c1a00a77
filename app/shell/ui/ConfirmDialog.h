#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace tinctoria {

// The two answers of a ConfirmDialog: object names and captions.
struct ConfirmAnswers {
    QString confirmName = QStringLiteral("confirm");
    QString confirmText = QStringLiteral("Usuń");
    QString cancelName = QStringLiteral("cancel");
    QString cancelText = QStringLiteral("Anuluj");
};

// A question before a step that cannot be taken back (or a choice between two answers) in the frame of every dialog:
// the title, the question below it where it says more than the title, a further explanation in plain text, and the
// buttons "Anuluj" (or the declining answer) and the confirming one as the main action.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& text,
                  const QString& informativeText = {}, const ConfirmAnswers& answers = {});

    QString text() const { return m_text; }
    QString informativeText() const { return m_informativeText; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    // True once the confirming button closed the dialog.
    bool confirmed() const noexcept { return m_confirmed; }

private:
    QString m_text;
    QString m_informativeText;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    bool m_confirmed = false;
};

// Opens the dialog and completes with true only when its confirming button was chosen; closing it otherwise, or the
// dialog going away meanwhile, counts as no. The dialog is deleted afterwards.
QCoro::Task<bool> askToConfirm(QPointer<ConfirmDialog> dialog);

} // namespace tinctoria
