// The sales bank statement: what the reader accepts and refuses, which document a transfer may pay, that the
// indexed matcher of the review finds exactly what the plain candidate test finds, and how the review reads a
// transfer already booked.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "register/bank/BankImportReview.h"
#include "register/bank/SalesBankCsv.h"
#include "register/bank/SalesBankMatch.h"

#include <QCryptographicHash>

namespace tinctoria {
namespace {

using test::thrownMessage;

// Ends with a line feed, so a case can append its row directly.
const QString header = QStringLiteral("id;data;kwota;tytul\n");
// One text answers several different faults. Each case that expects it therefore holds a single
// fault, since the message alone would not tell which rule refused the row.
const QString rowRefused =
    QStringLiteral("Niepoprawny lub powtórzony przelew. Sprawdź ID, datę, dodatnią kwotę PLN i tytuł.");
const QString headerRefused = QStringLiteral("Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN.");

TEST(TestSalesBankImport, TheStatementIsReadWithItsQuotesLineEndsAndAmounts)
{
    // One text gathers the forms the reader accepts: a byte order mark, a header in capitals, both
    // kinds of line end, and a row of blank cells that is skipped. Inside quotes a semicolon and a
    // line feed belong to the title, and a doubled quote stands for one. Spaces around a cell are
    // dropped, even before an opening quote.
    const QString text = QStringLiteral("\uFEFFID;DATA;KWOTA;TYTUL\r\n"
                                        "op-1;2026-03-10;12,5;\"FV/1/2026; \"\"zaliczka\"\"\"\r\n"
                                        " ; ; ; \r\n"
                                        "op-2 ; 2026-03-11 ;7; \"tytuł\nz nową\nlinią\"\n");
    const QList<SalesBankTransfer> transfers = importSalesBankCsv(text);
    ASSERT_EQ(transfers.size(), 2);
    // Amounts are counted in grosze, and a single decimal means tens: 12,5 becomes 1250, and the
    // whole 7 in the next row becomes 700.
    EXPECT_EQ(transfers.at(0),
              (SalesBankTransfer{"op-1", "2026-03-10", QStringLiteral("FV/1/2026; \"zaliczka\""), 1250}));
    EXPECT_EQ(transfers.at(1), (SalesBankTransfer{"op-2", "2026-03-11", QStringLiteral("tytuł\nz nową\nlinią"), 700}));
    // A header without rows is a valid empty statement, unlike a text of blank rows, which is
    // refused below for lacking the header.
    EXPECT_TRUE(importSalesBankCsv(header).isEmpty()) << "the header alone";
}

TEST(TestSalesBankImport, EachRefusalHasItsText)
{
    // One row over the limit of 1000. Each row has its own id, so the refusal comes from the count
    // and not from a repeated id.
    QString thousand = header;
    for (int at = 0; at < 1001; ++at)
        thousand += QStringLiteral("op-%1;2026-03-10;1,00;FV/1/2026\n").arg(at);
    // The oversized text is filled up to exactly 2,000,001 characters, header included, and all of
    // them are ASCII, so characters and UTF-8 bytes give the same size. Zero is a well-formed
    // amount and gets its own message, while a negative amount falls under the general row
    // message. 30 February has the right shape but is not a date.
    const struct {
        const char* what;
        QString text;
        QString message;
    } cases[] = {
        {"fifth empty column", QStringLiteral("ID;DATA;KWOTA;TYTUL;\nop;2026-03-10;1;t\n"), headerRefused},
        {"no rows", QStringLiteral(" \n;;\n"), headerRefused},
        {"other header", QStringLiteral("id;data;kwota;waluta;tytul\n"), headerRefused},
        {"over 2 MB", header + QString(2'000'001 - header.size(), u'x'), QStringLiteral("Plik przekracza 2 MB.")},
        {"1001 transfers", thousand, QStringLiteral("Zaimportuj maksymalnie 1000 przelewów naraz.")},
        {"open quote at the end", header + QStringLiteral("op;2026-03-10;1;\"FV/1"),
         QStringLiteral("Niezamknięty cudzysłów w CSV.")},
        {"zero", header + QStringLiteral("op;2026-03-10;0,00;FV/1\n"),
         QStringLiteral("Import obsługuje tylko dodatnie wpłaty PLN.")},
        {"negative", header + QStringLiteral("op;2026-03-10;-5,00;FV/1\n"), rowRefused},
        {"thousands separator", header + QStringLiteral("op;2026-03-10;1 000,00;FV/1\n"), rowRefused},
        {"three decimals", header + QStringLiteral("op;2026-03-10;1,005;FV/1\n"), rowRefused},
        {"30 February", header + QStringLiteral("op;2025-02-30;5,00;FV/1\n"), rowRefused},
        {"repeated id", header + QStringLiteral("op;2026-03-10;5;a\nop;2026-03-11;5;b\n"), rowRefused},
        {"id too long", header + QString(121, u'i') + QStringLiteral(";2026-03-10;5;a\n"), rowRefused},
        {"empty title", header + QStringLiteral("op;2026-03-10;5;\"\"\n"), rowRefused},
        {"three cells", header + QStringLiteral("op;2026-03-10;5\n"), rowRefused},
    };
    for (const auto& row : cases)
        EXPECT_EQ(thrownMessage([&] { importSalesBankCsv(row.text); }), row.message) << row.what;
    // The accepted side of the limits: an id of 120 characters passes where 121 was refused. The
    // amount 99999999,99 is 9,999,999,999 grosze, which no longer fits in 32 bits.
    EXPECT_EQ(
        importSalesBankCsv(header + QString(120, u'i') + QStringLiteral(";2026-03-10;99999999,99;t\n")).first().amount,
        9'999'999'999);
}

// The line is priced gross, so the gross argument is the sum to be paid: with 10000, a transfer of
// 10000 fits and one of 10001 does not.
Invoice issued(const char* id, const char* number, qint64 gross, const char* issueDate = "2026-03-01")
{
    Invoice document = test::sampleInvoice(QString::fromLatin1(id), QStringLiteral("invoice"), QStringLiteral("c1"));
    document.state = QStringLiteral("issued");
    document.number = QString::fromLatin1(number);
    document.issueDate = QString::fromLatin1(issueDate);
    document.lines = {
        test::invoiceLine(QStringLiteral("Malowanie"), 1000, gross, QStringLiteral("23"), QStringLiteral("gross"))};
    return document;
}

// The title goes through UTF-8 because some cases hold Polish letters. The id is the same for each
// transfer, which does not matter where transfers are matched one at a time.
SalesBankTransfer transfer(const char* title, qint64 amount = 10000, const char* date = "2026-03-10")
{
    return {QStringLiteral("op"), QString::fromLatin1(date), QString::fromUtf8(title), amount};
}

// The latest day a transfer may carry in these tests: one dated 16 March finds nothing.
const Instant today = *Instant::fromLocalFields(2026, 3, 15, 9);

// Keeps the order of the documents, so the comparisons also check the order in which matches are
// returned.
QStringList numbers(const QList<Invoice>& documents)
{
    QStringList out;
    for (const Invoice& document : documents)
        out.append(document.number);
    return out;
}

// Each case runs through both the plain search and the indexed matcher, and both must give the
// same documents in the same order.
TEST(TestSalesBankImport, ATransferFindsTheDocumentItsTitleNamesWithRoomToPay)
{
    // Of 20000, 15000 is already paid, which leaves room for 5000. A transfer of 5000 fits and one
    // of 5001 does not.
    Invoice paidPart = issued("b", "FV/2/2026", 20000);
    paidPart.payments = Json::array({test::paymentEntry(QStringLiteral("p"), 15000)});
    // This document and the three after it have numbers of their own and ample room for 100. What
    // keeps them out is a single trait each: the kind, the currency, a conversion into another
    // document, or the draft state.
    Invoice proforma = issued("pf", "PF/1/2026", 20000);
    proforma.kind = QStringLiteral("proforma");
    Invoice euro = issued("eur", "FV/3/2026", 20000);
    euro.extras = Json{{"currency", "EUR"}};
    Invoice converted = issued("conv", "FV/4/2026", 20000);
    converted.convertedTo = QStringLiteral("x");
    Invoice draft = issued("draft", "FV/5/2026", 20000);
    draft.state = QStringLiteral("draft");
    // The position in this list matters, because the matcher answers with indexes into it. The
    // last document is issued on 12 March, so a transfer of 11 March is too early for it and one
    // of the same day is accepted.
    const QList<Invoice> documents{issued("a", "FV/1/2025", 10000),
                                   paidPart,
                                   proforma,
                                   euro,
                                   converted,
                                   draft,
                                   issued("late", "FV/9/2026", 20000, "2026-03-12")};
    // A number must stand alone in the title, whatever its case. A comma or space may follow it,
    // but a further digit, a letter in front or a following "/1" makes it another number. With
    // 5000 and both numbers in the title, both documents have room, so both are found.
    const struct {
        const char* title;
        qint64 amount;
        const char* date;
        QStringList found;
    } cases[] = {
        {"fv/1/2025, dziękuję", 10000, "2026-03-10", {"FV/1/2025"}},
        {"Zapłata FV/1/2025", 10000, "2026-03-10", {"FV/1/2025"}},
        {"FV/1/20250", 10000, "2026-03-10", {}},
        {"XFV/1/2025", 10000, "2026-03-10", {}},
        {"FV/1/2025/1", 10000, "2026-03-10", {}},
        {"FV/1/2025 i FV/2/2026", 5000, "2026-03-10", {"FV/1/2025", "FV/2/2026"}},
        {"FV/1/2025", 10001, "2026-03-10", {}},
        {"FV/2/2026", 5001, "2026-03-10", {}},
        {"FV/1/2025", 10000, "2026-03-16", {}},
        {"PF/1/2026 FV/3/2026 FV/4/2026 FV/5/2026", 100, "2026-03-10", {}},
        {"FV/9/2026", 100, "2026-03-11", {}},
        {"FV/9/2026", 100, "2026-03-12", {"FV/9/2026"}},
    };
    // Built once and asked for every case, so an answer must not depend on the transfers asked
    // about before.
    const SalesBankMatcher matcher(documents, today);
    for (const auto& row : cases) {
        const SalesBankTransfer paying = transfer(row.title, row.amount, row.date);
        EXPECT_EQ(numbers(matchBankTransfer(paying, documents, today)), row.found) << row.title;
        QList<Invoice> indexed;
        for (const qsizetype at : matcher.candidates(paying))
            indexed.append(documents.at(at));
        EXPECT_EQ(numbers(indexed), row.found) << "indexed: " << row.title;
    }
}

// Read as a pattern, the dot in "FV.1+(2026)" would match any character, and the plus and brackets
// would lose their literal meaning. The title with "x" in place of the dot must therefore find
// nothing, while the differing case is still accepted.
TEST(TestSalesBankImport, ANumberWithRegularExpressionCharactersIsMatchedLiterally)
{
    const QList<Invoice> documents{issued("a", "FV.1+(2026)", 10000), issued("b", "FV-1-2026", 10000)};
    EXPECT_EQ(numbers(matchBankTransfer(transfer("za fv.1+(2026)"), documents, today)), QStringList{"FV.1+(2026)"});
    EXPECT_TRUE(matchBankTransfer(transfer("za FVx1+(2026)"), documents, today).isEmpty());
    EXPECT_EQ(SalesBankMatcher(documents, today).candidates(transfer("fv-1-2026")), QList<qsizetype>{1});
}

// Follows one transfer through the states of its row: proposed, marked as saved, unmarked, and
// then recognised from a payment on the document.
TEST(TestSalesBankImport, TheReviewProposesOneDocumentAndKnowsABookedTransferByItsKey)
{
    const SalesBankTransfer one{QStringLiteral("op-1"), QStringLiteral("2026-03-10"), QStringLiteral("FV/1/2025"),
                                10000};
    // Names both documents and is small enough for either, so there is no single match. The row
    // then offers no proposal and cannot be saved.
    const SalesBankTransfer both{QStringLiteral("op-2"), QStringLiteral("2026-03-10"),
                                 QStringLiteral("FV/1/2025 FV/2/2025"), 100};
    // Only "c1" and the transfer id go into the hash. The date, title and amount do not, so the
    // same id leads to the same key in a later import.
    const QString key = salesBankPaymentKey(QStringLiteral("c1"), one);
    EXPECT_EQ(key, QStringLiteral("bank-")
                       + QString::fromLatin1(QCryptographicHash::hash("c1|op-1", QCryptographicHash::Sha256).toHex()));
    BankImportReview review({one, both}, QStringLiteral("c1"));
    review.setDocuments({issued("a", "FV/1/2025", 10000), issued("b", "FV/2/2025", 10000)}, today);
    BankTransferRow row = review.row(0);
    EXPECT_EQ(row.heading, QStringLiteral("2026-03-10 · 100,00 zł"));
    EXPECT_EQ(row.status, QStringLiteral("Propozycja: FV/1/2025"));
    ASSERT_TRUE(row.canSave());
    EXPECT_EQ(row.proposal->id, QStringLiteral("a"));
    EXPECT_EQ(review.row(1).status, QStringLiteral("Brak jednoznacznego dopasowania — sprawdź ręcznie"));
    EXPECT_FALSE(review.row(1).canSave());

    review.markSaved(one.id);
    EXPECT_EQ(review.row(0).status, QStringLiteral("Wpłata już zapisana — pomijamy"));
    EXPECT_FALSE(review.row(0).canSave());
    // Removes the mark made above, so the last expectation can be met only through the payment
    // entry.
    review.unmarkSaved(one.id);
    // A later import knows the transfer from the document's payment entry alone.
    Invoice paid = issued("a", "FV/1/2025", 20000);
    // The total is raised to 20000, so after this payment 10000 is still open and the transfer
    // would fit again by number and amount. Only the key in the payment entry keeps it from being
    // proposed a second time.
    paid.payments = Json::array({test::paymentEntry(key, 10000)});
    review.setDocuments({paid, issued("b", "FV/2/2025", 10000)}, today);
    EXPECT_EQ(review.row(0).status, QStringLiteral("Wpłata już zapisana — pomijamy"));
}

} // namespace
} // namespace tinctoria
