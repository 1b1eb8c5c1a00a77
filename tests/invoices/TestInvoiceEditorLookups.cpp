// The editor's two lookups against fixture servers: the buyer by NIP through the backend's registry function, and
// the NBP rate of the document's currency and dates. Their answers count only for the inputs they were asked for.

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "invoices/editor/InvoiceEditorState.h"

namespace tinctoria {
namespace {

using test::ScriptedHttpServer;

// The failure table below expects this one text for five different causes, so the registry's own
// error message does not reach the user.
const QString lookupFailed = QStringLiteral("Nie udało się pobrać danych firmy. Twoje wpisy pozostały zachowane — "
                                            "możesz uzupełnić je ręcznie.");

// Builds the body of a successful registry reply. An empty argument gives a field that is present
// but blank, which the tests use for answers with gaps; the other fields are fixed.
QByteArray company(const char* nip, const char* name, const char* address)
{
    return json::dump(Json{{"name", name},
                           {"nip", nip},
                           {"regon", "146258391"},
                           {"address", address},
                           {"status", "Czynny podatnik VAT"},
                           {"source", "rejestr REGON"}});
}

// The servers are declared before the store, so the store, whose client points at m_backend, is
// destroyed first.
class TestInvoiceEditorLookups : public test::InvoiceEditorFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base preparation has to be called by
        // hand.
        InvoiceEditorFixture::SetUp();
        // A device whose backend is the fixture server, signed in, with the same workshop.
        auto* client = new BackendClient(BackendSettings{m_backend.baseUrl(), QStringLiteral("test-key")});
        m_online = makeAppStore(m_dir.filePath(QStringLiteral("online/data.json")), client);
        signIn(*m_online);
        loadInvoiceWorkshop(*m_online);
    }

    // Takes the fixture's usual inputs and swaps in the online store and the NBP server before the
    // constructor consumes them. The table tests call it once per case, so an error or a flag from
    // one case cannot show up in the next.
    std::unique_ptr<InvoiceEditorState> openEditor()
    {
        InvoiceEditorInputs inputs = editorInputs();
        inputs.store = m_online.get();
        inputs.nbpHost = QUrl(m_nbp.baseUrl());
        auto editor = std::make_unique<InvoiceEditorState>(std::move(inputs));
        editor->open();
        return editor;
    }

    // A euro invoice issued on the 15th, sold on the 14th: its rate is that of the days before the 14th.
    std::unique_ptr<InvoiceEditorState> openEuroInvoice()
    {
        auto editor = openEditor();
        editor->setCurrency("EUR");
        editor->setSaleDate(QDate(2026, 3, 14));
        return editor;
    }

    // Returns the bodies of the lookup calls in the order they arrived. Other requests to the same
    // server are filtered out by target, so an empty list means that no lookup was sent, not that
    // the backend was idle.
    QList<QByteArray> lookupBodies() const
    {
        QList<QByteArray> bodies;
        for (const test::ReceivedRequest& request : m_backend.received()) {
            if (request.target.endsWith("/functions/v1/lookup-company"))
                bodies.append(request.body);
        }
        return bodies;
    }

    ScriptedHttpServer m_backend;
    ScriptedHttpServer m_nbp;
    std::unique_ptr<AppStore> m_online;
};

TEST_F(TestInvoiceEditorLookups, AnInvalidNipIsRefusedBeforeAnyRequest)
{
    const auto editor = openEditor();
    // Empty, too short, a wrong check digit and one digit too many. For 526104172 the weights
    // 6,5,7,2,3,4,5,6,7 give 161, and 161 mod 11 is 7, so the number ending in 7 is valid and the
    // one ending in 8 is not.
    for (const char* nip : {"", "123", "5261041728", "52610417271"}) {
        editor->setText("buyerNip", nip);
        test::runTask(editor->lookupBuyerByNip());
        EXPECT_EQ(editor->errorText(), QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy.")) << nip;
        EXPECT_FALSE(editor->lookupRunning());
    }
    EXPECT_TRUE(lookupBodies().isEmpty());
}

TEST_F(TestInvoiceEditorLookups, TheRegistrysAnswerFillsTheBuyer)
{
    const auto editor = openEditor();
    // A typed address is put in first to show that an address in the answer replaces it.
    editor->setText("buyerAddress", "adres wpisany ręcznie");
    // Spaces and hyphens are accepted in the input. The request carries the bare ten digits, and
    // after the answer the field holds them too.
    editor->setText("buyerNip", " 526-104-17-27 ");
    QStringList notices;
    QObject::connect(editor.get(), &InvoiceEditorState::notice, [&](const QString& text) { notices.append(text); });
    m_backend.enqueue(
        {200, company("5261041727", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "ul. Przemysłowa 14, 02-232 Warszawa")});
    test::runTask(editor->lookupBuyerByNip());
    ASSERT_EQ(lookupBodies(), QList<QByteArray>{R"({"nip":"5261041727"})"});
    EXPECT_EQ(editor->text("buyerName"), QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(editor->text("buyerAddress"), QStringLiteral("ul. Przemysłowa 14, 02-232 Warszawa"));
    EXPECT_EQ(editor->text("buyerNip"), QStringLiteral("5261041727"));
    EXPECT_FALSE(editor->errorText());
    EXPECT_EQ(notices, QStringList{"Pobrano dane firmy. Sprawdź nazwę i adres przed wystawieniem."});
    EXPECT_TRUE(editor->isChanged());

    // An answer without an address keeps the one typed.
    editor->setText("buyerAddress", "ul. Nowa 1");
    // A blank number in the answer is not treated as a mismatch, unlike the different number in
    // the next test, so the name is still taken over.
    m_backend.enqueue({200, company("", "Ferrum", "")});
    test::runTask(editor->lookupBuyerByNip());
    EXPECT_EQ(editor->text("buyerName"), QStringLiteral("Ferrum"));
    EXPECT_EQ(editor->text("buyerAddress"), QStringLiteral("ul. Nowa 1"));
    EXPECT_EQ(editor->text("buyerNip"), QStringLiteral("5261041727")) << "the number asked for";
}

TEST_F(TestInvoiceEditorLookups, AnswersThatDoNotFitChangeNoField)
{
    // The first row carries a valid number that differs from the one asked for, so it is refused
    // for the mismatch alone. A name of spaces counts as missing, and a 200 reply with an error
    // body is still a failure.
    const struct {
        const char* name;
        test::ScriptedReply reply;
    } answers[] = {
        {"another company's number", {200, company("7792389217", "Zakład Ślusarski", "ul. Grunwaldzka 7")}},
        {"no name", {200, company("5261041727", "  ", "ul. Przemysłowa 14")}},
        {"the registry's refusal", {200, R"({"error":"Nie znaleziono firmy."})"}},
        {"a server failure", {500, R"({"message":"boom"})"}},
        {"no connection", {.drop = true}},
    };
    for (const auto& [name, reply] : answers) {
        const auto editor = openEditor();
        editor->setText("buyerName", "Wpisane ręcznie");
        editor->setText("buyerNip", "5261041727");
        m_backend.enqueue(reply);
        test::runTask(editor->lookupBuyerByNip());
        EXPECT_EQ(editor->errorText(), lookupFailed) << name;
        EXPECT_EQ(editor->text("buyerName"), QStringLiteral("Wpisane ręcznie")) << name;
        EXPECT_EQ(editor->text("buyerNip"), QStringLiteral("5261041727")) << name;
        EXPECT_FALSE(editor->lookupRunning()) << name;
    }
}

TEST_F(TestInvoiceEditorLookups, TheRateIsTakenForTheEarlierOfTheIssueAndSaleDates)
{
    const auto editor = openEuroInvoice();
    EXPECT_EQ(editor->rateBasisDate(), QStringLiteral("2026-03-14"));
    // Both ticks are set before the fetch so that the checks further down can show the new rate
    // clearing them.
    editor->setPreviewConfirmed(true);
    editor->setFxConfirmed(true);
    m_nbp.enqueue({200, R"({"rates":[{"no":"050/A/NBP/2026","effectiveDate":"2026-03-13","mid":4.2512}]})"});
    test::runTask(editor->fetchExchangeRate());
    ASSERT_EQ(m_nbp.received().size(), 1);
    // The window ends the day before the basis date and starts 14 days before it: for 14 March
    // that is 28 February to 13 March. The basis day itself is left out.
    EXPECT_EQ(m_nbp.received().first().target, "/api/exchangerates/rates/a/EUR/2026-02-28/2026-03-13/?format=json");
    // The rate is held as an integer in millionths, so 4.2512 becomes 4251200. The basis date is
    // stored beside it and records which date the rate was fetched for.
    EXPECT_EQ(editor->exchangeRate(), (Json{{"fxRateMicros", 4251200},
                                            {"fxDate", "2026-03-13"},
                                            {"fxTable", "050/A/NBP/2026"},
                                            {"fxBasisDate", "2026-03-14"}}));
    EXPECT_FALSE(editor->fxConfirmed()) << "a new rate is confirmed anew";
    EXPECT_FALSE(editor->previewConfirmed());
    EXPECT_FALSE(editor->lookupRunning());
    const Json extras = editor->buildDocument().extras;
    EXPECT_EQ(extras.at("fxRateMicros"), 4251200);
    EXPECT_EQ(extras.at("currency"), "EUR");

    // A date moved after the fetch keeps the old rate with its old basis.
    editor->setIssueDate(QDate(2026, 3, 10));
    // The basis is now the earlier of 10 and 14 March. The stored fxBasisDate still says the 14th,
    // and that difference is what reveals a rate fetched for other dates.
    EXPECT_EQ(editor->rateBasisDate(), QStringLiteral("2026-03-10"));
    EXPECT_EQ(editor->exchangeRate().at("fxBasisDate"), "2026-03-14");
}

TEST_F(TestInvoiceEditorLookups, ARateForInputsThatChangedMeanwhileIsDropped)
{
    // The previous test accepts this same answer, so an empty rate here can come only from the
    // change made in between.
    const QByteArray answer = R"({"rates":[{"no":"050/A/NBP/2026","effectiveDate":"2026-03-13","mid":4.2512}]})";
    const struct {
        const char* name;
        std::function<void(InvoiceEditorState&)> change;
    } changes[] = {
        {"currency", [](InvoiceEditorState& e) { e.setCurrency("USD"); }},
        {"basis date", [](InvoiceEditorState& e) { e.setSaleDate(QDate(2026, 3, 12)); }},
    };
    for (const auto& [name, change] : changes) {
        const auto editor = openEuroInvoice();
        m_nbp.enqueue({200, answer});
        // A QCoro task starts running at once and stops at its first real wait. The change below
        // therefore falls between sending the request and reading the answer, which needs the
        // event loop that runTask provides.
        QCoro::Task<void> fetching = editor->fetchExchangeRate();
        // The request is on its way; the user changes the document before the answer is read.
        change(*editor);
        test::runTask(std::move(fetching));
        // A dropped answer is not an error: no rate and no message appear, but the running flag
        // must still be cleared.
        EXPECT_TRUE(editor->exchangeRate().empty()) << name;
        EXPECT_FALSE(editor->errorText()) << name;
        EXPECT_FALSE(editor->lookupRunning()) << name;
    }
}

TEST_F(TestInvoiceEditorLookups, AFailedFetchShowsWhyAndKeepsTheRateItHad)
{
    const auto editor = openEuroInvoice();
    m_nbp.enqueue({200, R"({"rates":[{"no":"050/A/NBP/2026","effectiveDate":"2026-03-13","mid":4.2512}]})"});
    test::runTask(editor->fetchExchangeRate());
    // A good rate is fetched first, so the failures below have something they could wrongly
    // overwrite.
    const Json held = editor->exchangeRate();
    // The rows fail at different stages: no quotation in the list, an HTTP error, a well-formed
    // rate that is too large, and a body that is not JSON. They share one editor, so each message
    // must also replace the one before it.
    const struct {
        test::ScriptedReply reply;
        const char* message;
    } failures[] = {
        {{200, R"({"rates":[]})"}, "Brak notowania."},
        {{404, "404 NotFound - Not Found - Brak danych"}, "Nie udało się pobrać kursu NBP."},
        {{200, R"({"rates":[{"no":"1","effectiveDate":"2026-03-13","mid":123456.5}]})"}, "Sprawdź kurs waluty."},
        {{200, "<html/>"}, "Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."},
    };
    for (const auto& [reply, message] : failures) {
        m_nbp.enqueue(reply);
        test::runTask(editor->fetchExchangeRate());
        EXPECT_EQ(editor->errorText(), QString::fromUtf8(message));
        EXPECT_EQ(editor->exchangeRate(), held) << message;
    }
}

} // namespace
} // namespace tinctoria
