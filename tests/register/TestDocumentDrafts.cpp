// The drafts the register starts from a document, the reminder's message and links, the details' texts and the
// desk's command column, all without a screen.

#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "register/CorrectionDraft.h"
#include "register/DocumentDetails.h"
#include "register/DocumentOutputNames.h"
#include "register/PaymentReminder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;

const QString company = QStringLiteral("company-1");

// Quantities are in thousandths and prices in minor units: 2 pieces at 100,00 make 200,00 net at
// 23 %, and 1 piece at 50,00 is taxed at 8 %. The gross is 24600 + 5400 = 30000. The two different
// rates show whether a draft keeps each line's own VAT.
Invoice twoLineInvoice()
{
    Invoice document = test::sampleInvoice(QStringLiteral("fv-1"));
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/1/2026");
    document.lines = {invoiceLine(QStringLiteral("Malowanie"), 2000, 10000),
                      invoiceLine(QStringLiteral("Piaskowanie"), 1000, 5000, QStringLiteral("8"))};
    return document;
}

TEST(TestCorrectionDraft, TheFirstCorrectionNegatesTheLinesAndTheSecondStartsFromTheFirst)
{
    const Invoice invoice = twoLineInvoice();
    const Invoice first = newCorrectionDraft(invoice, {invoice}, QStringLiteral("kor-1"), QStringLiteral("2026-03-15"));
    // Two negated lines come first and two replacement lines follow, both in the invoice's order,
    // which is why index 1 is the 8 % line and mid(2) equals the original lines.
    ASSERT_EQ(first.lines.size(), 4);
    EXPECT_EQ(first.lines.at(0).price, -10000);
    EXPECT_EQ(first.lines.at(1).price, -5000);
    EXPECT_EQ(first.lines.at(1).vat, QStringLiteral("8"));
    EXPECT_EQ(first.lines.mid(2), invoice.lines);
    EXPECT_EQ(first.kind, QStringLiteral("correction"));
    EXPECT_EQ(first.state, QStringLiteral("draft"));
    EXPECT_EQ(first.originalId, invoice.id);
    EXPECT_EQ(first.originalNumber, invoice.number);
    EXPECT_EQ(first.issueDate, QStringLiteral("2026-03-15"));
    EXPECT_EQ(first.dueDate, QStringLiteral("2026-03-15"));
    EXPECT_EQ(first.saleDate, invoice.saleDate);
    // The replacement starts as an unchanged copy, so the new draft sums to zero until somebody
    // edits it: -30000 + 30000 gross.
    EXPECT_EQ(first.replacementLines, invoice.lines);
    EXPECT_EQ(json::optInt(first.settlement, "correctionSequence"), 1);
    EXPECT_EQ(json::optInt(first.settlement, "originalGross"), invoice.grossTotal());
    // With no issued correction before it, the draft has sequence 1 and an empty previous id,
    // while the original's kind and gross are recorded from the invoice itself.
    EXPECT_EQ(json::textOrEmpty(first.settlement, "previousCorrectionId"), QString());
    EXPECT_EQ(json::textOrEmpty(first.settlement, "originalKind"), QStringLiteral("invoice"));

    // Issued, with its second line dropped: the next correction starts from what the first made of the invoice.
    Invoice issued = first;
    issued.state = QStringLiteral("issued");
    issued.number = QStringLiteral("KOR/1/2026");
    issued.replacementLines = {invoice.lines.first()};
    // A draft in the list neither counts nor is a basis.
    Invoice pending = newCorrectionDraft(invoice, {invoice}, QStringLiteral("kor-x"), QStringLiteral("2026-03-15"));
    // The basis is the latest issued correction's replacement lines, not its full line list with
    // the negated part. That leaves one line to negate and one to replace it, hence two lines
    // where the first correction had four.
    const Invoice second =
        newCorrectionDraft(invoice, {invoice, issued, pending}, QStringLiteral("kor-2"), QStringLiteral("2026-03-16"));
    EXPECT_EQ(second.originalId, invoice.id) << "the chain's first document";
    EXPECT_EQ(second.originalLines, issued.replacementLines);
    ASSERT_EQ(second.lines.size(), 2);
    EXPECT_EQ(second.lines.at(0).price, -10000);
    // The pending draft is in the list too; had it counted, the sequence would be 3 and the
    // previous id kor-x.
    EXPECT_EQ(json::optInt(second.settlement, "correctionSequence"), 2);
    EXPECT_EQ(json::textOrEmpty(second.settlement, "previousCorrectionId"), QStringLiteral("kor-1"));
    EXPECT_EQ(json::textOrEmpty(second.settlement, "previousCorrectionNumber"), QStringLiteral("KOR/1/2026"));
    // The gross being corrected is now what the first correction left: 20000 net + 4600 VAT =
    // 24600, no longer the invoice's 30000.
    EXPECT_EQ(json::optInt(second.settlement, "originalGross"),
              invoice.lines.first().netAmount() + invoice.lines.first().vatAmount());
}

TEST(TestCorrectionDraft, AnAdvanceKeepsItsContract)
{
    Invoice advance = twoLineInvoice();
    advance.kind = QStringLiteral("advance");
    // The contract lives in the settlement, which a correction also fills with its own sequence
    // and original data, so the draft has to merge the two rather than replace one with the other.
    advance.settlement = Json{{"contractId", "pf-1"}, {"contractNumber", "PF/1/2026"}};
    const Invoice draft = newCorrectionDraft(advance, {advance}, QStringLiteral("kor-1"), QStringLiteral("2026-03-15"));
    EXPECT_EQ(draft.contractId(), QStringLiteral("pf-1"));
    EXPECT_EQ(json::textOrEmpty(draft.settlement, "contractNumber"), QStringLiteral("PF/1/2026"));
    EXPECT_EQ(json::textOrEmpty(draft.settlement, "originalKind"), QStringLiteral("advance"));
    // The advance's settlement holds no contract lines here, and the draft records the advance's
    // own lines in their place.
    EXPECT_EQ(draft.settlement.at("originalContractLines"), invoiceLinesToJson(advance.lines));

    // Copied from the advance, the final document shares its contract id pf-1 and its issued
    // state. Changing only the state to draft then turns the answer to false, so a matching
    // contract alone is not enough.
    Invoice final = advance;
    final.id = QStringLiteral("fk-1");
    final.kind = QStringLiteral("final");
    EXPECT_TRUE(isIssuedFinalOfContract(final, advance));
    final.state = QStringLiteral("draft");
    EXPECT_FALSE(isIssuedFinalOfContract(final, advance));
    // The match needs a draft correction that names the advance as its original, which is what
    // newCorrectionDraft produced above.
    EXPECT_TRUE(isCorrectionDraftOf(draft, advance));
}

TEST(TestSimilarDocument, AForeignCopyConfirmsItsRateAgainAndAProformaBecomesAnInvoice)
{
    // The source is given everything a copy must not inherit: a number, an issued state, a payment
    // and a confirmed exchange rate.
    Invoice source = twoLineInvoice();
    source.extras =
        Json{{"currency", "EUR"}, {"fxConfirmed", true}, {"fxDate", "2026-03-01"}, {"fxRateMicros", 4300000}};
    source.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 100)});
    const Invoice copy = similarDocumentDraft(source, QStringLiteral("new-1"), QDate(2026, 3, 15));
    EXPECT_EQ(copy.id, QStringLiteral("new-1"));
    EXPECT_EQ(copy.number, QString());
    EXPECT_EQ(copy.state, QStringLiteral("draft"));
    EXPECT_EQ(copy.currency(), QStringLiteral("EUR"));
    // The currency stays but its rate belongs to the old date, so the confirmation, the rate and
    // the rate's date are all cleared and must be entered anew.
    EXPECT_EQ(copy.extras.at("fxConfirmed"), false);
    EXPECT_EQ(copy.fxRateMicros(), 0);
    EXPECT_EQ(json::textOrEmpty(copy.extras, "fxDate"), QString());
    // The due date is counted from the day passed in, not taken from the source: 15 March plus 14
    // days is 29 March.
    EXPECT_EQ(copy.dueDate, QStringLiteral("2026-03-29"));
    EXPECT_EQ(copy.issueDate, QStringLiteral("2026-03-15"));
    EXPECT_EQ(copy.payments, Json::array());
    EXPECT_EQ(copy.lines, source.lines);
    EXPECT_EQ(copy.proformaId, QString());

    Invoice proforma = twoLineInvoice();
    proforma.kind = QStringLiteral("proforma");
    proforma.number = QStringLiteral("PF/3/2026");
    const Invoice fromProforma = similarDocumentDraft(proforma, QStringLiteral("new-2"), QDate(2026, 3, 15));
    EXPECT_EQ(fromProforma.kind, QStringLiteral("invoice"));
    // The link back to the proforma is set only when the source is one; the copy of an ordinary
    // invoice above has an empty proformaId.
    EXPECT_EQ(fromProforma.proformaId, proforma.id);
    EXPECT_EQ(fromProforma.proformaNumber, QStringLiteral("PF/3/2026"));
    EXPECT_EQ(fromProforma.extras, proforma.extras) << "a złoty document keeps its extras";

    // A final invoice refers to the same proforma as its contract, carrying its id and lines
    // there, and leaves proformaId empty so that the two kinds of link stay apart.
    const Invoice final = finalInvoiceDraft(proforma, QStringLiteral("new-3"), QDate(2026, 3, 15));
    EXPECT_EQ(final.kind, QStringLiteral("final"));
    EXPECT_EQ(final.contractId(), proforma.id);
    EXPECT_EQ(final.contractLines(), proforma.lines);
    EXPECT_EQ(final.proformaId, QString());
}

TEST(TestDocumentOutputNames, NumbersAndDrafts)
{
    Invoice document = test::sampleInvoice(QStringLiteral("0a1b-2c"));
    // Without a number the file name falls back to the document's id, which keeps the files of
    // different drafts apart.
    EXPECT_EQ(documentPdfFileName(document), QStringLiteral("szkic_0a1b-2c.pdf"));
    EXPECT_EQ(documentPrintJobName(document), QStringLiteral("Szkic"));
    // The subject is the kind's title, a space and the number, so an empty number leaves the
    // trailing space.
    EXPECT_EQ(documentShareSubject(document), QStringLiteral("Faktura VAT "));
    document.number = QStringLiteral("FV/1/2025");
    // Slashes become underscores because they would separate directories in a file name; the print
    // job name is not a path and keeps them.
    EXPECT_EQ(documentPdfFileName(document), QStringLiteral("FV_1_2025.pdf"));
    EXPECT_EQ(documentPrintJobName(document), QStringLiteral("FV/1/2025"));
    document.kind = QStringLiteral("correction");
    EXPECT_EQ(documentShareSubject(document), QStringLiteral("Faktura korygująca FV/1/2025"));
}

// One piece at 4 minor units, small enough for VAT rounding to decide the amount due: 4 + 0,92
// rounds to 5.
Invoice dueInvoice()
{
    Invoice document = test::sampleInvoice(QStringLiteral("fv-3"));
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/3/2025");
    document.lines = {invoiceLine(QStringLiteral("Malowanie"), 1000, 4)};
    return document;
}

TEST(TestPaymentReminder, TheMessageAndWhenThereIsNone)
{
    Invoice document = dueInvoice();
    // An empty account drops its whole sentence from the message, label included; the next case
    // puts it back between the deadline and the closing request.
    document.account.clear();
    // 4 net at 23 % is 5 minor units gross.
    EXPECT_EQ(paymentReminderText(document),
              QStringLiteral("Dzień dobry, przypominamy o płatności za dokument FV/3/2025. Pozostała kwota: 0,05 PLN. "
                             "Termin płatności: 2026-03-29. Jeśli przelew został już wykonany, prosimy o pominięcie "
                             "wiadomości. Lakiernia Proszkowa"));
    document.account = QStringLiteral("PL61 1090");
    // Without a seller name the message ends in the space that would have come before it.
    document.seller = Json::object();
    EXPECT_TRUE(paymentReminderText(document).endsWith(
        QStringLiteral("2026-03-29. Rachunek: PL61 1090. Jeśli przelew został już wykonany, prosimy o pominięcie "
                       "wiadomości. ")));

    // Each of the three copies breaks one condition: not issued, a proforma, or nothing left to
    // pay because the payment of 5 covers the whole gross of 5.
    const QString refusal = QStringLiteral("Przypomnienie dotyczy wystawionej faktury z należnością.");
    Invoice draft = dueInvoice();
    draft.state = QStringLiteral("draft");
    Invoice proforma = dueInvoice();
    proforma.kind = QStringLiteral("proforma");
    Invoice paid = dueInvoice();
    paid.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 5)});
    for (const Invoice& none : {draft, proforma, paid})
        EXPECT_EQ(test::thrownMessage([&] { paymentReminderText(none); }), refusal) << none.kind.toStdString();
}

TEST(TestPaymentReminder, LinksAreEncodedOnceAndRefuseBadRecipients)
{
    // The recipient is trimmed before it is checked. In the link its @ becomes %40, and each
    // percent sign appears once, so a second round of encoding, turning %20 into %2520, would fail
    // the comparison.
    const ReminderLink mail = reminderEmailLink(QStringLiteral("  jan.nowak@ferrum.pl "), QStringLiteral("FV/3/2025"),
                                                QStringLiteral("Zapłać (proszę) 5 zł!"));
    ASSERT_TRUE(mail.refusal.isEmpty());
    EXPECT_EQ(mail.url.toEncoded(),
              QByteArrayLiteral("mailto:jan.nowak%40ferrum.pl?subject=Przypomnienie%20%E2%80%94%20FV%2F3%2F2025"
                                "&body=Zap%C5%82a%C4%87%20(prosz%C4%99)%205%20z%C5%82!"));
    // The rejected addresses have an inner space, a second @, a domain without a dot, and nothing
    // at all.
    for (const char* address : {"a b@c.pl", "a@b@c.pl", "jan@ferrum", ""})
        EXPECT_EQ(reminderEmailLink(QString::fromUtf8(address), {}, {}).refusal,
                  QStringLiteral("Podaj poprawny adres e-mail."))
            << address;

    // Spaces, brackets and hyphens are stripped from the number, while a leading plus is kept.
    const ReminderLink sms = reminderSmsLink(QStringLiteral("+48 (12) 345-67-89"), QStringLiteral("Dzień dobry"));
    ASSERT_TRUE(sms.refusal.isEmpty());
    EXPECT_EQ(sms.url.toEncoded(), QByteArrayLiteral("sms:+48123456789?body=Dzie%C5%84%20dobry"));
    // Seven and fifteen digits are the accepted limits; the refusals below include six and
    // sixteen, a plus that is not in front, and a letter l among the digits.
    EXPECT_TRUE(reminderSmsLink(QStringLiteral("1234567"), {}).refusal.isEmpty());
    EXPECT_TRUE(reminderSmsLink(QStringLiteral("123456789012345"), {}).refusal.isEmpty());
    for (const char* phone : {"123456", "1234567890123456", "48+123456789", "600 l00 200"})
        EXPECT_EQ(reminderSmsLink(QString::fromUtf8(phone), {}).refusal,
                  QStringLiteral("Podaj poprawny numer telefonu."))
            << phone;
}

TEST(TestPaymentReminder, TheDialogsActionsSayWhatHappened)
{
    QList<QUrl> opened;
    QStringList copied;
    // Both callbacks capture by reference, so changing this flag later alters what the already
    // built actions report.
    bool programThere = false;
    ReminderActions actions{[&](const QUrl& url) {
                                opened.append(url);
                                return programThere;
                            },
                            [&](const QString& text) { copied.append(text); }};
    EXPECT_EQ(sendReminderEmail(actions, QStringLiteral("jan@ferrum.pl"), QStringLiteral("FV/1"), QStringLiteral("x")),
              QStringLiteral("Brak programu pocztowego. Skopiuj treść."));
    EXPECT_EQ(sendReminderSms(actions, QStringLiteral("600100200"), QStringLiteral("x")),
              QStringLiteral("Brak aplikacji SMS. Skopiuj treść wiadomości."));
    programThere = true;
    // An empty string means the link was opened; any other result is text to show the user.
    EXPECT_EQ(sendReminderSms(actions, QStringLiteral("600100200"), QStringLiteral("x")), QString());
    EXPECT_EQ(sendReminderSms(actions, QStringLiteral("600"), QStringLiteral("x")),
              QStringLiteral("Podaj poprawny numer telefonu."));
    // The three are one e-mail and two text messages. The two attempts without a program count as
    // well, since the URL is recorded before the callback returns false.
    EXPECT_EQ(opened.size(), 3) << "a refused number opens nothing";
    EXPECT_EQ(copyReminderText(actions, QStringLiteral("Treść")), QStringLiteral("Skopiowano treść."));
    EXPECT_EQ(copied, QStringList{"Treść"});
}

// Keeps the order of the items, which the checks for the first text, the last text and the history
// section depend on.
QStringList itemTexts(const QList<DocumentDetailsItem>& items)
{
    QStringList texts;
    for (const DocumentDetailsItem& item : items)
        texts.append(item.text);
    return texts;
}

TEST(TestDocumentDetails, LinesSumsAndRelatedDocuments)
{
    Invoice document = test::sampleInvoice(QStringLiteral("fv-9"));
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/9/2026");
    // 2,5 pieces at 10,00 give 2500 net, 575 VAT and 3075 gross; the payment of 1000 leaves 2075.
    document.lines = {invoiceLine(QStringLiteral("Malowanie"), 2500, 1000)};
    document.payments = Json::array(
        {paymentEntry(QStringLiteral("p-1"), 1000, QStringLiteral("2026-03-10"), Json{{"note", "gotówka"}})});
    // The second event has a type without a label of its own and no time, so it shows the raw
    // event name after an empty date.
    const QList<Json> history{Json{{"event", "issue"}, {"created_at", "2026-03-15T10:00:00+00:00"}},
                              Json{{"event", "ksef_retry"}, {"created_at", ""}}};
    const QList<DocumentDetailsItem> items = documentDetailsItems(document, history, {}, false, QDate(2026, 3, 15));
    const auto line = std::find_if(items.cbegin(), items.cend(), [](const DocumentDetailsItem& item) {
        return item.kind == DocumentDetailsItem::Kind::line;
    });
    // Stops the test before the iterator is dereferenced if no line item was found.
    ASSERT_NE(line, items.cend());
    EXPECT_EQ(line->text, QStringLiteral("Malowanie"));
    EXPECT_EQ(line->subtitle, QStringLiteral("2.5 szt. × 10,00 zł netto • rabat 0.0% • VAT 23"));
    EXPECT_EQ(line->trailing, QStringLiteral("30,75 zł"));
    const QStringList texts = itemTexts(items);
    // The tax number's label is printed even when the client has none.
    EXPECT_EQ(texts.first(), QStringLiteral("Klient Sp. z o.o.\nul. Długa 2, 30-001 Kraków\nNIP: "));
    EXPECT_TRUE(texts.contains(QStringLiteral("Netto: 25,00 zł\nVAT: 5,75 zł\nBrutto: 30,75 zł\nPozostało: 20,75 zł")));
    EXPECT_TRUE(texts.contains(QStringLiteral("KSeF produkcyjny · Niewysłana")));
    // Taking everything from the heading onwards also pins the order, events before payments, and
    // that nothing comes after them.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Historia rozliczeń"))),
              (QStringList{"Historia rozliczeń", "2026-03-15T10:00:00+00:00 · Wystawiono dokument", " · ksef_retry",
                           "2026-03-10: 10,00 zł gotówka"}));

    // Trailing zeros are dropped down to one decimal place, which is why a missing discount reads
    // 0.0% in the line's subtitle above.
    EXPECT_EQ(shortestDecimal(1000, 1000), QStringLiteral("1.0"));
    EXPECT_EQ(shortestDecimal(333, 1000), QStringLiteral("0.333"));
    EXPECT_EQ(shortestDecimal(1250, 100), QStringLiteral("12.5"));
    EXPECT_EQ(historyEventText(QStringLiteral("delete")), QStringLiteral("Usunięto szkic"));

    // Only the kind and the conversion fields change, so the payment is still listed although the
    // text sends further payments to the invoice.
    Invoice converted = document;
    converted.kind = QStringLiteral("proforma");
    converted.convertedTo = QStringLiteral("fv-10");
    converted.convertedNumber = QStringLiteral("FV/10/2026");
    const QStringList convertedTexts = itemTexts(documentDetailsItems(converted, {}, {}, false, QDate(2026, 3, 15)));
    EXPECT_TRUE(
        convertedTexts.contains(QStringLiteral("Przekształcona w fakturę FV/10/2026 — wpłaty rozliczaj na fakturze.")));
    EXPECT_TRUE(convertedTexts.contains(QStringLiteral("Proforma · poza KSeF")));
    EXPECT_EQ(convertedTexts.last(), QStringLiteral("2026-03-10: 10,00 zł gotówka"));
}

TEST(TestDocumentDetails, AForeignAdvanceShowsItsTransactionInZloty)
{
    Invoice advance = test::sampleInvoice(QStringLiteral("zal-1"), QStringLiteral("advance"));
    advance.state = QStringLiteral("issued");
    advance.number = QStringLiteral("ZAL/1/2026");
    advance.extras = Json{{"currency", "EUR"}};
    // The contract is worth 1 piece at 1000,00 net, so 1230,00 gross. It is shown in złoty while
    // the advance's own sums are in euro.
    advance.settlement =
        Json{{"contractId", "pf-1"},
             {"contractNumber", "PF/1/2026"},
             {"contractLines", invoiceLinesToJson({invoiceLine(QStringLiteral("Hala"), 1000, 100000)})},
             {"references",
              Json::array({Json{{"number", "ZAL/0/2026"}, {"issueDate", "2026-02-01"}, {"lines", Json::array()}}})}};
    KsefStatusMap statuses;
    // The stored status says accepted, but the call below passes true for unavailable. The main
    // label then reports that, while the number and the last saved state still appear on lines of
    // their own.
    statuses.insert(advance.id, Json{{"state", "accepted"}, {"ksefNumber", "5260250995-20260315-ABCDEF123456-7F"}});
    const QStringList texts = itemTexts(documentDetailsItems(advance, {}, statuses, true, QDate(2026, 3, 15)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Netto: 100,00 EUR\nVAT: 23,00 EUR\nBrutto: 123,00 EUR\nPozostało: "
                                              "123,00 EUR")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Transakcja: PF/1/2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Wartość zamówienia: 1230,00 zł")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Rozliczenie ZAL/0/2026 · 2026-02-01")));
    EXPECT_TRUE(texts.contains(QStringLiteral("KSeF produkcyjny · Status niedostępny")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Numer KSeF: 5260250995-20260315-ABCDEF123456-7F")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ostatni zapis: Przyjęta")));
    EXPECT_EQ(documentDetailsTitle(advance), QStringLiteral("Faktura zaliczkowa ZAL/1/2026"));
}

} // namespace
} // namespace tinctoria
