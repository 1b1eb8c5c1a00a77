// The register's tools as the owner uses them against the local backend: a bank statement booked through the
// review, transfer by transfer and only once, and the JSON copy saved and restored through the tools dialog. Each
// test ends by comparing the server's rows with what the register shows.

#include "support/BackupFixture.h"
#include "support/InvoiceFixtures.h"
#include "support/RegisterBackendFixture.h"

#include "base/Sha256Hex.h"
#include "invoices/store/InvoiceStore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {
namespace {

using test::shownControl;

// Drives the register screen and the local server side by side: each test acts through menus,
// dialogs and buttons, waits until the asynchronous work has ended, then reads the server's tables
// by SQL. Documents are issued through the screen's own store, so a reload has to follow before
// the screen lists them. Whether a step sent anything is judged by reading the operation count
// before and after it. The payments of a document are read straight from its stored payload and
// set against those the screen holds.
class TestBackendRegisterTools : public test::RegisterBackendFixture {
protected:
    // The second argument issues the document instead of leaving a draft, so the returned invoice
    // carries the number the bank statement's titles need.
    Invoice issueOnServer(InvoiceRegisterScreen& screen)
    {
        return test::runTask(screen.state().invoiceStore()->saveOrIssue(
            test::sampleInvoice(newId(), QStringLiteral("invoice"), m_companyId), true));
    }

    // The payments are cast to text in SQL and parsed again here. The document must already be on
    // the server, because the first row is read without a check.
    Json serverPayments(const QString& id) const
    {
        const Json rows = server().sql(
            QStringLiteral("select (payload -> 'payments')::text as p from sales_invoices where id = $1::uuid"),
            {utf8(id)});
        return Json::parse(rows[0].at("p").get<std::string>());
    }
    // Compare this with an earlier reading, never with a fixed figure.
    qint64 operationCount() const
    {
        return server()
            .sql(QStringLiteral("select count(*)::int as n from invoice_operations where company_id = $1::uuid"),
                 {utf8(m_companyId)})[0]
            .at("n")
            .get<qint64>();
    }

    // Opens "Narzędzia i eksport", presses the tool and waits until the register shows the message it ends with.
    void chooseTool(InvoiceRegisterScreen& screen, const char* tool, const QString& message)
    {
        // A message left by an earlier tool could otherwise satisfy the wait below before the new
        // tool has done anything.
        if (auto* snack = screen.findChild<QLabel*>(QStringLiteral("snack-bar")))
            snack->clear();
        chooseMenuEntry(screen, "invoice-setting-tools");
        QDialog* dialog = test::waitForDialog("invoice-tools-dialog");
        ASSERT_NE(dialog, nullptr);
        auto* button = shownControl<QPushButton>(dialog, tool);
        ASSERT_NE(button, nullptr) << tool;
        button->click();
        // Only the beginning is compared, because the message of a saved copy goes on with the
        // file's path.
        ASSERT_TRUE(test::waitUntil([&] { return snackText(screen).startsWith(message); }))
            << tool << ": " << snackText(screen).toStdString();
        // The message alone does not prove that the action has ended, and the next step needs an
        // idle register.
        ASSERT_TRUE(test::waitUntil([&] { return !screen.state().acting() && !screen.state().loading(); }));
    }
    // Gives an empty text while no snack bar exists, so a wait can keep polling instead of failing
    // on a null pointer.
    static QString snackText(QWidget& screen)
    {
        auto* snack = screen.findChild<QLabel*>(QStringLiteral("snack-bar"));
        return snack ? snack->text() : QString();
    }
};

TEST_F(TestBackendRegisterTools, ABankStatementBooksEachTransferOnceWhenItsPaymentIsSaved)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const Invoice one = issueOnServer(screen);
    const Invoice two = issueOnServer(screen);
    test::runTask(screen.state().reload());
    const QString statement = m_folder.filePath(QStringLiteral("wyciag.csv"));
    QFile file(statement);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The three rows differ on purpose: op-1 names its document exactly and writes 50,00, op-2
    // writes the number in lower case and the amount as 123 without decimals, and op-3 names no
    // document.
    file.write((QStringLiteral("ID;DATA;KWOTA;TYTUL\r\nop-1;2026-03-18;50,00;Zapłata za ") + one.number
                + QStringLiteral("\r\nop-2;2026-03-19;123;") + two.number.toLower() + QStringLiteral(", dziękuję\r\n")
                + QStringLiteral("op-3;2026-03-19;10,00;bez numeru\r\n"))
                   .toUtf8());
    // Closing flushes the rows to disk before the register reads the file.
    file.close();
    m_pickedFile = statement;

    // Taken after both documents are issued, so that only bookings from the review could change
    // it.
    const qint64 booked = operationCount();
    const auto openReview = [&]() -> QDialog* {
        chooseMenuEntry(screen, "invoice-tool-bank");
        return test::waitForDialog("bank-import-review");
    };
    // The QPointer turns null once the dialog is destroyed, which the wait after closing relies
    // on. The status lambda captures it by reference and so reads whichever review is open at the
    // time.
    QPointer<QDialog> review = openReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(m_offeredExtensions, QStringList{QStringLiteral("csv")});
    const auto status = [&](int at) {
        return test::control<QLabel>(review, QStringLiteral("bank-transfer-status-%1").arg(at).toLatin1().constData())
            ->text();
    };
    EXPECT_TRUE(status(0).endsWith(QStringLiteral("Propozycja: ") + one.number)) << status(0).toStdString();
    EXPECT_TRUE(status(1).endsWith(QStringLiteral("Propozycja: ") + two.number)) << status(1).toStdString();
    EXPECT_TRUE(status(2).endsWith(QStringLiteral("Brak jednoznacznego dopasowania — sprawdź ręcznie")));
    // A transfer without a proposed document offers no save button.
    EXPECT_EQ(shownControl<QPushButton>(review, "bank-transfer-save-2"), nullptr);
    EXPECT_EQ(operationCount(), booked) << "nothing is booked before the owner saves it";

    // Both buttons are pressed without waiting in between, so the second booking may be asked for
    // while the first is still running.
    for (const char* save : {"bank-transfer-save-0", "bank-transfer-save-1"})
        shownControl<QPushButton>(review, save)->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return serverPayments(one.id).size() == 1 && serverPayments(two.id).size() == 1; }));
    // A separate wait from the one above: the server's row can exist before its answer has reached
    // the dialog and changed the status.
    ASSERT_TRUE(test::waitUntil([&] {
        return status(0).endsWith(QStringLiteral("Wpłata już zapisana — pomijamy"))
               && status(1).endsWith(QStringLiteral("Wpłata już zapisana — pomijamy"));
    }));
    review->reject();
    // The old dialog has to be gone before another is opened, or the search by name could find the
    // closed one.
    ASSERT_TRUE(test::waitUntil([&] { return !review; }));
    ASSERT_TRUE(test::waitUntil([&] {
        for (const Invoice& document : screen.state().documents()) {
            if (document.payments.size() != 1)
                return false;
        }
        return true;
    })) << "the register loads the payments again";

    // The same statement again: the register knows both transfers from their payment entries.
    review = openReview();
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(status(0).endsWith(QStringLiteral("Wpłata już zapisana — pomijamy"))) << status(0).toStdString();
    EXPECT_TRUE(status(1).endsWith(QStringLiteral("Wpłata już zapisana — pomijamy"))) << status(1).toStdString();
    EXPECT_EQ(shownControl<QPushButton>(review, "bank-transfer-save-0"), nullptr);
    review->reject();

    const Json first = serverPayments(one.id);
    // The payment's id is derived from the company and the bank's operation id, not drawn at
    // random, so the same transfer gives the same id every time it is read.
    EXPECT_EQ(first[0].at("id"),
              json::utf8(QStringLiteral("bank-") + sha256Hex(m_companyId + QStringLiteral("|op-1"))));
    // Amounts are kept in hundredths: 50,00 becomes 5000 and 123 becomes 12300.
    EXPECT_EQ(first[0].at("amount"), 5000);
    EXPECT_EQ(serverPayments(two.id)[0].at("amount"), 12300);
    // The register shows what the server holds.
    const QList<Invoice> shown = screen.state().documents();
    for (const Invoice& document : shown)
        EXPECT_EQ(json::dump(document.payments), json::dump(serverPayments(document.id)))
            << document.number.toStdString();
}

TEST_F(TestBackendRegisterTools, AJsonCopyRestoredOnItsOwnCompanySendsNothingAndAForeignOneIsRefused)
{
    const test::ScopedDocumentsFolder documents;
    ASSERT_TRUE(documents.isValid());
    // The picker reads this variable at the moment it is called, so the test changes the copy on
    // offer by assigning here between restores.
    std::optional<QString> chosenCopy;
    int picks = 0;
    InvoiceRegisterServices tools = services();
    // The picker has to be replaced before the services are moved into the screen below.
    tools.pickJsonCopy = [&chosenCopy, &picks]() -> QCoro::Task<std::optional<QString>> {
        ++picks;
        // A copy: QCoro moves from what is co_returned.
        std::optional<QString> chosen = chosenCopy;
        co_return chosen;
    };
    m_screen = std::make_unique<InvoiceRegisterScreen>(*m_device, std::nullopt, false, std::move(tools));
    m_screen->resize(1280, 860);
    m_screen->show();
    ASSERT_TRUE(test::waitUntil([&] { return !m_screen->state().loading(); }));
    InvoiceRegisterScreen& screen = *m_screen;
    const Invoice issued = issueOnServer(screen);
    test::runTask(screen.state().reload());

    chooseTool(screen, "invoice-tools-json-save", QStringLiteral("Zapisano: "));
    const QStringList written = QDir(documents.documents()).entryList({QStringLiteral("faktury_*.json")});
    // Exactly one file proves that the tool saved once and makes the first entry the copy to
    // restore.
    ASSERT_EQ(written.size(), 1);
    const QString path = QDir(documents.documents()).filePath(written.first());
    EXPECT_EQ(snackText(screen), QStringLiteral("Zapisano: ") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The picker hands over the copy's contents, not its path.
    chosenCopy = QString::fromUtf8(file.readAll());

    // A restore that succeeds says nothing; the foreign copy after it is told apart by its message.
    const qint64 before = operationCount();
    // The steps of chooseTool are spelled out here because that helper waits for a message, and
    // this restore shows none.
    chooseMenuEntry(screen, "invoice-setting-tools");
    QDialog* dialog = test::waitForDialog("invoice-tools-dialog");
    ASSERT_NE(dialog, nullptr);
    shownControl<QPushButton>(dialog, "invoice-tools-json-restore")->click();
    // The copy is picked inside the register's action: once it is idle again, the restore has ended.
    ASSERT_TRUE(test::waitUntil([&] { return picks == 1 && !screen.state().acting() && !screen.state().loading(); }));
    EXPECT_EQ(operationCount(), before) << "every document of the copy is on the server";

    Json foreign = json::parse(chosenCopy->toUtf8());
    // Only the company id changes and the document inside stays as it was, so the refusal can come
    // from nothing but the owner of the copy.
    foreign["companyId"] = json::utf8(newId());
    chosenCopy = QString::fromUtf8(json::dump(foreign));
    chooseTool(screen, "invoice-tools-json-restore",
               QStringLiteral("Kopia należy do innej lakierni lub ma inny format."));
    EXPECT_EQ(operationCount(), before);
    // The refused copy has neither added to the list nor replaced the document in it.
    ASSERT_EQ(screen.state().documents().size(), 1);
    EXPECT_EQ(screen.state().documents().first().id, issued.id);
}

} // namespace
} // namespace tinctoria
