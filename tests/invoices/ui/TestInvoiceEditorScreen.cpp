// The invoice editor's dialog offscreen, driven as a user would: the steps the window's width gives, the fields
// and their messages, the preview tick, the footer's draft line and the keep-draft question.

#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "shell/ui/ConfirmDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::typeInto;

class TestInvoiceEditorScreen : public test::InvoiceEditorFixture {
protected:
    // Open dialogs go first, then the window with its child editor, and the base fixture last, so
    // no widget outlives what the fixture set up for it.
    void TearDown() override
    {
        test::closeOpenDialogs();
        m_window.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The window gets its width before the editor is made, because that width decides the number
    // of steps. The editor deletes itself on close, so a test that closes it has to hold it in a
    // QPointer; otherwise the window owns it.
    InvoiceEditorScreen* openEditor(int width, InvoiceEditorInputs inputs)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, 820);
        m_window->show();
        auto* editor = new InvoiceEditorScreen(std::move(inputs), m_window.get());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->open();
        test::processPendingEvents();
        return editor;
    }
    InvoiceEditorScreen* openEditor(int width) { return openEditor(width, editorInputs()); }

    // The texts of the step chips on the screen.
    static QStringList chips(QWidget* editor)
    {
        QStringList texts;
        // Three is the largest number of steps. A chip that is missing or hidden is skipped, so
        // the same helper serves both layouts.
        for (int i = 0; i < 3; ++i) {
            auto* chip = control<QPushButton>(editor, QStringLiteral("editor-step-%1").arg(i).toLatin1().constData());
            if (chip && chip->isVisible())
                texts.append(chip->text());
        }
        return texts;
    }

    // Fills in enough for the buyer's data to pass the step's check, including a NIP with a
    // correct check digit.
    static void fillBuyer(QWidget* editor)
    {
        typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Ferrum Konstrukcje Stalowe Sp. z o.o.");
        typeInto(control<QLineEdit>(editor, "editor-buyerAddress"), "ul. Przemysłowa 14, 02-232 Warszawa");
        typeInto(control<QLineEdit>(editor, "editor-buyerNip"), "5261041727");
    }

    // Gives an empty string for a label that is missing or hidden as well as for one without text,
    // so comparing with a message also proves that the label is visible.
    static QString shown(QWidget* editor, const char* name)
    {
        auto* label = control<QLabel>(editor, name);
        return label && label->isVisible() ? label->text() : QString();
    }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(TestInvoiceEditorScreen, TheWindowsWidthGivesThreeOrTwoSteps)
{
    // 999 is the last width with three steps; the resize to 1000 below crosses the limit while the
    // editor is open.
    InvoiceEditorScreen* editor = openEditor(999);
    EXPECT_EQ(chips(editor), (QStringList{"1. Klient", "2. Pozycje i płatność", "3. Podgląd"}));
    EXPECT_FALSE(control<QPushButton>(editor, "editor-step-1")->isEnabled()) << "never forwards";
    EXPECT_FALSE(control<QPushButton>(editor, "editor-step-2")->isEnabled()) << "never forwards";
    EXPECT_TRUE(control(editor, "editor-party-step")->isVisible());
    EXPECT_FALSE(control(editor, "editor-lines-step")->isVisible());
    EXPECT_EQ(control<QPushButton>(editor, "editor-primary")->text(), QStringLiteral("Dalej: pozycje"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Wystaw fakturę"));

    m_window->resize(1000, 820);
    test::processPendingEvents();
    EXPECT_EQ(chips(editor), (QStringList{"1. Dane i pozycje", "2. Podgląd i wystawienie"}));
    // In the two-step layout the party and the lines share one step, so both are visible at once.
    EXPECT_TRUE(control(editor, "editor-party-step")->isVisible());
    EXPECT_TRUE(control(editor, "editor-lines-step")->isVisible());
    EXPECT_EQ(control<QPushButton>(editor, "editor-primary")->text(), QStringLiteral("Sprawdź dokument"));
    EXPECT_LE(editor->width(), InvoiceEditorScreen::maxWidth);
}

TEST_F(TestInvoiceEditorScreen, IssuingWaitsForTheTickWhichEveryEditClears)
{
    InvoiceEditorScreen* editor = openEditor(1000);
    fillBuyer(editor);
    // A price of 100 net at 23 % gives 123,00 gross for the default quantity.
    typeInto(control<QLineEdit>(editor, "editor-line-0-price"), "100");
    EXPECT_EQ(shown(editor, "editor-line-0-gross"), QStringLiteral("123,00 zł brutto"));
    EXPECT_EQ(shown(editor, "editor-gross"), QStringLiteral("Razem brutto: 123,00 zł"));
    // The primary button checks the current step before moving on; if the check fails, the
    // assertion below prints the editor's error.
    press(editor, "editor-primary");
    ASSERT_TRUE(control(editor, "editor-preview-step")->isVisible()) << shown(editor, "editor-error").toStdString();
    EXPECT_EQ(shown(editor, "editor-preview-buyer"),
              QStringLiteral("Klient: Ferrum Konstrukcje Stalowe Sp. z o.o.\nul. Przemysłowa 14, 02-232 Warszawa\nNIP "
                             "5261041727"));
    auto* primary = control<QPushButton>(editor, "editor-primary");
    auto* tick = control<QCheckBox>(editor, "editor-preview-confirmed");
    EXPECT_EQ(primary->text(), QStringLiteral("Wystaw fakturę"));
    EXPECT_EQ(tick->text(), QStringLiteral("Sprawdziłem dane, kwoty i możliwość wystawienia poza KSeF."));
    EXPECT_FALSE(primary->isEnabled());
    tick->click();
    test::processPendingEvents();
    EXPECT_TRUE(primary->isEnabled());

    // Back to the data: an edit clears the tick, so the preview asks for it again.
    press(editor, "editor-step-0");
    // Any change to the data would do; the tick confirmed the earlier quantity and no longer
    // covers this one.
    typeInto(control<QLineEdit>(editor, "editor-line-0-quantity"), "2");
    // In the two-step layout chip 1 is the preview. It works as a way forward here because that
    // step has already been reached.
    press(editor, "editor-step-1");
    ASSERT_TRUE(control(editor, "editor-preview-step")->isVisible());
    // The pointers taken earlier are still good: the preview keeps its widgets when the user goes
    // back.
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(primary->isEnabled());
}

TEST_F(TestInvoiceEditorScreen, FieldsShowTheirMessagesAfterTheStepIsChecked)
{
    InvoiceEditorScreen* editor = openEditor(999);
    // The buyer is still empty, so the step's check fails and shows the message by the field.
    press(editor, "editor-primary");
    EXPECT_EQ(shown(editor, "editor-buyerName-error"), QStringLiteral("Uzupełnij Nazwa lub imię i nazwisko."));
    EXPECT_TRUE(control(editor, "editor-party-step")->isVisible()) << "the step stays";
    fillBuyer(editor);
    press(editor, "editor-primary");
    ASSERT_TRUE(control(editor, "editor-lines-step")->isVisible());

    // Three different faults in one go: a number with a blank in it, a price over the limit and an
    // empty discount, which is not read as zero. One press has to report all of them.
    typeInto(control<QLineEdit>(editor, "editor-line-0-quantity"), "1 000");
    typeInto(control<QLineEdit>(editor, "editor-line-0-price"), "1000000,01");
    typeInto(control<QLineEdit>(editor, "editor-line-0-discount"), "");
    press(editor, "editor-primary");
    EXPECT_EQ(shown(editor, "editor-line-0-quantity-error"), QStringLiteral("Podaj poprawną liczbę."));
    EXPECT_EQ(shown(editor, "editor-line-0-price-error"), QStringLiteral("Wartość jest zbyt duża."));
    // The discount's group opens to show why the step did not pass.
    EXPECT_EQ(shown(editor, "editor-line-0-discount-error"), QStringLiteral("Od 0 do 100%."));
    EXPECT_TRUE(control(editor, "editor-lines-step")->isVisible());
}

TEST_F(TestInvoiceEditorScreen, TheFooterTellsWhetherTheDraftIsKeptAndClosingAsksFirst)
{
    InvoiceEditorScreen* editor = openEditor(999);
    // The editor is deleted on close, so the raw pointer could dangle; the QPointer turns null
    // instead.
    QPointer<InvoiceEditorScreen> alive = editor;
    typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Jan Nowak");
    // The draft is saved some time after typing, so the status line is waited for instead of being
    // read at once.
    ASSERT_TRUE(test::waitUntil([&] { return !shown(editor, "editor-draft-status").isEmpty(); }));
    EXPECT_EQ(shown(editor, "editor-draft-status"), QStringLiteral("Szkic zachowany na tym urządzeniu"));

    press(editor, "editor-close");
    auto* question = test::waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Zachować szkic?"));
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("Możesz dokończyć dokument później. Nie otrzyma numeru, dopóki go nie wystawisz."));
    EXPECT_EQ(question->cancelButton()->text(), QStringLiteral("Wróć do edycji"));
    // Cancelling the question also cancels the close, so the editor has to stay as it was.
    question->cancelButton()->click();
    test::processPendingEvents();
    EXPECT_TRUE(alive && alive->isVisible()) << "back to the editor";

    // Escape does not drop a changed editor either.
    editor->reject();
    question = test::waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Zachowaj i zamknij"));
    question->confirmButton()->click();
    // The editor may be hidden first and deleted later, so either state counts as closed.
    ASSERT_TRUE(test::waitUntil([&] { return !alive || !alive->isVisible(); }));
    const QList<Invoice> stored = storedDocuments();
    // The automatic save and the save on closing write the same draft, so one document remains,
    // not two.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().buyer.at("name"), "Jan Nowak");
}

TEST_F(TestInvoiceEditorScreen, ADraftThatCannotBeWrittenKeepsTheEditorOpen)
{
    // A plain file stands where the register's folder would have to be, so every write below it
    // fails while the rest of the fixture's store still works.
    writeFile(m_dir.filePath("blocked"), "plik");
    InvoiceEditorInputs inputs = editorInputs();
    inputs.invoiceStore = std::make_shared<InvoiceStore>(
        invoiceRegisterFile(m_dir.filePath("blocked"), test::invoiceCompany), test::invoiceCompany, m_store->backend());
    InvoiceEditorScreen* editor = openEditor(999, inputs);
    QPointer<InvoiceEditorScreen> alive = editor;
    typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Jan Nowak");
    const QString failed = QStringLiteral("Nie zapisano szkicu. Pozostań na tym ekranie i spróbuj ponownie.");
    // The automatic save fails first, which proves that the store is blocked before closing is
    // tried.
    ASSERT_TRUE(test::waitUntil([&] { return shown(editor, "editor-draft-status") == failed; }));

    press(editor, "editor-close");
    auto* question = test::waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    // Confirming means keep and close. The save fails again, so the question goes away but the
    // editor has to stay, or the typed data would be lost.
    question->confirmButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !test::visibleWindow<ConfirmDialog>(); }));
    test::processPendingEvents();
    // Checked before the raw pointer is used again, because a closed editor would already be
    // deleted.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(alive->isVisible());
    EXPECT_EQ(shown(editor, "editor-draft-status"), failed);
    // The typed text is still in the field, so the user can try again without entering it a second
    // time.
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(), QStringLiteral("Jan Nowak"));
}

TEST_F(TestInvoiceEditorScreen, AnUnchangedEditorClosesWithoutAQuestion)
{
    InvoiceEditorScreen* editor = openEditor(1000);
    QPointer<InvoiceEditorScreen> alive = editor;
    press(editor, "editor-close");
    ASSERT_TRUE(test::waitUntil([&] { return !alive || !alive->isVisible(); }));
    // Without a change there is nothing to keep, so opening and closing asks no question and
    // leaves no draft in the register.
    EXPECT_EQ(test::visibleWindow<ConfirmDialog>(), nullptr);
    EXPECT_TRUE(storedDocuments().isEmpty());
}

TEST_F(TestInvoiceEditorScreen, TheNipLookupRefusesAWrongNumberOnTheSpot)
{
    InvoiceEditorScreen* editor = openEditor(999);
    // Too short for a NIP, so the refusal needs no reply from a server: handling the pending
    // events is enough, with no waiting.
    typeInto(control<QLineEdit>(editor, "editor-buyerNip"), "123");
    auto* lookup = control<QPushButton>(editor, "editor-lookup-nip");
    EXPECT_EQ(lookup->text(), QStringLiteral("Pobierz dane po NIP"));
    lookup->click();
    test::processPendingEvents();
    EXPECT_EQ(shown(editor, "editor-error"), QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy."));
}

TEST_F(TestInvoiceEditorScreen, ACorrectionShowsWhatItCorrectsAndKeepsItsParties)
{
    Invoice correction = companyDraft("correction-1");
    correction.kind = "correction";
    correction.originalId = "original-1";
    correction.originalNumber = "FV/0007/2026";
    // The same line before and after the correction; only the price falls, from 10000 to 8000.
    correction.originalLines = {test::invoiceLine("Malowanie", 1000, 10000)};
    correction.replacementLines = {test::invoiceLine("Malowanie", 1000, 8000)};
    InvoiceEditorScreen* editor = openEditor(1000, editorInputs(correction));
    EXPECT_EQ(shown(editor, "editor-title"), QStringLiteral("Popraw fakturę"));
    EXPECT_EQ(shown(editor, "editor-correction-section-title"),
              QStringLiteral("Co zmieniasz na fakturze FV/0007/2026?"));
    // The buyer is shown but locked, and the kind choice and the NIP lookup are hidden, because a
    // correction keeps the parties of its original.
    EXPECT_TRUE(control<QLineEdit>(editor, "editor-buyerName")->isReadOnly());
    EXPECT_FALSE(control(editor, "editor-kind-section")->isVisible());
    EXPECT_FALSE(control(editor, "editor-lookup-nip")->isVisible());
    // This is the only line, and it can still be removed.
    EXPECT_TRUE(control<QPushButton>(editor, "editor-line-0-remove")->isEnabled()) << "a correction may go to zero";
    // The total is the difference and not the new value: 8000 - 10000 = -2000 net, and with 23 %
    // VAT -2460, shown as -24,60.
    EXPECT_EQ(shown(editor, "editor-gross"), QStringLiteral("Razem brutto: -24,60 zł"));
}

} // namespace
} // namespace tinctoria
