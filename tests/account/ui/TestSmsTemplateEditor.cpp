// The SMS template editor opened over a page: saved trimmed only after "Zapisz szablon" with some text, kept on the
// device through a sign-out.

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "account/ui/SmsTemplateDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class TestSmsTemplateEditor : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        writeData(Json{{"companyId", "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11"}, {"companyName", "Lakiernia Orzeł"}});
        runTask(m_store->loadLocalData());
        m_page.resize(800, 600);
        m_page.show();
    }

    // Opens the editor, types the text and presses the button; gives the editor's task.
    QCoro::Task<void> edit(const QString& text, const char* button)
    {
        QCoro::Task<void> editing = editSmsTemplate(&m_page, *m_store);
        // Earlier dialogs may still wait for their deferred deletion; the open one is the visible one.
        SmsTemplateDialog* dialog = nullptr;
        for (SmsTemplateDialog* candidate : m_page.findChildren<SmsTemplateDialog*>()) {
            if (candidate->isVisible())
                dialog = candidate;
        }
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Szablon wiadomości SMS"));
            EXPECT_EQ(dialog->text(), m_store->data().readySmsTemplate);
            dialog->field()->setPlainText(text);
            dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        }
        return editing;
    }
    QString snackBar() const
    {
        const auto bars = m_page.findChildren<QLabel*>(QStringLiteral("snack-bar"));
        return bars.isEmpty() || !bars.first()->isVisible() ? QString() : bars.first()->text();
    }

    QWidget m_page;
};

TEST_F(TestSmsTemplateEditor, SavedTrimmedAndAnnounced)
{
    EXPECT_EQ(m_store->data().readySmsTemplate, WorkshopData::defaultReadySmsTemplate());
    runTask(edit(QStringLiteral("\n\n  Zlecenie {zlecenie} czeka na odbiór. {lakiernia}  \n\n"), "smsTemplateSave"));
    const QString saved = QStringLiteral("Zlecenie {zlecenie} czeka na odbiór. {lakiernia}");
    EXPECT_EQ(m_store->data().readySmsTemplate, saved);
    EXPECT_EQ(readData().at("readySmsTemplate"), saved.toStdString());
    EXPECT_EQ(snackBar(), smsTemplateSavedText);

    // Only this device's choice: a sign-out keeps it.
    runTask(m_store->resetAfterSignOut());
    EXPECT_EQ(m_store->data().readySmsTemplate, saved);
    EXPECT_EQ(readData().at("readySmsTemplate"), saved.toStdString());
}

TEST_F(TestSmsTemplateEditor, CancelOrBlankTextChangesNothing)
{
    const struct {
        const char* name;
        QString text;
        const char* button;
    } cases[] = {
        {"cancelled after editing", QStringLiteral("Inna treść"), "smsTemplateCancel"},
        {"blank text saved", QStringLiteral(" \n\t\n "), "smsTemplateSave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(edit(c.text, c.button));
        processPendingEvents();
        EXPECT_EQ(m_store->data().readySmsTemplate, WorkshopData::defaultReadySmsTemplate());
        EXPECT_EQ(snackBar(), QString());
    }
}

TEST_F(TestSmsTemplateEditor, TemplateWithoutPlaceholdersIsSavedAsWritten)
{
    runTask(edit(QStringLiteral("Zapraszamy po odbiór."), "smsTemplateSave"));
    EXPECT_EQ(m_store->data().readySmsTemplate, QStringLiteral("Zapraszamy po odbiór."));
}

} // namespace
} // namespace tinctoria::test
