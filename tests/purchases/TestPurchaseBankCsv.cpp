// Supplier payments from a bank file: the exchange format, the strict match to one received invoice, the entry a
// confirmed operation becomes and the import with its dialog.

#include "purchases/PurchasesFixture.h"
#include "support/ThrownMessage.h"

#include "purchases/PurchaseBankCsv.h"
#include "purchases/PurchaseBankDialogState.h"

#include <QCryptographicHash>

namespace tinctoria {
namespace {

using test::FaXmlFixture;
using test::runTask;

// Follows a supplier payment from a line of CSV to a committed entry. The parser tests feed text
// straight to parsePurchaseBankCsv, the match tests look for the invoice whose balance one parsed
// operation fits, and the import tests run the screen's importBankCsv with scripted prompts and
// act while the dialog is open. The fixtures build on each other, so the import tests start from
// the same document with 400,00 still due. The operation's id links the steps: the entry id is
// derived from it, and that is how a second import knows what is already saved.
const QString header = QStringLiteral("id;data;kwota;waluta;nip;faktura;tytul\n");

// Returns the message of the error thrown, or "<no error>" when the text parses, so the same
// helper can also show that a text is accepted.
QString parseFailure(const QString& text)
{
    return test::thrownMessage([&] { parsePurchaseBankCsv(text); });
}

// Builds the operation through the parser and not field by field, so matching is tried on what a
// file really yields. The amount is written as in the file, with a minus for money paid out.
PurchaseBankOperation operation(const char* amount, const QString& date = QStringLiteral("2025-03-18"),
                                const QString& number = QStringLiteral("FV/2025/03/17"))
{
    return parsePurchaseBankCsv(
               header
               + QStringLiteral("op-1;%1;%2;PLN;5261041727;%3;Zapłata").arg(date, QString::fromLatin1(amount), number))
        .first();
}

TEST(TestPurchaseBankCsv, ReadsTheExchangeFormat)
{
    // The byte order mark, the spaces and capitals in the header, the mixed line ends, the blank
    // line and the row of nothing but separators are all tolerated, which leaves two operations.
    const QList<PurchaseBankOperation> read = parsePurchaseBankCsv(
        QStringLiteral("\uFEFF ID ; Data;Kwota;Waluta;NIP;Faktura;Tytul\r\n\r\n;;\n"
                       "A-1;2025-03-18;-1 250,50;PLN;5261041727;FV/1;\"Za fakturę; \"\"pilne\"\"\"\r\n"
                       "a-1;2025-03-18;100.00;EUR;5261041727;FV/2;Zwrot\n"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).id, QStringLiteral("A-1"));
    // Amounts are whole hundredths with the sign kept: "-1 250,50" loses its space and becomes
    // -125050. The second row shows that a point is accepted as well as a comma.
    EXPECT_EQ(read.at(0).amount, BigInteger(-125050));
    // Inside quotes a semicolon belongs to the text and a doubled quote stands for one.
    EXPECT_EQ(read.at(0).title, QStringLiteral("Za fakturę; \"pilne\""));
    EXPECT_EQ(read.at(0).entryKind(), QStringLiteral("payment"));
    // Ids differ by case: "a-1" is not a repeat of "A-1", otherwise the file would be refused.
    EXPECT_EQ(read.at(1).id, QStringLiteral("a-1"));
    // The sign alone decides the kind: money going out is a payment, money coming in is a refund.
    EXPECT_EQ(read.at(1).entryKind(), QStringLiteral("refund"));
}

TEST(TestPurchaseBankCsv, RefusesAFaultyFileWithItsReason)
{
    const QString format = QStringLiteral("Format: id;data;kwota;waluta;nip;faktura;tytul. Maksymalnie 1000 operacji.");
    const QString record = QStringLiteral("Sprawdź ID, datę, walutę, NIP i numer faktury.");
    const QString good = QStringLiteral("1;2025-03-18;-10,00;PLN;5261041727;FV/1;T\n");
    QString many = header;
    // Ids 0 to 1000 make 1001 operations, one more than the format allows.
    for (int n = 0; n < 1001; ++n)
        many += QStringLiteral("%1;2025-03-18;-1,00;PLN;5261041727;FV/1;T\n").arg(n);
    // Each row breaks one rule. Among the less obvious ones, the same good line twice repeats its
    // id, a quote after a space does not open a quoted field, 1,234 has three decimals, 30
    // February does not exist, 526104172 is one digit short and the lowercase currency is not
    // accepted. The last two rows have an id of 121 and a title of 1001 characters.
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {QString(), format},
        {QStringLiteral("id;data;kwota;waluta;nip;faktura;tytul;\n") + good, format},
        {header, format},
        {many, format},
        {header + good + good, record},
        {header + QStringLiteral("1;2025-03-18;-10,00;PLN;5261041727;FV/1; \"T\"\n"),
         QStringLiteral("Niepoprawne cudzysłowy w CSV.")},
        {header + QStringLiteral("1;2025-03-18;-10,00;PLN;5261041727;FV/1;\"T\"x\n"),
         QStringLiteral("Niepoprawne pole CSV po cudzysłowie.")},
        {header + QStringLiteral("1;2025-03-18;-10,00;PLN;5261041727;FV/1;\"T\n"),
         QStringLiteral("Niezamknięty cudzysłów w CSV.")},
        {header + QStringLiteral("1;2025-03-18;0,00;PLN;5261041727;FV/1;T\n"),
         QStringLiteral("Operacja bankowa nie może mieć kwoty zero.")},
        {header + QStringLiteral("1;2025-03-18;1,234;PLN;5261041727;FV/1;T\n"),
         QStringLiteral("Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku.")},
        {header + QStringLiteral("1;2025-02-30;-1,00;PLN;5261041727;FV/1;T\n"), record},
        {header + QStringLiteral("1;2025-03-18;-1,00;pln;5261041727;FV/1;T\n"), record},
        {header + QStringLiteral("1;2025-03-18;-1,00;PLN;526104172;FV/1;T\n"), record},
        {header + QStringLiteral("1;2025-03-18;-1,00;PLN;5261041727;;T\n"), record},
        {header + QStringLiteral("1;2025-03-18;-1,00;PLN;5261041727;FV/1;T;x\n"), record},
        {header + QString(121, QLatin1Char('x')) + QStringLiteral(";2025-03-18;-1,00;PLN;5261041727;FV/1;T\n"), record},
        {header + QStringLiteral("1;2025-03-18;-1,00;PLN;5261041727;FV/1;") + QString(1001, QLatin1Char('t')), record},
    };
    // The text is cut to 80 characters in the failure report because one case has over a thousand
    // lines.
    for (const auto& c : cases)
        EXPECT_EQ(parseFailure(c.text), c.message) << c.text.left(80).toStdString();

    // Exactly 1000 operations still pass, which fixes the limit from the other side.
    QString thousand = header;
    for (int n = 0; n < 1000; ++n)
        thousand += QStringLiteral("%1;2025-03-18;-1,00;PLN;5261041727;FV/1;T\n").arg(n);
    EXPECT_EQ(parsePurchaseBankCsv(thousand).size(), 1000);

    // Fills the text up to 2,000,001 characters, all ASCII and so one byte each. One space fewer
    // gives exactly 2,000,000, which is accepted, and the trailing spaces count as an empty line.
    const QString padding = QString(2'000'000 - header.size() - good.size() + 1, QLatin1Char(' '));
    EXPECT_EQ(parseFailure(header + good + padding), QStringLiteral("CSV przekracza 2 MB."));
    EXPECT_EQ(parseFailure(header + good + padding.chopped(1)), QStringLiteral("<no error>"));
}

TEST(TestPurchaseBankCsv, EntryIdIsNameBasedWithinTheScope)
{
    const PurchaseBankOperation op = operation("-10,00");
    const QString id = purchaseBankEntryId(op, QStringLiteral("scope-a"));
    // The id is worked out here a second time from its recipe: SHA-256 over a fixed prefix, the
    // scope and the operation's id, cut to 16 bytes. Changing the prefix or the order would give
    // saved operations new ids, and a repeated import would offer them again.
    QByteArray digest = QCryptographicHash::hash("purchase-bank|scope-a|op-1", QCryptographicHash::Sha256).left(16);
    // Puts the UUID version 5 in the high half of byte 6 and keeps the low half: 0xA3 would become
    // 0x53. The next line sets the top two bits of byte 8 to 10, the UUID variant.
    digest[6] = char((quint8(digest[6]) & 0x0F) | 0x50);
    digest[8] = char((quint8(digest[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(digest.toHex());
    EXPECT_EQ(id,
              hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20));
    // Position 14 comes after eight digits, a hyphen, four digits and a hyphen, so it is the
    // version digit.
    EXPECT_EQ(id.at(14), QLatin1Char('5'));
    EXPECT_EQ(purchaseBankEntryId(op, QStringLiteral("scope-a")), id);
    // The scope is part of the hash, so the same bank operation gets different ids in two
    // workshops.
    EXPECT_NE(purchaseBankEntryId(op, QStringLiteral("scope-b")), id);
}

class TestPurchaseBankMatch : public test::PurchasesFixture {
protected:
    // A document of 400,00 due (1230,00 gross, 830,00 paid) with its XML, and one never downloaded.
    void SetUp() override
    {
        PurchasesFixture::SetUp();
        put({row(m_due, QStringLiteral("2025-03-10"), QStringLiteral("1230.00"), QStringLiteral("PLN"),
                 QStringLiteral("Farby"), QStringLiteral("FV/2025/03/17")),
             row(m_bare, QStringLiteral("2025-03-10"), QStringLiteral("100.00"), QStringLiteral("PLN"),
                 QStringLiteral("Farby"), QStringLiteral("FV/BARE"))});
        // m_bare gets no XML on purpose, so there is a listed invoice whose payment terms are not
        // known.
        archive(m_due, FaXmlFixture{});
        pay(m_due, basis(), "830.00");
    }

    // Parsed from the same default document that SetUp archives for m_due, so payments entered
    // with it refer to the terms the store finds there.
    static PurchasePaymentBasis basis()
    {
        return PurchasePaymentBasis::fromXml(FaXmlInvoice::parseBytes(FaXmlFixture{}.bytes()));
    }

    // Gives the KSeF numbers in the order the match returns them. An empty list means the
    // operation fits nothing, which the import shows as no clear match.
    QStringList matched(const PurchaseBankOperation& op) const
    {
        QStringList out;
        for (const PurchaseInvoiceMeta& meta :
             matchPurchaseBankOperation(op, *m_invoices, *m_payments, Clock::nowLocal()))
            out.append(meta.ksefNumber());
        return out;
    }

    const QString m_due = numberOf(1);
    const QString m_bare = numberOf(2);
};

TEST_F(TestPurchaseBankMatch, MatchesOnlyWhatIsStrictlyDue)
{
    // 400,00 is due, so a part of it and the whole both match, while 500,00 would overpay by
    // 100,00 and matches nothing.
    EXPECT_EQ(matched(operation("-250,00")), QStringList{m_due});
    EXPECT_EQ(matched(operation("-400,00")), QStringList{m_due});
    EXPECT_TRUE(matched(operation("-500,00")).isEmpty());
    // By the KSeF number too, and only on the exact text.
    EXPECT_EQ(matched(operation("-250,00", QStringLiteral("2025-03-18"), m_due)), QStringList{m_due});
    // The same invoice number in lower case is not accepted, as letters are compared exactly.
    EXPECT_TRUE(matched(operation("-250,00", QStringLiteral("2025-03-18"), QStringLiteral("fv/2025/03/17"))).isEmpty());
    // Booked tomorrow; nothing to recover; never downloaded.
    EXPECT_TRUE(matched(operation("-250,00", QStringLiteral("2025-03-21"))).isEmpty());
    // 20 March is the current day in this fixture: an operation booked on the day itself counts,
    // one booked a day later does not.
    EXPECT_EQ(matched(operation("-250,00", QStringLiteral("2025-03-20"))), QStringList{m_due});
    EXPECT_TRUE(matched(operation("100,00")).isEmpty());
    EXPECT_TRUE(matched(operation("-10,00", QStringLiteral("2025-03-18"), QStringLiteral("FV/BARE"))).isEmpty());
}

TEST_F(TestPurchaseBankMatch, AnOverpaidDocumentTakesARefund)
{
    // 830,00 and 500,00 make 1330,00 against a gross of 1230,00, so the document is overpaid by
    // 100,00.
    pay(m_due, basis(), "500.00");
    EXPECT_EQ(matched(operation("100,00")), QStringList{m_due});
    // One hundredth more than the overpayment is already too much to be its refund, and with
    // nothing left to pay even 1,00 going out finds no match.
    EXPECT_TRUE(matched(operation("100,01")).isEmpty());
    EXPECT_TRUE(matched(operation("-1,00")).isEmpty());
}

TEST_F(TestPurchaseBankMatch, TheEntryCarriesTheOperation)
{
    PurchaseBankOperation op = operation("-250,00");
    // Longer than the note allows: the entry keeps the first 480 characters of the title after its
    // prefix.
    op.title = QString(600, QLatin1Char('t'));
    const PurchasePaymentEntry entry = purchaseBankEntry(op, *m_invoices, basis());
    EXPECT_EQ(entry.id(), purchaseBankEntryId(op, m_invoices->scopeKey()));
    EXPECT_EQ(entry.kind(), QStringLiteral("payment"));
    // The amount is stored without its sign and with a point; the direction is carried by the
    // kind.
    EXPECT_EQ(entry.amount(), QStringLiteral("250.00"));
    EXPECT_EQ(entry.paidOn(), QStringLiteral("2025-03-18"));
    EXPECT_EQ(entry.method(), QStringLiteral("bank"));
    // The reference holds a hash of the operation's id, not the id itself, so its length is the
    // same for any id: 4 characters for the prefix and 64 hex digits make 68.
    EXPECT_EQ(entry.reference(),
              QStringLiteral("CSV ")
                  + QString::fromLatin1(QCryptographicHash::hash("op-1", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(entry.reference().size(), 68);
    EXPECT_EQ(entry.note(), QStringLiteral("Import CSV: ") + QString(480, QLatin1Char('t')));
    // Both permissions stay off, so an imported entry does not ask to be let past as a duplicate
    // or an overpayment.
    EXPECT_FALSE(entry.allowDuplicate());
    EXPECT_FALSE(entry.allowOverpayment());
}

// The import from the screen's button: the file, the dialog and its confirmations.
class TestPurchaseBankImport : public TestPurchaseBankMatch {
protected:
    void writeFile(const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(QStringLiteral("bank.csv")));
        // ASSERT_TRUE leaves this helper, not the test that called it. The file is flushed and
        // closed when the QFile goes out of scope, before the import reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Runs the import; `inDialog` acts on the open dialog before it is closed.
    void import(const std::function<void(PurchaseBankDialogState&)>& inDialog)
    {
        PurchasesState::Prompts prompts;
        // Answers the file prompt with the prepared file and keeps the extensions that were asked
        // for, so a test can check the filter.
        prompts.pickFile = [this](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
            m_extensions = extensions;
            co_return PickedFile(m_dir.filePath(QStringLiteral("bank.csv")));
        };
        // The dialog counts as closed when this coroutine returns, so whatever inDialog does
        // happens while the import is still waiting. The callback is captured by copy because the
        // prompts are handed to the state, which outlives this call.
        prompts.showBankDialog = [this, inDialog](PurchaseBankDialogState& dialog) -> QCoro::Task<void> {
            ++m_dialogs;
            // The screen has to stay busy while the dialog is open; the check after the import
            // shows that this ends on success and on failure alike.
            EXPECT_TRUE(m_state->busy());
            inDialog(dialog);
            co_return;
        };
        prompts.notify = [this](QString text) { m_notices.append(text); };
        m_state->setPrompts(prompts);
        runTask(m_state->importBankCsv());
        EXPECT_FALSE(m_state->busy());
    }

    // Leaves out the first line, with the invoice number and NIP, and returns the line that tells
    // the state of the match.
    static QString subtitleLine(const PurchaseBankItem& item) { return item.subtitle.section(u'\n', 1); }

    QStringList m_extensions;
    QStringList m_notices;
    int m_dialogs = 0;
};

TEST_F(TestPurchaseBankImport, AConfirmedOperationIsSavedOnceAndKnownAgain)
{
    // The basis comes from the archived XML during the import, not from an earlier opening.
    const QString other = numberOf(3);
    put({row(other, QStringLiteral("2025-03-10"), QStringLiteral("1230.00"), QStringLiteral("PLN"),
             QStringLiteral("Farby"), QStringLiteral("FV/OTHER"))});
    FaXmlFixture otherXml;
    otherXml.number = QStringLiteral("FV/OTHER");
    archive(other, otherXml);
    // The first operation fits the 400,00 still due, the second exceeds it, and the third belongs
    // to the other invoice, on which nothing has been paid yet.
    writeFile((header
               + QStringLiteral("b-1;2025-03-18;-250,00;PLN;5261041727;FV/2025/03/17;Przelew\n"
                                "b-2;2025-03-18;-999,00;PLN;5261041727;FV/2025/03/17;Za dużo\n"
                                "b-3;2025-03-18;-30,00;PLN;5261041727;FV/OTHER;Inna\n"))
                  .toUtf8());
    openState();
    import([this](PurchaseBankDialogState& dialog) {
        QList<PurchaseBankItem> items = dialog.items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).title, QStringLiteral("2025-03-18 · -250.00 PLN"));
    EXPECT_EQ(items.at(0).subtitle.section(u'\n', 0, 0), QStringLiteral("FV/2025/03/17 · NIP 5261041727"));
    EXPECT_EQ(subtitleLine(items.at(0)), QStringLiteral("Dopasowano: FV/2025/03/17"));
    EXPECT_TRUE(items.at(0).confirmEnabled);
    // An operation without a match stays in the list with its reason but offers no confirmation.
    EXPECT_FALSE(items.at(1).confirmShown);
    EXPECT_TRUE(subtitleLine(items.at(1)).startsWith(QStringLiteral("Brak jednoznacznego dopasowania")));
    EXPECT_EQ(subtitleLine(items.at(2)), QStringLiteral("Dopasowano: FV/OTHER"));
    runTask(dialog.confirm(0));
    EXPECT_TRUE(dialog.canClose());
    // Fetched again because items is a copy made before the confirmation and would still show the
    // old state.
    items = dialog.items();
    EXPECT_EQ(subtitleLine(items.at(0)), QStringLiteral("Operacja już zapisana. Sprawdź historię przed korektą."));
    EXPECT_FALSE(items.at(0).confirmShown);
});
EXPECT_EQ(m_extensions, QStringList{QStringLiteral("csv")});
const QList<PurchasePaymentEntry> entries = m_payments->committedEntries(m_due);
// The payment of 830,00 from SetUp and the imported 250,00.
ASSERT_EQ(entries.size(), 2);
EXPECT_EQ(entries.last().note(), QStringLiteral("Import CSV: Przelew"));
// The entry went all the way to committed; one left pending would block the next entry of this
// document.
EXPECT_FALSE(m_payments->hasPending(m_due));

// Loaded again: the same operation is recognised by its id and not offered a second time.
    import([](PurchaseBankDialogState& dialog) {
        const QList<PurchaseBankItem> items = dialog.items();
    EXPECT_EQ(subtitleLine(items.at(0)), QStringLiteral("Operacja już zapisana. Sprawdź historię przed korektą."));
    EXPECT_FALSE(items.at(0).confirmShown);
    // Confirmed although the button is not shown: the state has to refuse it as well, and the
    // count below stays at two.
    runTask(dialog.confirm(0));
    } // namespace
);
EXPECT_EQ(m_payments->committedEntries(m_due).size(), 2);
EXPECT_EQ(m_dialogs, 2);
} // namespace tinctoria

TEST_F(TestPurchaseBankImport, AFaultyFileNeverOpensTheDialog)
{
    // The second file holds a byte that is not valid UTF-8 and ends in the general message, while
    // the other two give the parser's own reason. The third is one byte over the size limit.
    const struct {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {(header + QStringLiteral("b-1;2025-03-18;0,00;PLN;5261041727;FV/1;T\n")).toUtf8(),
         QStringLiteral("Operacja bankowa nie może mieć kwoty zero.")},
        {header.toUtf8() + "b-1;2025-03-18;-1,00;PLN;5261041727;FV/1;\xff\n",
         QStringLiteral("Nie odczytano faktur. Sprawdź połączenie i spróbuj ponownie.")},
        {QByteArray(2'000'001, ' '), QStringLiteral("CSV przekracza 2 MB.")},
    };
    openState();
    for (const auto& c : cases) {
        writeFile(c.bytes);
        import([](PurchaseBankDialogState&){});
        EXPECT_EQ(m_state->errorText(), std::optional<QString>(c.error));
    }
    EXPECT_EQ(m_dialogs, 0);
    // Just the payment from SetUp remains: no faulty file adds anything.
    EXPECT_EQ(m_payments->committedEntries(m_due).size(), 1);
}

TEST_F(TestPurchaseBankImport, ARefusedConfirmationIsToldAndNothingStays)
{
    writeFile((header + QStringLiteral("b-1;2025-03-18;-250,00;PLN;5261041727;FV/2025/03/17;Przelew\n")).toUtf8());
    openState();
    import([this](PurchaseBankDialogState& dialog) {
        const QList<PurchaseBankItem> items = dialog.items();
    ASSERT_TRUE(items.at(0).confirmEnabled);
    // Access is asked for whenever the items are built, so the confirmation disappears at the next
    // call and comes back with the access.
    m_access = false;
    EXPECT_FALSE(dialog.items().at(0).confirmShown);
    m_access = true;
    // Another entry of the document waits meanwhile: the store refuses a second one.
    PurchasePaymentEntry::Fields f;
    f.id = QStringLiteral("00000000-0000-4000-8000-000000000077");
    f.kind = QStringLiteral("payment");
    f.amount = QStringLiteral("1.00");
    f.paidOn = QStringLiteral("2025-03-12");
    f.basis = basis();
    // The callback says yes the first time and no from then on. addPending therefore stops with an
    // error halfway, after the entry was put down as pending and before it is committed, which is
    // the state this test needs.
    int asked = 0;
    EXPECT_ANY_THROW(
        runTask(m_payments->addPending(m_due, PurchasePaymentEntry::create(f), [&asked] { return ++asked == 1; })));
    // Uses the operation and candidates read before the other entry appeared, as a user would who
    // confirms a dialog opened earlier.
    runTask(m_state->confirmBankEntries(dialog, items.at(0).operation, items.at(0).candidates));
    // The refused operation is neither confirmed nor in progress, so the dialog is not left
    // waiting for it.
    EXPECT_TRUE(dialog.confirmed().isEmpty());
    EXPECT_TRUE(dialog.inProgress().isEmpty());
});
EXPECT_EQ(m_notices, QStringList{QStringLiteral("Najpierw potwierdź poprzedni oczekujący zapis.")});
// Neither the pending entry nor the refused operation counts as committed; the 830,00 from SetUp
// is the single one.
EXPECT_EQ(m_payments->committedEntries(m_due).size(), 1);
}

} // namespace
} // namespace tinctoria
