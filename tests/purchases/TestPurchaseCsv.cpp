// The two CSV exports of received invoices: the list with the own marks and the own-payments register.

#include "PurchasesFixture.h"
#include "support/CsvReading.h"

#include "purchases/PurchaseMetadataCsv.h"

using namespace tinctoria;
using test::readCsv;
using test::runTask;

namespace test_purchase_csv {

// The tests here write purchase rows to CSV, read the bytes back with readCsv and compare cells
// with literal texts. Rows are stored with put, own data is then added through mark, setBasis or
// record, and the same rows are handed to buildPurchaseMetadataCsv or to exportCsv. The exports
// take the rows from the caller and look up marks or payments in the fixture's stores, so the own
// data has to be stored before the export. Cells are addressed by column position, so a changed
// column order in either header means changing the indexes used in the tests too.
const QStringList metadataHeader = {QStringLiteral("Środowisko"),
                                    QStringLiteral("Numer KSeF"),
                                    QStringLiteral("Numer faktury"),
                                    QStringLiteral("Data wystawienia"),
                                    QStringLiteral("Dostawca"),
                                    QStringLiteral("NIP dostawcy"),
                                    QStringLiteral("Netto z metadanych"),
                                    QStringLiteral("VAT z metadanych"),
                                    QStringLiteral("Brutto z metadanych"),
                                    QStringLiteral("Waluta"),
                                    QStringLiteral("Otwarta"),
                                    QStringLiteral("Status własny"),
                                    QStringLiteral("Notatka")};

// Twenty columns: 0 to 10 describe the document and its balance, 11 to 19 one own entry. The tests
// cut rows at index 11, so a new document column shifts each of those cuts.
const QStringList paymentsHeader = {QStringLiteral("Środowisko"),
                                    QStringLiteral("Numer KSeF"),
                                    QStringLiteral("Numer faktury"),
                                    QStringLiteral("Waluta"),
                                    QStringLiteral("Kwota dokumentu"),
                                    QStringLiteral("Rozliczono (zapłaty minus zwroty)"),
                                    QStringLiteral("Do zapłaty"),
                                    QStringLiteral("Do odzyskania"),
                                    QStringLiteral("Status własny płatności"),
                                    QStringLiteral("Termin z XML"),
                                    QStringLiteral("Oczekuje potwierdzenia"),
                                    QStringLiteral("ID wpisu"),
                                    QStringLiteral("Rodzaj"),
                                    QStringLiteral("Kwota wpisu"),
                                    QStringLiteral("Data płatności"),
                                    QStringLiteral("Sposób"),
                                    QStringLiteral("Referencja"),
                                    QStringLiteral("Notatka"),
                                    QStringLiteral("Wycofuje ID"),
                                    QStringLiteral("Zapis na serwerze")};

class TestPurchaseCsv : public test::PurchasesFixture {
protected:
    // Takes the fixture's row through JSON so that a test can give a field a form the row helper
    // does not offer, such as a numeric VAT or an unreadable gross. Without extras the row is
    // dated 2025-03-10 with a gross of 1230.00.
    static PurchaseInvoiceMeta metaRow(const QString& number, Json extra = Json::object())
    {
        Json object = row(number, QStringLiteral("2025-03-10"), QStringLiteral("1230.00")).toJson();
        // A key that is already there is overwritten and a new one added; the other fields keep
        // the values from row.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object[it.key()] = it.value();
        return PurchaseInvoiceMeta::fromJson(object);
    }

    // The texts pass through fromLatin1, so gross must be plain ASCII. The currency is fixed to
    // PLN, and a basis without a due date leaves the due-date cell empty.
    static PurchasePaymentBasis basis(const char* gross, std::optional<QString> due = std::nullopt)
    {
        return PurchasePaymentBasis::init(QString::fromLatin1(gross), QStringLiteral("PLN"), due);
    }

    // Fills in the kind and the amount only. A test sets the reference, note, method or withdrawn
    // ID itself, and an entry that does not go through record also needs its ID, date and basis.
    static PurchasePaymentEntry::Fields entry(const char* kind, const char* amount)
    {
        PurchasePaymentEntry::Fields f;
        f.kind = QString::fromLatin1(kind);
        f.amount = QString::fromLatin1(amount);
        return f;
    }

    // Checks the header on each export and returns the data rows alone, so rows[0] in a test is
    // the first data row. value(0) gives an empty list when nothing was read, which fails the
    // comparison instead of reading out of range.
    QList<QStringList> exported(const QList<PurchaseInvoiceMeta>& rows)
    {
        QList<QStringList> csv = readCsv(m_payments->exportCsv(rows));
        EXPECT_EQ(csv.value(0), paymentsHeader);
        return csv.mid(1);
    }

    // Stores read flag, status and note together as one mark, so a second call for the same number
    // replaces the earlier note as well.
    void mark(const QString& number, bool read, PurchaseStatus status, const QString& note)
    {
        runTask(m_invoices->setMark(number, PurchaseInvoiceMark{read, status, note}));
    }
};

TEST_F(TestPurchaseCsv, TheListHoldsTheMetadataAsTextsAndTheOwnMarks)
{
    // VAT is a JSON number here while net and gross are texts. The export keeps both forms: the
    // number comes out as -23.0, not as -23.00.
    const PurchaseInvoiceMeta correction =
        metaRow(numberOf(1), {{"netAmount", "-100.00"}, {"vatAmount", -23.0}, {"grossAmount", "-123.00"}});
    // No gross is given, so the 1230.00 expected below comes from metaRow's default.
    const PurchaseInvoiceMeta plain = metaRow(numberOf(2), {{"netAmount", "1000.00"}, {"vatAmount", "230.00"}});
    // Builds a row with as little as possible: no date, no seller object, no gross. Net and VAT
    // were not set in the first place.
    Json withoutKeys = row(numberOf(3), QString(), QString()).toJson();
    withoutKeys.erase("seller");
    withoutKeys.erase("grossAmount");
    const PurchaseInvoiceMeta bare = PurchaseInvoiceMeta::fromJson(withoutKeys);
    // Only the first of the three gets a mark; the other two show what the export writes when the
    // store has none.
    put({correction, plain, bare});
    mark(numberOf(1), true, PurchaseStatus::accountant, QStringLiteral("Sprawdzić \"korektę\""));

    const QList<QStringList> csv = readCsv(buildPurchaseMetadataCsv({correction, plain, bare}, *m_invoices));
    // One header and three documents. This has to stop the test on failure, because the rows are
    // indexed directly below.
    ASSERT_EQ(csv.size(), 4);
    EXPECT_EQ(csv[0], metadataHeader);
    // A leading minus gets an apostrophe, also when the amount was a number in the JSON. The
    // quotation marks inside the note must come back unchanged after quoting and reading.
    EXPECT_EQ(csv[1], (QStringList{QStringLiteral("PROD"), numberOf(1), QStringLiteral("1/2025"),
                                   QStringLiteral("2025-03-10"), QStringLiteral("Farby Sp. z o.o."),
                                   QStringLiteral("5261041727"), QStringLiteral("'-100.00"), QStringLiteral("'-23.0"),
                                   QStringLiteral("'-123.00"), QStringLiteral("PLN"), QStringLiteral("Tak"),
                                   QStringLiteral("Przekazana księgowości"), QStringLiteral("Sprawdzić \"korektę\"")}));
    // Without a stored mark: unread, under review, no note.
    EXPECT_EQ(csv[2].mid(6),
              (QStringList{QStringLiteral("1000.00"), QStringLiteral("230.00"), QStringLiteral("1230.00"),
                           QStringLiteral("PLN"), QStringLiteral("Nie"), QStringLiteral("Do weryfikacji"), QString()}));
    // Missing metadata gives empty cells, not zeros. The supplier's NIP is still there although
    // the seller object was erased, so it does not depend on that object.
    EXPECT_EQ(csv[3], (QStringList{QStringLiteral("PROD"), numberOf(3), QStringLiteral("1/2025"), QString(), QString(),
                                   QStringLiteral("5261041727"), QString(), QString(), QString(), QStringLiteral("PLN"),
                                   QStringLiteral("Nie"), QStringLiteral("Do weryfikacji"), QString()}));
}

TEST_F(TestPurchaseCsv, NotesThatASpreadsheetWouldRunAreGuarded)
{
    // Pairs of note and expected cell. The guard looks past leading blanks, the no-break space
    // included, to find an equals sign; a leading line break or tab is enough by itself, even
    // before plain words. An equals sign further inside, as in "Ala = kot", changes nothing. The
    // blanks themselves are kept after the apostrophe.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"\nZapłacono gotówką", u"'\nZapłacono gotówką"},
        {u"  =1+1", u"'  =1+1"},
        {u"\u00A0=HYPERLINK(\"x\")", u"'\u00A0=HYPERLINK(\"x\")"},
        {u"\tAla", u"'\tAla"},
        {u"Ala = kot", u"Ala = kot"},
    };
    put({metaRow(numberOf(1))});
    // The same invoice serves all cases, since each mark replaces the note of the case before.
    for (const auto& [note, cell] : cases) {
        mark(numberOf(1), false, PurchaseStatus::disputed, QString::fromUtf16(note));
        const QList<QStringList> csv = readCsv(buildPurchaseMetadataCsv({metaRow(numberOf(1))}, *m_invoices));
        ASSERT_EQ(csv.size(), 2);
        // Column 12 is the note, the last of the list's columns. The raw note is printed on
        // failure to tell the cases apart.
        EXPECT_EQ(csv[1].value(12), QString::fromUtf16(cell)) << QString::fromUtf16(note).toStdString();
    }
}

TEST_F(TestPurchaseCsv, AnEmptySelectionIsTheHeaderAlone)
{
    // The raw bytes are checked before parsing because the parsed cells do not show the format: a
    // UTF-8 byte order mark, semicolons between cells, quotes around each cell and CRLF at the end
    // of the line.
    const QByteArray bytes = buildPurchaseMetadataCsv({}, *m_invoices);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Środowisko\";\"Numer KSeF\";"));
    EXPECT_TRUE(bytes.endsWith("\"Notatka\"\r\n"));
    EXPECT_EQ(readCsv(bytes), QList<QStringList>{metadataHeader});
    // The payments register follows the same rule: without documents there is a header line,
    // closed by CRLF, and no data row.
    const QByteArray payments = m_payments->exportCsv({});
    EXPECT_TRUE(payments.endsWith("\"Zapis na serwerze\"\r\n"));
    EXPECT_EQ(readCsv(payments), QList<QStringList>{paymentsHeader});
}

TEST_F(TestPurchaseCsv, EveryOwnEntryRepeatsTheDocumentCells)
{
    const PurchaseInvoiceMeta document = metaRow(numberOf(1));
    put({document});
    // The same basis goes with all three entries; its due date is what the "Termin z XML" cell
    // shows.
    const PurchasePaymentBasis gross = basis("1230.00", QStringLiteral("2025-03-24"));
    // No method is set on this entry. The export is still expected to say "Przelew", so that is
    // the method an entry has unless a test names another.
    PurchasePaymentEntry::Fields transfer = entry("payment", "1000.00");
    transfer.reference = QStringLiteral("PRZ/03/17");
    transfer.note = QStringLiteral("=pierwsza rata");
    // record returns the entry's ID, which is needed twice: as the expected ID cell and, for the
    // second entry, as the target of the withdrawal.
    const QString first = record(numberOf(1), gross, transfer);
    PurchasePaymentEntry::Fields cash = entry("payment", "230.00");
    cash.method = QStringLiteral("cash");
    const QString second = record(numberOf(1), gross, cash);
    // A withdrawal carries 0.00 as its own amount. What it takes off the balance is the amount of
    // the entry named in reverses, here the 230.00 in cash.
    PurchasePaymentEntry::Fields withdrawal = entry("reversal", "0.00");
    withdrawal.method = QStringLiteral("other");
    withdrawal.reverses = second;
    withdrawal.note = QStringLiteral("Pomyłka");
    const QString third = record(numberOf(1), gross, withdrawal);

    const QList<QStringList> rows = exported({document});
    ASSERT_EQ(rows.size(), 3);
    // The balance after all three entries: 1000.00 + 230.00 - 230.00 = 1000.00 settled, so 230.00
    // of 1230.00 is still to pay and nothing is to be recovered.
    const QStringList documentCells = {QStringLiteral("PROD"),
                                       numberOf(1),
                                       QStringLiteral("1/2025"),
                                       QStringLiteral("PLN"),
                                       QStringLiteral("1230.00"),
                                       QStringLiteral("1000.00"),
                                       QStringLiteral("230.00"),
                                       QStringLiteral("0.00"),
                                       QStringLiteral("Częściowo rozliczona"),
                                       QStringLiteral("2025-03-24"),
                                       QStringLiteral("Nie")};
    // Each row carries the final balance, not a running one: the first entry's row already
    // reflects the withdrawal made later.
    for (const QStringList& row : rows)
        EXPECT_EQ(row.mid(0, 11), documentCells);
    // The note starts with an equals sign and is guarded here as in the metadata list. The last
    // two cells are empty: this entry withdraws nothing and has no server record.
    EXPECT_EQ(rows[0].mid(11),
              (QStringList{first, QStringLiteral("payment"), QStringLiteral("1000.00"), QStringLiteral("2025-03-12"),
                           QStringLiteral("Przelew"), QStringLiteral("PRZ/03/17"), QStringLiteral("'=pierwsza rata"),
                           QString(), QString()}));
    // The withdrawn payment keeps its row and its original amount; the register shows the
    // withdrawal as a further row instead of removing the entry.
    EXPECT_EQ(rows[1].mid(11, 5), (QStringList{second, QStringLiteral("payment"), QStringLiteral("230.00"),
                                               QStringLiteral("2025-03-12"), QStringLiteral("Gotówka")}));
    // The column before the last links the withdrawal to the entry it cancels by that entry's ID.
    EXPECT_EQ(rows[2].mid(11),
              (QStringList{third, QStringLiteral("reversal"), QStringLiteral("0.00"), QStringLiteral("2025-03-12"),
                           QStringLiteral("Inny sposób"), QString(), QStringLiteral("Pomyłka"), second, QString()}));
}

TEST_F(TestPurchaseCsv, ADocumentWithoutEntriesHasNineEmptyCellsAndOneWithoutBasisIsUndetermined)
{
    const PurchaseInvoiceMeta document = metaRow(numberOf(1));
    // This gross cannot be read as an amount, so no basis can be derived from it. The currency is
    // a separate field and must survive.
    const PurchaseInvoiceMeta unreadable = metaRow(numberOf(2), {{"grossAmount", "1 23,4,5"}, {"currency", "EUR"}});
    put({document, unreadable});
    const QList<QStringList> rows = exported({document, unreadable});
    ASSERT_EQ(rows.size(), 2);
    // No basis was set for this document, so 1230.00 comes from its metadata. The document still
    // gets a row: 11 filled or empty document cells and 9 empty entry cells make the 20 columns.
    EXPECT_EQ(rows[0],
              (QStringList{QStringLiteral("PROD"), numberOf(1), QStringLiteral("1/2025"), QStringLiteral("PLN"),
                           QStringLiteral("1230.00"), QStringLiteral("0.00"), QStringLiteral("1230.00"),
                           QStringLiteral("0.00"), QStringLiteral("Nierozliczona"), QString(), QStringLiteral("Nie")}
               + QStringList(9, QString())));
    // An unknown basis leaves all four amounts empty. A 0.00 here would wrongly read as nothing to
    // pay.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("PROD"), numberOf(2), QStringLiteral("1/2025"),
                                    QStringLiteral("EUR"), QString(), QString(), QString(), QString(),
                                    QStringLiteral("Nieustalona"), QString(), QStringLiteral("Nie")}
                        + QStringList(9, QString())));
}

TEST_F(TestPurchaseCsv, TheOwnStatusAndTheSumsOfEachSettlement)
{
    struct Case {
        const char* gross;
        std::vector<std::pair<const char*, const char*>> entries; // kind, amount
        // Compared with columns 4 to 8 of the payments register, in this order.
        QStringList sums;                                         // basis, settled, due, to recover, status
    };
    // Settled is payments minus refunds. When it is below the basis, the document type decides the
    // column: 100.00 - 60.00 leaves 40.00 to pay. For a correction the signs turn: -100.00 with
    // 40.00 refunded leaves 60.00 to recover, and 150.00 refunded is 50.00 too much, which is then
    // to be paid back. Only the negative cells get an apostrophe.
    const Case cases[] = {
        {"100.00", {}, {"100.00", "0.00", "100.00", "0.00", "Nierozliczona"}},
        {"100.00", {{"payment", "60.00"}}, {"100.00", "60.00", "40.00", "0.00", "Częściowo rozliczona"}},
        {"100.00", {{"payment", "120.00"}}, {"100.00", "120.00", "0.00", "20.00", "Nadpłata"}},
        {"100.00", {{"payment", "100.00"}}, {"100.00", "100.00", "0.00", "0.00", "Rozliczona"}},
        {"-100.00", {{"refund", "150.00"}}, {"'-100.00", "'-150.00", "50.00", "0.00", "Zwrot powyżej kwoty korekty"}},
        {"-100.00", {}, {"'-100.00", "0.00", "0.00", "100.00", "Oczekuje zwrotu"}},
        {"-100.00", {{"refund", "40.00"}}, {"'-100.00", "'-40.00", "0.00", "60.00", "Częściowy zwrot"}},
    };
    QList<PurchaseInvoiceMeta> documents;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        documents.append(metaRow(numberOf(i), {{"grossAmount", cases[i].gross}}));
        put({documents.back()});
        // Set for each case, so that those without entries have a stored basis as well.
        runTask(m_payments->setBasis(numberOf(i), basis(cases[i].gross)));
        for (const auto& [kind, amount] : cases[i].entries)
            record(numberOf(i), basis(cases[i].gross), entry(kind, amount));
    }
    const QList<QStringList> rows = exported(documents);
    // Holds because no case has more than one entry. A case with two entries would give two rows,
    // and rows[i] would no longer match cases[i].
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(rows[i].mid(4, 5), cases[i].sums) << cases[i].gross << " row " << i;
}

TEST_F(TestPurchaseCsv, AnEntryWaitingForConfirmationIsShown)
{
    const PurchaseInvoiceMeta document = metaRow(numberOf(1));
    put({document});
    const PurchasePaymentBasis gross = basis("1230.00");
    runTask(m_payments->setBasis(numberOf(1), gross));
    // This entry is completed by hand because it goes to addPending directly, without the record
    // helper.
    PurchasePaymentEntry::Fields f = entry("payment", "100.00");
    f.id = QStringLiteral("00000000-0000-4000-8000-000000000099");
    f.paidOn = QStringLiteral("2025-03-12");
    f.basis = gross;
    // Access is lost between taking the entry and committing it: the entry stays pending.
    int asked = 0;
    // The access callback says yes to the first question and no to the second. The entry is
    // therefore taken in, but the commit is refused with a StateError.
    EXPECT_THROW(runTask(m_payments->addPending(numberOf(1), PurchasePaymentEntry::create(f),
                                                [&asked] { return ++asked == 1; })),
                 StateError);
    ASSERT_TRUE(m_payments->hasPending(numberOf(1)));
    // A document without entries would also give one row, so it is the cells below that show the
    // pending state.
    const QList<QStringList> rows = exported({document});
    ASSERT_EQ(rows.size(), 1);
    // Column 10 is "Oczekuje potwierdzenia".
    EXPECT_EQ(rows[0].value(10), QStringLiteral("Tak"));
    // A pending entry does not change the balance.
    EXPECT_EQ(rows[0].value(5), QStringLiteral("0.00"));
}

} // namespace test_purchase_csv
