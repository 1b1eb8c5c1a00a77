#pragma once

#include <QCoroTask>
#include <QDialog>

class QPlainTextEdit;

namespace tinctoria {

class AppStore;

// "Szablon wiadomości SMS": the text of the ready-for-collection message, with the placeholders it may use. It
// only edits; saving is the caller's, after "Zapisz szablon".
class SmsTemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit SmsTemplateDialog(const QString& currentTemplate, QWidget* parent = nullptr);

    QString text() const;
    QPlainTextEdit* field() const noexcept { return m_field; }

private:
    void fitHeight();

    QPlainTextEdit* m_field;
};

inline const QString smsTemplateSavedText = QStringLiteral("Szablon SMS został zapisany.");

// Opens the editor over the page; after "Zapisz szablon" with a text that is not blank, saves it and tells the page.
// Completes when the dialog has closed and the save, if any, is done.
QCoro::Task<void> editSmsTemplate(QWidget* page, AppStore& store);

} // namespace tinctoria
