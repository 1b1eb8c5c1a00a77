/*
 * Lets the user edit the SMS template in a field that grows with its text, and saves the result
 * through the store. editSmsTemplate() drives the whole path: it opens the dialog with the stored
 * template, waits for it to finish, takes the text, saves it and tells the page. The page, the
 * store and the dialog can each go away during a wait, so each has its own QPointer, checked
 * before it is used again.
 */
#include "account/ui/SmsTemplateDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tinctoria {

namespace {
constexpr int firstLines = 5;
constexpr int mostLines = 10;
} // namespace

SmsTemplateDialog::SmsTemplateDialog(const QString& currentTemplate, QWidget* parent)
    : QDialog(parent)
    , m_field(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("smsTemplateDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Szablon wiadomości SMS"), 620);
    QWidget* body = frame->body();
    auto* fields = new QLabel(QStringLiteral("Dostępne pola: {klient}, {zlecenie}, {elementy}, {lakiernia}"), body);
    fields->setWordWrap(true);
    fields->setProperty("textRole", QStringLiteral("secondary"));
    auto* label = new QLabel(QStringLiteral("Domyślna treść"), body);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    label->setBuddy(m_field);
    m_field->setParent(body);
    m_field->setObjectName(QStringLiteral("smsTemplateField"));
    m_field->setAccessibleName(label->text());
    m_field->setPlainText(currentTemplate);
    // Tab moves on to the buttons instead of typing a tab character into the message.
    m_field->setTabChangesFocus(true);
    connect(m_field, &QPlainTextEdit::textChanged, this, &SmsTemplateDialog::fitHeight);
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);
    column->addWidget(fields);
    column->addWidget(label);
    column->addWidget(m_field);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("smsTemplateCancel"));
    QPushButton* save = frame->addMainAction(QStringLiteral("smsTemplateSave"), QStringLiteral("Zapisz szablon"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    // The text was set before textChanged was connected, so the first height has to be worked out
    // here.
    fitHeight();
}

QString SmsTemplateDialog::text() const { return m_field->toPlainText(); }

void SmsTemplateDialog::fitHeight()
{
    // The field starts five lines high and grows with its wrapped lines, up to ten; beyond that it scrolls.
    int lines = 0;
    // A block is one paragraph and its layout knows how many lines it wraps to. A block not laid
    // out yet reports 0 and still counts as one. Paragraphs of 1, 3 and 4 lines give 8, which
    // stays; a total of 2 becomes 5 and a total of 14 becomes 10.
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = qBound(firstLines, lines, mostLines);
    const QMargins margins = m_field->contentsMargins();
    // The document margin counts twice, for top and bottom. With a line spacing of 16, a document
    // margin of 4 and contents margins of 1, five lines give 80 + 8 + 2 + 4 = 94 pixels.
    m_field->setFixedHeight(m_field->fontMetrics().lineSpacing() * lines
                            + int(m_field->document()->documentMargin()) * 2 + margins.top() + margins.bottom() + 4);
}

QCoro::Task<void> editSmsTemplate(QWidget* page, AppStore& store)
{
    QPointer<QWidget> self(page);
    QPointer<AppStore> storeAlive(&store);
    QPointer<SmsTemplateDialog> dialog = new SmsTemplateDialog(store.data().readySmsTemplate, page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    if (!dialog)
        co_return;
    // The dialog is gone after this turn; its text is taken now.
    const QString text = dialog->text();
    // Trimming serves only the check for a blank text; what is saved keeps its outer spaces and
    // line breaks. Cancelling or leaving the field blank keeps the stored template.
    if (result != QDialog::Accepted || text.trimmed().isEmpty() || !storeAlive)
        co_return;
    QCoro::Task<void> saving = store.saveReadySmsTemplate(text);
    co_await std::move(saving);
    // The page may have closed during the save, and then there is nowhere to show the message.
    if (self)
        showSnackBar(self, smsTemplateSavedText);
}

} // namespace tinctoria
