// The register's view kept between visits, its changes, and the e-invoicing statuses each load asks for.

#include "support/InvoiceEditorFixture.h"
#include "support/RegisterViewPrinting.h"
#include "support/ScriptedHttpServer.h"
#include "support/ScriptedRegisterHost.h"
#include "support/TestSupport.h"

#include "register/InvoiceRegisterState.h"
#include "register/RegisterViewFile.h"

#include <QDir>

namespace tinctoria {

namespace {

using test::ReceivedRequest;
using test::ScriptedHttpServer;
using test::ScriptedRegisterHost;
using test::ScriptedReply;

// Checks how the register's view changes, when it reaches its file and how it comes back, and then
// how a load gathers e-invoicing statuses. Tests load a state, change it through calls such as
// updateViewState, sortBy or openEditor, and compare whole RegisterView values, so a field that
// changed by mistake shows up too. Writes to the view file may come later than the change, so a
// test waits on viewFileWrites before it reads the file. The second fixture adds a scripted server
// and a store connected to it; its answers must be set before the reload that asks for them.
class TestInvoiceRegisterView : public test::InvoiceEditorFixture {
protected:
    // The store is a parameter so that the status tests can pass the one connected to their
    // server. The first load has ended on return, and the view file has been read by then.
    std::unique_ptr<InvoiceRegisterState> loadedRegister(AppStore& store)
    {
        InvoiceRegisterServices services{[this] { return supportFolder(); },
                                         QUrl(QStringLiteral("http://127.0.0.1:9"))};
        auto state = std::make_unique<InvoiceRegisterState>(store, std::nullopt, false, services);
        state->setHost(&m_host);
        test::runTask(state->reload());
        return state;
    }
    std::unique_ptr<InvoiceRegisterState> loadedRegister() { return loadedRegister(*m_store); }

    // Replaces the whole file, so documents from an earlier call stay only if they are passed
    // again. The status tests load from this same file through their own store.
    void keepOnDevice(const QList<Invoice>& documents)
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
    }
    QString viewFile() const { return registerViewFile(registerFile()); }
    // Reads the disk anew at each call and so shows what was really written, not what the state
    // holds in memory.
    std::optional<RegisterView> storedView() const { return readRegisterViewFileNow(viewFile()); }

    // The number is made from the id, for example FV/fv-1, so documents with different ids also
    // have different numbers.
    static Invoice issuedInvoice(const QString& id, const QString& kind = QStringLiteral("invoice"))
    {
        Invoice document = companyDraft(id);
        document.kind = kind;
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/") + id;
        return document;
    }

    ScriptedRegisterHost m_host;
};

TEST_F(TestInvoiceRegisterView, QuickChangesAreWrittenOnceWithTheLastValues)
{
    auto state = loadedRegister();
    // The changes follow one another without a return to the event loop, as fast typing would
    // bring them.
    for (const char* search : {"F", "FV", "FV/", "FV/2", "FV/20"})
        state->updateViewState([search](RegisterView& view) { view.search = QString::fromLatin1(search); });
    EXPECT_FALSE(QFile::exists(viewFile())) << "nothing is written while changes keep coming";
    // Waits for at least one write instead of exactly one, so that a surplus write fails the
    // equality check below and does not end as a timeout here.
    ASSERT_TRUE(test::waitUntil([&] { return state->viewFileWrites() >= 1; }));
    test::processPendingEvents();
    EXPECT_EQ(state->viewFileWrites(), 1);
    ASSERT_TRUE(storedView());
    EXPECT_EQ(storedView()->search, QStringLiteral("FV/20"));
}

TEST_F(TestInvoiceRegisterView, ACurrencyIsWrittenAtOnceAndAChangeJustBeforeClosingIsLost)
{
    {
        auto state = loadedRegister();
        state->updateViewState([](RegisterView& view) { view.search = QStringLiteral("Stal"); });
        // Closing drops the write that was still waiting. Running the pending events afterwards
        // shows that it does not arrive late.
        state->close();
        test::processPendingEvents();
        EXPECT_EQ(state->viewFileWrites(), 0);
        EXPECT_FALSE(QFile::exists(viewFile()));
    }
    auto state = loadedRegister();
    state->updateViewState([](RegisterView& view) { view.currency = QStringLiteral("EUR"); });
    // The same close comes right after the change here, yet the currency reaches the file because
    // its write does not wait for further changes.
    state->close();
    ASSERT_TRUE(test::waitUntil([&] { return state->viewFileWrites() == 1; }));
    EXPECT_EQ(storedView()->currency, QStringLiteral("EUR"));
}

TEST_F(TestInvoiceRegisterView, TheViewReturnsWithTheNextScreen)
{
    RegisterView left;
    {
        auto state = loadedRegister();
        EXPECT_TRUE(state->viewStateRead());
        // Every field set here should differ from a fresh view, so that one the file failed to
        // carry would be noticed; the search text also takes Polish letters through the file.
        state->updateViewState([](RegisterView& view) {
            view.sortColumn = 1;
            view.ascending = true;
            view.workspace = QStringLiteral("Korekty");
            view.filter = QStringLiteral("Do zapłaty");
            view.ksefFilter = QStringLiteral("pending");
            view.methodFilter = QStringLiteral("Karta");
            view.search = QStringLiteral("Łódź");
            view.selectedId = QStringLiteral("doc-7");
            view.period = DateRange{QDate(2026, 1, 1), QDate(2026, 3, 31)};
        });
        left = state->view();
        // The write has to be finished before this state goes away, or the next one would find no
        // file to read.
        ASSERT_TRUE(test::waitUntil([&] { return state->viewFileWrites() == 1; }));
    }
    auto again = loadedRegister();
    EXPECT_EQ(again->view(), left);
    EXPECT_FALSE(again->purchasesOpened());

    // Later loads keep the view as the user left it, whatever the file says by then.
    writeRegisterViewFileNow(viewFile(), RegisterView{});
    // The file now holds a default view while the state holds another workspace. The reload must
    // keep the state's own, since the file is read for the first load and not again.
    again->updateViewState([](RegisterView& view) { view.workspace = QStringLiteral("Zakupy"); });
    test::runTask(again->reload());
    EXPECT_EQ(again->workspace(), QStringLiteral("Zakupy"));
    EXPECT_TRUE(again->purchasesOpened());

    RegisterView purchases;
    purchases.workspace = QStringLiteral("Zakupy");
    writeRegisterViewFileNow(viewFile(), purchases);
    // A fresh state reads the file written just above, so the purchases tab opens without the user
    // choosing it.
    EXPECT_TRUE(loadedRegister()->purchasesOpened()) << "a restored purchases workspace opens its tab";
}

TEST_F(TestInvoiceRegisterView, FiltersWorkspacesAndSortChangeWhatTheyShould)
{
    auto state = loadedRegister();
    state->updateViewState([](RegisterView& view) {
        view.workspace = QStringLiteral("Proformy");
        view.currency = QStringLiteral("EUR");
        view.sortColumn = 5;
        view.search = QStringLiteral("x");
        view.period = DateRange{QDate(2026, 1, 1), QDate(2026, 1, 2)};
        view.filter = QStringLiteral("Szkice");
        view.ksefFilter = QStringLiteral("none");
        view.methodFilter = QStringLiteral("Karta");
        view.selectedId = QStringLiteral("doc-1");
    });
    // The expected view is a copy of the present one with just the cleared fields changed, so the
    // comparison also shows that workspace, currency, sort and selection are left alone.
    RegisterView expected = state->view();
    state->clearFilters();
    expected.search.clear();
    expected.period.reset();
    expected.filter = QStringLiteral("Wszystkie");
    expected.ksefFilter = QStringLiteral("all");
    expected.methodFilter = QStringLiteral("all");
    EXPECT_EQ(state->view(), expected);

    // clearFilters has emptied these fields, so they are filled again; otherwise the next step
    // could not tell a reset from a value that was already at its default.
    state->updateViewState([](RegisterView& view) {
        view.search = QStringLiteral("x");
        view.filter = QStringLiteral("Szkice");
        view.ksefFilter = QStringLiteral("none");
        view.methodFilter = QStringLiteral("Karta");
    });
    expected = state->view();
    // Changing the workspace resets the two status filters, while the method filter stays at
    // "Karta".
    state->selectWorkspace(QStringLiteral("Korekty"));
    expected.workspace = QStringLiteral("Korekty");
    expected.filter = QStringLiteral("Wszystkie");
    expected.ksefFilter = QStringLiteral("all");
    EXPECT_EQ(state->view(), expected) << "search, method, period, sort and selection stay";

    // The sort starts on column 3, descending. A click on the sorted column turns the direction,
    // so 3 becomes ascending and then descending; a click on another column starts it ascending,
    // as with 1 and later 6.
    const struct {
        int column;
        int sortColumn;
        bool ascending;
    } clicks[] = {{3, 3, true}, {3, 3, false}, {1, 1, true}, {1, 1, false}, {6, 6, true}};
    state->updateViewState([](RegisterView& view) {
        view.sortColumn = 3;
        view.ascending = false;
    });
    for (const auto& [column, sortColumn, ascending] : clicks) {
        state->sortBy(column);
        EXPECT_EQ(state->view().sortColumn, sortColumn) << column;
        EXPECT_EQ(state->view().ascending, ascending) << column;
    }
}

TEST_F(TestInvoiceRegisterView, ThePeriodPickerRunsBetweenItsLimits)
{
    auto state = loadedRegister();
    m_host.pickedRange = DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    test::runTask(state->choosePeriod());
    ASSERT_EQ(m_host.rangesAsked.size(), 1);
    EXPECT_EQ(m_host.rangesAsked.first().first, QDate(2020, 1, 1));
    EXPECT_EQ(m_host.rangesAsked.first().last, QDate(2100, 1, 1));
    // No period is set yet, so the first picker opens without a range to start from.
    EXPECT_FALSE(m_host.rangesAsked.first().initial);
    EXPECT_EQ(state->view().period, m_host.pickedRange);

    // An empty answer stands for a cancelled picker. The period chosen before is offered as the
    // starting range and is still in force afterwards.
    m_host.pickedRange.reset();
    test::runTask(state->choosePeriod());
    EXPECT_EQ(m_host.rangesAsked.last().initial, (DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)}));
    EXPECT_EQ(state->view().period, (DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)})) << "cancelled";
}

TEST_F(TestInvoiceRegisterView, ANewDocumentFromTheEditorClearsTheFiltersAndIsSelected)
{
    auto state = loadedRegister();
    state->updateViewState([](RegisterView& view) {
        view.search = QStringLiteral("Stal");
        view.filter = QStringLiteral("Po terminie");
        view.methodFilter = QStringLiteral("Karta");
        view.sortColumn = 1;
    });
    Invoice correction = companyDraft(QStringLiteral("new-correction"));
    correction.kind = QStringLiteral("correction");
    correction.extras = Json{{"currency", "EUR"}};
    m_host.editor = [correction](const InvoiceEditorInputs&) { return std::optional<Invoice>(correction); };
    test::runTask(state->openEditor());
    // Starts from a default view, so search, filter and method filter are expected back at their
    // defaults. The sort column is the user's own setting that survives, and the rest comes from
    // the stored document: its kind, its currency and its id.
    RegisterView expected;
    expected.sortColumn = 1;
    expected.workspace = QStringLiteral("Korekty");
    expected.currency = QStringLiteral("EUR");
    expected.selectedId = QStringLiteral("new-correction");
    EXPECT_EQ(state->view(), expected);
}

// A device whose backend is a scripted server: the register's tables answer as if the server were down (the
// register file is then read as it is), the statuses as the test wants.
class TestInvoiceRegisterStatuses : public TestInvoiceRegisterView {
protected:
    void SetUp() override
    {
        TestInvoiceRegisterView::SetUp();
        auto* client = new BackendClient(BackendSettings{m_backend.baseUrl(), QStringLiteral("test-key")});
        // This store has its data file in a folder of its own, apart from the one the base
        // fixture's store uses.
        m_online = makeAppStore(m_dir.filePath(QStringLiteral("online/data.json")), client);
        signIn(*m_online);
        loadInvoiceWorkshop(*m_online);
        m_backend.responder = [this](const ReceivedRequest& request) {
            // Requests for the tables are turned away before the record is made, so m_asked counts
            // status queries alone.
            if (!request.target.contains("/statuses"))
                return ScriptedReply{503, R"({"message":"niedostępny"})"};
            m_asked.append(request);
            // The function is looked up for each request, so a test can put another answer in
            // m_statuses between two reloads.
            return m_statuses(request);
        };
    }
    void TearDown() override
    {
        // The store goes first, while the server it talks to and the folder that holds its data
        // are still there.
        m_online.reset();
        TestInvoiceRegisterView::TearDown();
    }

    ScriptedHttpServer m_backend;
    std::unique_ptr<AppStore> m_online;
    QList<ReceivedRequest> m_asked;
    // The default answer is valid but names no document, which leaves the invoices that were asked
    // about as not sent.
    std::function<ScriptedReply(const ReceivedRequest&)> m_statuses = [](const ReceivedRequest&) {
        return ScriptedReply{200, R"({"environment":"PROD","documents":[]})"};
    };
};

TEST_F(TestInvoiceRegisterStatuses, OnlyIssuedInvoicesAreAskedFor)
{
    Invoice draft = companyDraft(QStringLiteral("draft-1"));
    keepOnDevice({draft, issuedInvoice(QStringLiteral("pro-1"), QStringLiteral("proforma"))});
    auto state = loadedRegister(*m_online);
    // A draft and an issued proforma give nothing to ask about, so no request is sent, and that
    // does not count as a failed query.
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_FALSE(state->statusesUnavailable());

    keepOnDevice({draft, issuedInvoice(QStringLiteral("pro-1"), QStringLiteral("proforma")),
                  issuedInvoice(QStringLiteral("fv-1")),
                  issuedInvoice(QStringLiteral("kor-1"), QStringLiteral("correction"))});
    test::runTask(state->reload(true));
    ASSERT_EQ(m_asked.size(), 1);
    // The correction is asked for along with the invoice, while the draft and the proforma are
    // left out of the list.
    EXPECT_EQ(json::parse(m_asked.first().body), (Json{{"invoiceIds", Json::array({"fv-1", "kor-1"})}}));
    // The server's list was empty, so an invoice that was asked about but not mentioned gets the
    // state not_sent.
    EXPECT_EQ(state->ksefStatuses().value(QStringLiteral("fv-1")), (Json{{"state", "not_sent"}}));
    const RegisterRows rows = state->rows();
    const int row = rows.rowOf(QStringLiteral("fv-1"));
    // Stops the test if the document has no row, since a negative index must not reach facts.
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows.facts(row).ksefText, QStringLiteral("Niewysłana"));
}

TEST_F(TestInvoiceRegisterStatuses, AFailedQueryKeepsThePreviousStatusesAndMarksThemUnavailable)
{
    keepOnDevice({issuedInvoice(QStringLiteral("fv-1"))});
    m_statuses = [](const ReceivedRequest&) {
        return ScriptedReply{200, R"({"environment":"PROD","documents":[{"invoiceId":"fv-1","state":"accepted"}]})"};
    };
    auto state = loadedRegister(*m_online);
    EXPECT_EQ(state->rows().facts(0).ksefText, QStringLiteral("Przyjęta"));

    keepOnDevice({issuedInvoice(QStringLiteral("fv-1")), issuedInvoice(QStringLiteral("fv-2"))});
    m_statuses = [](const ReceivedRequest&) {
        // The reply has status 200 and is well formed, but it names the TEST environment where the
        // good ones name PROD. The whole answer is refused, so its "rejected" does not replace the
        // earlier "accepted".
        return ScriptedReply{200, R"({"environment":"TEST","documents":[{"invoiceId":"fv-1","state":"rejected"}]})"};
    };
    test::runTask(state->reload(true));
    EXPECT_TRUE(state->statusesUnavailable());
    EXPECT_EQ(state->ksefStatuses().value(QStringLiteral("fv-1")).at("state"), "accepted");
    EXPECT_EQ(state->documents().size(), 2) << "the load itself went through";
    EXPECT_FALSE(state->errorText());
    // The rows show the statuses as unavailable even for fv-1, whose accepted state is still held,
    // and for fv-2, which never had one.
    for (int row = 0; row < state->rows().count(); ++row)
        EXPECT_EQ(state->rows().facts(row).ksefText, QStringLiteral("Status niedostępny"));

    // A good answer replaces what was held and is not merged into it: fv-1 is no longer mentioned,
    // so it goes from accepted to not sent.
    m_statuses = [](const ReceivedRequest&) { return ScriptedReply{200, R"({"environment":"PROD","documents":[]})"}; };
    test::runTask(state->reload(true));
    EXPECT_FALSE(state->statusesUnavailable());
    EXPECT_EQ(state->rows().facts(0).ksefText, QStringLiteral("Niewysłana"));
}

} // namespace
} // namespace tinctoria
