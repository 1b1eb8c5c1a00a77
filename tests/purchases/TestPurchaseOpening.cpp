// Opening a received document from the list against a scripted purchases endpoint: the XML downloaded and archived
// once, the document marked opened, the page shown with what was read, and the terms of the whole archive.

#include "PurchasesFixture.h"
#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "einvoicing/PurchaseQueryClient.h"

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;
using test::ScriptedReply;

namespace test_purchase_opening {

// SetUp installs a responder that counts requests and returns m_reply as it is at that moment, so
// a test can change the reply up to the download. openWithClient() then builds a state whose
// client talks to this server, and each page it opens lands in m_pages.
class TestPurchaseOpening : public test::PurchasesFixture {
protected:
    void SetUp() override
    {
        PurchasesFixture::SetUp();
        m_server.responder = [this](const test::ReceivedRequest&) {
            ++m_downloads;
            // Access falls while the request is being answered, so the state can notice it only
            // after the reply has arrived.
            if (m_loseAccessOnDownload)
                m_access = false;
            return m_reply;
        };
        m_reply = ScriptedReply{200, FaXmlFixture().bytes(), "application/xml"};
    }

    // Each call replaces m_state, so a reference from an earlier call must not be used afterwards.
    // Documents and archived XML have to be stored before the call, because loadStores() runs here
    // to its end.
    PurchasesState& openWithClient()
    {
        PurchasesState::Inputs inputs;
        inputs.invoices = m_invoices;
        inputs.payments = m_payments;
        // Reads the member at the time of each call, which lets a test withdraw access in the
        // middle of an operation.
        inputs.hasAccess = [this] { return m_access; };
        inputs.client =
            std::make_shared<PurchaseQueryClient>(m_backend, purchasesFunctionPath(QStringLiteral("firma-1")),
                                                  [] { return std::optional<QString>(QStringLiteral("t")); });
        m_state = std::make_unique<PurchasesState>(inputs);
        runTask(m_state->loadStores());
        PurchasesState::Prompts prompts;
        // Stands in for showing the page. The page counts as open until this coroutine ends, so
        // m_whilePageIsOpen runs while openDocument is still waiting.
        prompts.openPage = [this](PurchaseDocumentPage page) -> QCoro::Task<void> {
            m_pages.append(page);
            if (m_whilePageIsOpen) {
                QCoro::Task<void> inside = m_whilePageIsOpen();
                co_await std::move(inside);
            }
        };
        m_state->setPrompts(prompts);
        return *m_state;
    }

    // Archives a row without XML and returns it as the store holds it, so that opening it needs a
    // download.
    PurchaseInvoiceMeta stored(int n)
    {
        put({row(numberOf(n), QStringLiteral("2025-03-10"), QStringLiteral("1230.00"))});
        return m_invoices->rows().at(numberOf(n));
    }

    // Must stay above m_backend, whose initialiser calls m_server.baseUrl(); members are
    // initialised in the order of declaration.
    test::ScriptedHttpServer m_server;
    BackendClient m_backend{BackendSettings{m_server.baseUrl(), QStringLiteral("key")}};
    ScriptedReply m_reply;
    // Counts every request that reaches the server, refused ones included.
    int m_downloads = 0;
    bool m_loseAccessOnDownload = false;
    QList<PurchaseDocumentPage> m_pages;
    // Extra work to do while a page is open; when empty, the page closes at once.
    std::function<QCoro::Task<void>()> m_whilePageIsOpen;
};

// Before the download the deadline is unknown; the XML then supplies the payment basis, and the
// label changes. The second opening must find the XML in the archive.
TEST_F(TestPurchaseOpening, ADocumentWithoutXmlIsDownloadedOnceAndOpensAsRead)
{
    const PurchaseInvoiceMeta document = stored(1);
    PurchasesState& state = openWithClient();
    EXPECT_EQ(state.deadlineOf(document).label(), QStringLiteral("Termin nieustalony"));

    runTask(state.openDocument(document));

    EXPECT_EQ(m_downloads, 1);
    ASSERT_EQ(m_pages.size(), 1);
    EXPECT_FALSE(m_pages[0].payments);
    EXPECT_EQ(m_pages[0].ksefNumber, document.ksefNumber());
    EXPECT_EQ(m_pages[0].xml, FaXmlFixture().bytes());
    EXPECT_EQ(m_pages[0].invoice.faText(u"P_2"), QStringLiteral("FV/2025/03/17"));
    EXPECT_EQ(runTask(m_invoices->readXml(document.ksefNumber())), FaXmlFixture().bytes());
    EXPECT_TRUE(m_invoices->isRead(document.ksefNumber()));
    EXPECT_TRUE(state.parsedDocuments().contains(document.ksefNumber()));
    // The basis of the XML gives the deadline from now on.
    EXPECT_TRUE(m_payments->bases().contains(document.ksefNumber()));
    EXPECT_EQ(state.deadlineOf(document).label(), QStringLiteral("Płatność w terminie"));
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.errorText(), std::nullopt);

    // The same copy of the row, taken before the download, is used again: what counts is the
    // archive, not the object passed in. The flag reaches the page as payments.
    runTask(state.openDocument(document, true));
    EXPECT_EQ(m_downloads, 1);
    ASSERT_EQ(m_pages.size(), 2);
    EXPECT_TRUE(m_pages[1].payments);
}

// The term says 14 days from delivery, which gives no calendar date. The document must still open,
// and the deadline stays unknown without an error.
TEST_F(TestPurchaseOpening, ADescriptivePaymentTermOpensWithoutADeadline)
{
    const PurchaseInvoiceMeta document = stored(2);
    FaXmlFixture fixture;
    // The exact due date is removed first; otherwise the document would still carry a date from
    // which a deadline could be told.
    fixture.dueDate.reset();
    const QString withTerm = fixture.text().replace(
        QStringLiteral("<Platnosc>"),
        QStringLiteral("<Platnosc><TerminPlatnosci><TerminOpis><Ilosc>14</Ilosc><Jednostka>dni</Jednostka>"
                       "<ZdarzeniePoczatkowe>od dostawy</ZdarzeniePoczatkowe></TerminOpis></TerminPlatnosci>"));
    // replace() changes nothing, and reports nothing, when the tag is not found; without this
    // check the test could pass on a document with no term at all.
    ASSERT_TRUE(withTerm.contains(QStringLiteral("TerminOpis")));
    m_reply.body = withTerm.toUtf8();
    PurchasesState& state = openWithClient();

    runTask(state.openDocument(document));

    EXPECT_EQ(m_pages.size(), 1);
    EXPECT_EQ(state.errorText(), std::nullopt);
    EXPECT_EQ(state.deadlineOf(document).label(), QStringLiteral("Termin nieustalony"));
}

// The second opening starts from inside the first one's page, when the state is busy. It must
// return without a download, a page or a mark on the second document, so both counts stay at 1.
TEST_F(TestPurchaseOpening, TappingWhileADocumentIsOpenDoesNothing)
{
    const PurchaseInvoiceMeta first = stored(3);
    const PurchaseInvoiceMeta second = stored(4);
    PurchasesState& state = openWithClient();
    // Captures locals by reference, which holds because the callback runs only within the runTask
    // below, while they are alive.
    m_whilePageIsOpen = [&]() -> QCoro::Task<void> {
        EXPECT_TRUE(state.busy());
        QCoro::Task<void> again = state.openDocument(second);
        co_await std::move(again);
    };

    runTask(state.openDocument(first));

    EXPECT_EQ(m_pages.size(), 1);
    EXPECT_EQ(m_downloads, 1);
    EXPECT_FALSE(m_invoices->hasMark(second.ksefNumber()));
    EXPECT_FALSE(state.busy());
}

TEST_F(TestPurchaseOpening, AFailedOrForeignDownloadOpensNothingAndArchivesNothing)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool loseAccess;
        // An empty text means that some error is expected but its wording is not checked.
        QString error;
    };
    FaXmlFixture foreign;
    foreign.buyerNip = QStringLiteral("5261041727");
    const QList<Case> cases{
        {"refused", ScriptedReply{500, R"({"message":"x"})"}, false, {}},
        {"access lost", ScriptedReply{200, FaXmlFixture().bytes(), "application/xml"}, true,
         QStringLiteral("Dostęp do lakierni zmienił się.")},
        {"another buyer", ScriptedReply{200, foreign.bytes(), "application/xml"}, false,
         QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni.")},
    };
    // Incremented before use, so the cases get documents 11, 12 and 13, and none meets an archive
    // entry left by another.
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseInvoiceMeta document = stored(++n);
        m_reply = c.reply;
        m_loseAccessOnDownload = c.loseAccess;
        // The case that loses access leaves this false; without the reset the next one would fail
        // for lack of access and not for its buyer.
        m_access = true;
        m_pages.clear();
        PurchasesState& state = openWithClient();

        runTask(state.openDocument(document));

        EXPECT_TRUE(m_pages.isEmpty());
        // The two replies with status 200 carried a whole document, so this shows that access and
        // buyer are settled before anything is archived.
        EXPECT_EQ(runTask(m_invoices->readXml(document.ksefNumber())), std::nullopt);
        EXPECT_FALSE(m_invoices->isRead(document.ksefNumber()));
        ASSERT_TRUE(state.errorText().has_value());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(state.errorText(), c.error);
        }
        EXPECT_FALSE(state.busy());
    }
}

// One XML is readable, one is damaged and one is absent. The damaged one raises a warning without
// stopping the good one, the absent one just has no deadline, and loading downloads nothing.
TEST_F(TestPurchaseOpening, TheFirstLoadDerivesTheTermsOfEveryReadableArchivedXml)
{
    const PurchaseInvoiceMeta good = stored(20);
    const PurchaseInvoiceMeta broken = stored(21);
    const PurchaseInvoiceMeta missing = stored(22);
    archive(good.ksefNumber(), FaXmlFixture());
    QFile file(m_invoices->xmlFile(broken.ksefNumber()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes FF and FE cannot occur in UTF-8, so the text cannot be decoded. The second escape
    // ends at the angle bracket, which is not a hexadecimal digit.
    file.write("<Faktura>\xff\xfe</Faktura>");
    file.close();

    PurchasesState& state = openWithClient();

    EXPECT_EQ(state.warningText(),
              QStringLiteral("Nie ustalono terminów lub podstaw rozliczenia części dokumentów. Sprawdź ich XML."));
    EXPECT_TRUE(state.parsedDocuments().contains(good.ksefNumber()));
    EXPECT_FALSE(state.parsedDocuments().contains(broken.ksefNumber()));
    EXPECT_EQ(state.deadlineOf(good).label(), QStringLiteral("Płatność w terminie"));
    EXPECT_EQ(state.deadlineOf(missing).label(), QStringLiteral("Termin nieustalony"));
    EXPECT_EQ(m_downloads, 0);
}

} // namespace test_purchase_opening
