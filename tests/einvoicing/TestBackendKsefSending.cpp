// Sending to the KSeF stand-in from the send panel: every kind of sales document is previewed, sent and accepted
// under a number of the national pattern, its receipt passes the receipt reader and its filed XML validates against
// the Ministry's FA(3) schema; a rejection comes at the control endpoint's word, and only the owner gets anywhere.

#include "KsefBackendTest.h"

#include "support/XmlSchemaCheck.h"

#include "einvoicing/UpoReader.h"
#include "invoices/model/SettlementInvoices.h"
#include "register/KsefStatusQuery.h"

#include <QDomDocument>
#include <QRegularExpression>

namespace tinctoria {
namespace test_backend_ksef_sending {

using test::invoiceLine;
using test::runTask;
using test::sampleInvoice;

// Ten digits, eight digits, twelve hex digits and two hex digits, joined by hyphens:
// 5260250995-20261218-0123456789AB-CD would match. The pattern checks the shape alone; that the
// first group is the seller's NIP is checked in accept().
const QRegularExpression ksefNumberPattern(QStringLiteral("^\\d{10}-\\d{8}-[A-Fa-f0-9]{12}-[A-Fa-f0-9]{2}$"));

// The text of the first element of that local name anywhere in the document, in document order.
QString firstText(const QByteArray& xml, const QString& localName)
{
    // The second argument turns namespace processing on. Without it localName() is empty for every
    // element and no search would find anything. Unreadable input gives a marker text, so a failed
    // comparison shows it apart from a missing element, which gives an empty string.
    QDomDocument document;
    if (!document.setContent(xml, true))
        return QStringLiteral("<not XML>");
    QList<QDomElement> open = {document.documentElement()};
    while (!open.isEmpty()) {
        const QDomElement element = open.takeFirst();
        if (element.localName() == localName)
            return element.text();
        QList<QDomElement> children;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children.append(child);
        // Putting the children in front of the waiting elements keeps document order. For a root
        // holding A and B, where A holds C, the list goes from root to A, B, then C, B, then B.
        // Appending them would visit B before C, and a shallower later element could win over an
        // earlier nested one.
        open = children + open;
    }
    return {};
}

// Takes documents through the whole path: draftOf builds a draft, the fixture's issue() has the
// backend number it, and accept() sends it through a panel and reads back what was filed. The
// company must be connected before a send. Tests of refusals use panels directly and stop at the
// step where the refusal is due. The schema checker is shared by all tests of the suite, while
// devices, panels and saved files belong to a single test.
class TestBackendKsefSending : public test::KsefBackendTest {
protected:
    // Loaded once before the suite's first test, as the checker does not change between tests, and
    // deleted after the last.
    static void SetUpTestSuite() { schema = new test::XmlSchemaCheck(test::fa3SchemaPath()); }
    static void TearDownTestSuite()
    {
        delete schema;
        schema = nullptr;
    }

    // Sends the document to acceptance and checks what the owner then saves: the receipt and the filed XML.
    struct Accepted {
        QString ksefNumber;
        // Stays empty, like the receipt, when accept() returns early because the two files were
        // not saved.
        QByteArray xml;
        UpoSummary receipt;
    };
    // Needs a connected company and a document that issue() has already numbered. Mismatches are
    // recorded without stopping, so one call can report several, and the result may then be
    // incomplete.
    Accepted accept(const Invoice& document)
    {
        auto state = sendAndFollow(document);
        EXPECT_EQ(state->state(), QStringLiteral("accepted")) << state->errorText().value_or(QString()).toStdString();
        EXPECT_EQ(state->stateLabel(), QStringLiteral("Przyjęta"));
        Accepted accepted;
        // A missing number becomes an empty string, which fails the pattern check below instead of
        // dereferencing an empty optional.
        accepted.ksefNumber = state->ksefNumber().value_or(QString());
        EXPECT_TRUE(ksefNumberPattern.match(accepted.ksefNumber).hasMatch()) << accepted.ksefNumber.toStdString();
        // The hyphen makes sure the NIP fills the whole first group.
        EXPECT_TRUE(accepted.ksefNumber.startsWith(test::ksefSellerNip + QLatin1Char('-')));
        // The register's statuses of many documents read the same state and number.
        const KsefStatusMap statuses = runTask(fetchKsefStatuses(m_device->backend(), m_companyId, {document.id}));
        EXPECT_EQ(ksefStateOf(statuses, document.id), QStringLiteral("accepted"));
        EXPECT_EQ(json::textForm(statuses.value(document.id).value("ksefNumber", Json())), accepted.ksefNumber);
        // One test may accept several documents, and the list keeps growing across them. Without
        // clearing it, the indexes below would point at the first document's files.
        m_saved.clear();
        // The receipt is saved before the XML, and the indexes 0 and 1 below rely on that order.
        runTask(state->saveUpo());
        EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu."))
            << state->errorText().value_or(QString()).toStdString();
        runTask(state->saveXml());
        EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu."));
        // Both saves answer with the same message, so the count tells that two files really
        // arrived. Returning here also keeps the indexing below within the list.
        if (m_saved.size() != 2) {
            ADD_FAILURE() << "saved " << m_saved.size() << " files";
            return accepted;
        }
        EXPECT_EQ(m_saved[0].name, QStringLiteral("UPO-") + document.id + QStringLiteral(".xml"));
        EXPECT_EQ(m_saved[1].name, QStringLiteral("FA3-") + document.id + QStringLiteral(".xml"));
        accepted.receipt = parseUpo(m_saved[0].bytes, accepted.ksefNumber);
        accepted.xml = m_saved[1].bytes;
        // Validation runs where the schema checker is available; elsewhere the other checks stand
        // without it.
        if (schema->available()) {
            const QStringList problems = schema->problems(accepted.xml);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        }
        // Ties the receipt to the document by the seller's own number, beside the KSeF number it
        // was parsed with.
        EXPECT_EQ(accepted.receipt.invoiceNumber, document.number);
        return accepted;
    }

    // Each draft gets a new id, so documents of one test never collide. The dates are fixed, with
    // payment due fourteen days after issue, which keeps the results independent of the day the
    // tests run.
    Invoice draftOf(const QString& kind, QList<InvoiceLine> lines)
    {
        Invoice document = sampleInvoice(newId(), kind, m_companyId);
        document.issueDate = QStringLiteral("2026-12-18");
        document.saleDate = QStringLiteral("2026-12-18");
        document.dueDate = QStringLiteral("2027-01-01");
        document.lines = std::move(lines);
        return document;
    }

    static test::XmlSchemaCheck* schema;
};

// The static member needs this definition outside the class; it stays null until SetUpTestSuite
// runs.
test::XmlSchemaCheck* TestBackendKsefSending::schema = nullptr;

TEST_F(TestBackendKsefSending, EveryKindOfDocumentIsAcceptedWithAReceiptAndAValidEInvoice)
{
    connect();
    // Quantities are in thousandths and prices in hundredths: 2000 and 45000 mean 2 × 450.00 =
    // 900.00 net, and with 23% VAT 1107.00, the total expected in P_15.
    const Invoice invoice =
        issue(draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie bramy"), 2000, 45000)}));
    const Accepted invoiceAccepted = accept(invoice);
    EXPECT_EQ(firstText(invoiceAccepted.xml, QStringLiteral("RodzajFaktury")), QStringLiteral("VAT"));
    EXPECT_EQ(firstText(invoiceAccepted.xml, QStringLiteral("P_15")), QStringLiteral("1107.00"));

    // The correction's lines hold the original reversed and then the replacement: 900.00 net taken
    // back and 450.00 charged, a change of -450.00. It carries the original's id and number but
    // not its KSeF number, which the backend has to find itself, so the original must be accepted
    // first.
    Invoice correction = draftOf(QStringLiteral("correction"), {});
    correction.originalId = invoice.id;
    correction.originalNumber = invoice.number;
    correction.originalIssueDate = invoice.issueDate;
    correction.reason = QStringLiteral("Zmiana ilości");
    correction.originalLines = invoice.lines;
    correction.replacementLines = {invoiceLine(QStringLiteral("Malowanie bramy"), 1000, 45000)};
    correction.lines = negatedLines(invoice.lines) + correction.replacementLines;
    const Accepted corrected = accept(issue(correction));
    EXPECT_EQ(firstText(corrected.xml, QStringLiteral("RodzajFaktury")), QStringLiteral("KOR"));
    EXPECT_EQ(firstText(corrected.xml, QStringLiteral("NrKSeFFaKorygowanej")), invoiceAccepted.ksefNumber)
        << "the corrected invoice is named by its KSeF number";

    // Priced gross: 246.00 including 23% VAT is 200.00 net and 46.00 tax. The settlement's amount
    // repeats the same 24600.
    Invoice advance =
        draftOf(QStringLiteral("advance"), {invoiceLine(QStringLiteral("Otrzymana zaliczka — VAT 23"), 1000, 24600,
                                                        QStringLiteral("23"), QStringLiteral("gross"))});
    advance.settlement = Json{{"contractId", newId().toStdString()}, {"amount", 24600}};
    // Kept after issuing, because the final invoice below refers to the number the backend gave
    // it.
    const Invoice issuedAdvance = issue(advance);
    const Accepted advanceAccepted = accept(issuedAdvance);
    EXPECT_EQ(firstText(advanceAccepted.xml, QStringLiteral("RodzajFaktury")), QStringLiteral("ZAL"));

    // The work is 1000.00 net, 1230.00 gross; the advance comes off as a negative gross line of
    // 246.00, which leaves 984.00 to pay.
    Invoice final =
        draftOf(QStringLiteral("final"), {invoiceLine(QStringLiteral("Malowanie konstrukcji"), 1000, 100000),
                                          invoiceLine(QStringLiteral("Otrzymana zaliczka — VAT 23"), 1000, -24600,
                                                      QStringLiteral("23"), QStringLiteral("gross"))});
    // The final invoice shares the advance's contract and names it in a list of one reference,
    // with its lines. The reference holds no KSeF number, so the one expected in the XML comes
    // from the advance's earlier acceptance.
    final.settlement = Json{{"contractId", advance.settlement.at("contractId")},
                            {"references", Json::array({{{"id", issuedAdvance.id.toStdString()},
                                                         {"number", issuedAdvance.number.toStdString()},
                                                         {"issueDate", issuedAdvance.issueDate.toStdString()},
                                                         {"kind", "advance"},
                                                         {"lines", invoiceLinesToJson(issuedAdvance.lines)}}})}};
    const Accepted finalAccepted = accept(issue(final));
    EXPECT_EQ(firstText(finalAccepted.xml, QStringLiteral("RodzajFaktury")), QStringLiteral("ROZ"));
    EXPECT_EQ(firstText(finalAccepted.xml, QStringLiteral("NrKSeFFaZaliczkowej")), advanceAccepted.ksefNumber);

    Invoice euro = draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie felg"), 4000, 5000)});
    // The rate is in millionths, so 4250000 is 4.25. The net is 4 × 50.00 = 200.00 EUR and the VAT
    // 46.00 EUR, which makes 46.00 × 4.25 = 195.50 in złoty, the value expected in P_14_1W.
    euro.extras = Json{{"currency", "EUR"}, {"fxRateMicros", 4250000}, {"fxConfirmed", true}};
    const Accepted euroAccepted = accept(issue(euro));
    EXPECT_EQ(firstText(euroAccepted.xml, QStringLiteral("KodWaluty")), QStringLiteral("EUR"));
    EXPECT_EQ(firstText(euroAccepted.xml, QStringLiteral("P_14_1W")), QStringLiteral("195.50"));

    Invoice exempt =
        draftOf(QStringLiteral("invoice"),
                {invoiceLine(QStringLiteral("Szkolenie z lakierowania"), 1000, 80000, QStringLiteral("zw"))});
    // Basis type A puts the legal text into P_19A. The line's rate is "zw", so its 800.00 is
    // expected whole in P_13_7, the sum of exempt sales.
    exempt.exemption = QStringLiteral("art. 43 ust. 1 pkt 29 lit. b ustawy o VAT");
    exempt.extras = Json{{"exemptionBasisType", "A"}};
    const Accepted exemptAccepted = accept(issue(exempt));
    EXPECT_EQ(firstText(exemptAccepted.xml, QStringLiteral("P_19A")), exempt.exemption);
    EXPECT_EQ(firstText(exemptAccepted.xml, QStringLiteral("P_13_7")), QStringLiteral("800.00"));

    // Both sides: every number the device saw is the one the stand-in filed the document under.
    const Json filed = server().sql(QStringLiteral("select count(*)::int as n from ksef.sent_invoices s "
                                                   "join ksef.documents d on d.ksef_number = s.ksef_number "
                                                   "where s.company_id = $1::uuid and s.state = 'accepted'"),
                                    {utf8(m_companyId)});
    EXPECT_EQ(filed.at(0).at("n"), 6);
}

TEST_F(TestBackendKsefSending, ARejectionAtTheControlEndpointsWordShowsItsReasonAndNoReceipt)
{
    connect();
    const Invoice document =
        issue(draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000)}));
    server().setKsef({{"reject", {{"count", 1}, {"detail", "Błąd weryfikacji semantyki dokumentu faktury."}}}});
    auto state = sendAndFollow(document);
    EXPECT_EQ(state->state(), QStringLiteral("rejected"));
    EXPECT_EQ(state->stateLabel(), QStringLiteral("Odrzucona"));
    EXPECT_EQ(state->detail(), QStringLiteral("Błąd weryfikacji semantyki dokumentu faktury."));
    EXPECT_FALSE(state->ksefNumber().has_value());
    EXPECT_FALSE(state->canSaveUpo());
    // Called although canSaveUpo() is false, to show that the action itself refuses and does not
    // rely on a disabled button.
    runTask(state->saveUpo());
    EXPECT_EQ(state->errorText(), QStringLiteral("UPO będzie dostępne po przyjęciu dokumentu przez KSeF."));
    runTask(state->saveXml());
    EXPECT_EQ(state->message(), QStringLiteral("Zapisano plik w wybranym miejscu.")) << "the sent XML stays";
}

TEST_F(TestBackendKsefSending, ADocumentGoesOnceAndOnlyAfterTheConnection)
{
    const Invoice document =
        issue(draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000)}));
    // No connection exists yet. The panel goes through the usual steps, and the missing connection
    // is reported on sending.
    auto early = panel(*m_device, m_companyId, document);
    runTask(early->refresh());
    runTask(early->requestPreview());
    early->setConfirmed(true);
    runTask(early->send());
    EXPECT_EQ(early->errorText(), QStringLiteral("Połącz firmę z KSeF w ustawieniach faktur przed wysyłką."));
    EXPECT_TRUE(early->sendLock()) << "a refused send keeps the panel from sending again before a refresh";

    connect();
    // A new panel, since the earlier one is locked by its refused send.
    auto first = panel(*m_device, m_companyId, document);
    runTask(first->refresh());
    runTask(first->requestPreview());
    // The second panel is refreshed and previewed before the first one sends, so it still sees the
    // document as unsent, as a second device would.
    auto second = panel(*m_device, m_companyId, document);
    runTask(second->refresh());
    runTask(second->requestPreview());
    first->setConfirmed(true);
    runTask(first->send());
    EXPECT_EQ(first->state(), QStringLiteral("submitted"));
    second->setConfirmed(true);
    runTask(second->send());
    EXPECT_EQ(second->errorText(), QStringLiteral("Dokument został już wysłany do KSeF."));
    const Json rows =
        server().sql(QStringLiteral("select count(*)::int as n from ksef.sent_invoices where invoice_id = $1::uuid"),
                     {utf8(document.id)});
    // One row after three attempts: neither the send before the connection nor the repeated one
    // left a record.
    EXPECT_EQ(rows.at(0).at("n"), 1);
}

TEST_F(TestBackendKsefSending, DraftsProformasAndAnotherCompanysDocumentsAreRefused)
{
    connect();
    // The proforma is issued, so it is refused for its kind and not for being a draft. Refreshing
    // it works; the preview is the step that refuses.
    Invoice proforma =
        issue(draftOf(QStringLiteral("proforma"), {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000)}));
    auto state = panel(*m_device, m_companyId, proforma);
    runTask(state->refresh());
    EXPECT_EQ(state->state(), QStringLiteral("not_sent"));
    runTask(state->requestPreview());
    EXPECT_EQ(state->errorText(), QStringLiteral("Do KSeF trafia wystawiona faktura, nie szkic ani proforma."));

    // The other company's owner asks for this company's document under the id of his own company.
    const Person stranger = createPerson(QStringLiteral("stranger"));
    const QString strangersCompany = createCompany(stranger, QStringLiteral("Inna Lakiernia"));
    AppStore& strangersDevice = keep(makeStore());
    signIn(strangersDevice, stranger);
    // issue() works through the owner's device whoever else is signed in, so the document belongs
    // to the first company.
    const Invoice document =
        issue(draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000)}));
    // The stranger tries both ways in. Under his own company's id he passes as an owner but the
    // document is not in that register; under this company's id he is stopped as not its owner.
    // The two messages differ accordingly.
    auto foreign = panel(strangersDevice, strangersCompany, document);
    runTask(foreign->refresh());
    EXPECT_EQ(foreign->errorText(), QStringLiteral("Nie znaleziono dokumentu w rejestrze lakierni."));
    auto otherCompany = panel(strangersDevice, m_companyId, document);
    runTask(otherCompany->refresh());
    EXPECT_EQ(otherCompany->errorText(), QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni."));
}

TEST_F(TestBackendKsefSending, AWorkerIsRefusedAsNotTheOwner)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workersDevice = keep(makeStore());
    signIn(workersDevice, worker);
    // Issued by the owner, as the worker's device is used just for the panel and the screen. The
    // company is not connected here, so the refusal by role does not depend on a connection.
    const Invoice document =
        issue(draftOf(QStringLiteral("invoice"), {invoiceLine(QStringLiteral("Malowanie"), 1000, 10000)}));
    auto state = panel(workersDevice, m_companyId, document);
    runTask(state->refresh());
    EXPECT_EQ(state->errorText(), QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni."));
    // The connection screen refuses the same worker with its own wording, so both entrances to
    // KSeF are covered.
    auto screen = connectionScreen(workersDevice, m_companyId);
    runTask(screen->run(QStringLiteral("settings")));
    EXPECT_EQ(screen->errorText(), QStringLiteral("Połączeniem KSeF może zarządzać właściciel lakierni."));
}

} // namespace test_backend_ksef_sending
} // namespace tinctoria
