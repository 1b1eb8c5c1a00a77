// The register against the local backend asks the e-invoicing function for the states of the owner's issued
// documents: they read as the server's states say, "Niewysłana" until a document has one, and "Status niedostępny"
// when the function answers from another environment. A worker and another company's owner get no states. Each
// test ends by comparing the register's statuses with the server's rows.

#include "support/InvoiceFixtures.h"
#include "support/TwoSidedStoreTest.h"

#include "register/InvoiceRegisterState.h"
#include "register/KsefStatusQuery.h"

namespace tinctoria {
namespace {

class TestBackendRegisterStatuses : public test::TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_device = &openDevice(m_owner, QStringLiteral("device.json"));
    }

    std::unique_ptr<InvoiceRegisterState> loadedRegister(AppStore& store)
    {
        auto state = std::make_unique<InvoiceRegisterState>(
            store, std::nullopt, false,
            InvoiceRegisterServices{[this] { return m_folder.filePath(QStringLiteral("support")); }, QUrl()});
        test::runTask(state->reload());
        return state;
    }

    // A sales document of the company as the backend holds it; its id.
    QString insertDocument(const QString& company, const char* kind, const char* state, const char* number)
    {
        Invoice document = test::sampleInvoice(newId(), QString::fromLatin1(kind), company);
        document.state = QString::fromLatin1(state);
        document.number = QString::fromLatin1(number);
        document.revision = 1;
        server().sql(
            QStringLiteral("insert into sales_invoices (id, company_id, state, number, kind, revision, payload) "
                           "values ($1::uuid, $2::uuid, $3, $4, $5, 1, $6::json)"),
            {utf8(document.id), utf8(company), state, number, kind, json::dump(document.toJson()).toStdString()});
        return document.id;
    }
    static void setState(const QString& company, const QString& document, const char* state)
    {
        server().sql(QStringLiteral("insert into public.invoice_ksef_states (company_id, invoice_id, state) values "
                                    "($1::uuid, $2::uuid, $3)"),
                     {utf8(company), utf8(document), state});
    }

    // The register holds the server's state for every issued document that has one and "not_sent" for the others.
    void expectSidesAgree(const InvoiceRegisterState& register_) const
    {
        const Json rows = server().sql(
            QStringLiteral("select i.id::text as id, coalesce(s.state, 'not_sent') as state from "
                           "sales_invoices i left join public.invoice_ksef_states s on s.invoice_id = i.id "
                           "where i.company_id = $1::uuid and i.state = 'issued' and i.kind <> 'proforma'"),
            {utf8(m_companyId)});
        EXPECT_EQ(qsizetype(rows.size()), register_.ksefStatuses().size());
        for (const Json& row : rows) {
            const Json status = register_.ksefStatuses().value(text(row.at("id")));
            EXPECT_EQ(json::valueOrNull(status, "state"), row.at("state")) << row.dump();
        }
    }

    AppStore* m_device = nullptr;
};

TEST_F(TestBackendRegisterStatuses, IssuedDocumentsReadNiewyslanaUntilTheyHaveAState)
{
    const QString accepted = insertDocument(m_companyId, "invoice", "issued", "FV/0001/2026");
    const QString unsent = insertDocument(m_companyId, "correction", "issued", "KOR/0001/2026");
    insertDocument(m_companyId, "invoice", "draft", "");
    insertDocument(m_companyId, "proforma", "issued", "PRO/0001/2026");
    setState(m_companyId, accepted, "accepted");
    auto state = loadedRegister(*m_device);
    ASSERT_FALSE(state->errorText());
    EXPECT_FALSE(state->statusesUnavailable());
    EXPECT_EQ(state->documents().size(), 4);
    EXPECT_EQ(state->ksefStatuses().size(), 2) << "drafts and proformas are not asked for";
    const RegisterRows rows = state->rows();
    EXPECT_EQ(rows.facts(rows.rowOf(accepted)).ksefText, QStringLiteral("Przyjęta"));
    EXPECT_EQ(rows.facts(rows.rowOf(unsent)).ksefText, QStringLiteral("Niewysłana"));
    expectSidesAgree(*state);

    // A document sent since reads its new state at the next load.
    setState(m_companyId, unsent, "processing");
    test::runTask(state->reload(true));
    EXPECT_EQ(state->rows().facts(state->rows().rowOf(unsent)).ksefText, QStringLiteral("Przetwarzanie"));
    expectSidesAgree(*state);
}

TEST_F(TestBackendRegisterStatuses, AnotherEnvironmentMakesEveryStateUnavailable)
{
    const QString accepted = insertDocument(m_companyId, "invoice", "issued", "FV/0001/2026");
    setState(m_companyId, accepted, "accepted");
    auto state = loadedRegister(*m_device);
    ASSERT_EQ(state->ksefStatuses().value(accepted).at("state"), "accepted");
    server().setKsef({{"statuses_environment", "TEST"}});
    test::runTask(state->reload(true));
    EXPECT_TRUE(state->statusesUnavailable());
    EXPECT_EQ(state->rows().facts(0).ksefText, QStringLiteral("Status niedostępny"));
    EXPECT_FALSE(state->errorText()) << "the documents themselves still load";
    server().resetFaults();
    test::runTask(state->reload(true));
    EXPECT_FALSE(state->statusesUnavailable());
    expectSidesAgree(*state);
}

TEST_F(TestBackendRegisterStatuses, AWorkerAndAnotherCompanysOwnerGetNoStates)
{
    const QString accepted = insertDocument(m_companyId, "invoice", "issued", "FV/0001/2026");
    setState(m_companyId, accepted, "accepted");

    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workerDevice = openDevice(worker, QStringLiteral("worker.json"));
    const Person stranger = createPerson(QStringLiteral("stranger"));
    const QString strangerCompany = createCompany(stranger, QStringLiteral("Inna lakiernia"));
    AppStore& strangerDevice = openDevice(stranger, QStringLiteral("stranger.json"));

    for (AppStore* device : {&workerDevice, &strangerDevice}) {
        try {
            test::runTask(fetchKsefStatuses(device->backend(), m_companyId, {accepted}));
            ADD_FAILURE() << "states given to someone other than the owner";
        } catch (const StateError& refusal) {
            EXPECT_EQ(refusal.message(), QStringLiteral("Nie pobrano statusów KSeF."));
        }
    }
    // Under their own company the other owner's answer knows nothing of this document.
    const KsefStatusMap own = test::runTask(fetchKsefStatuses(strangerDevice.backend(), strangerCompany, {accepted}));
    EXPECT_EQ(own.value(accepted), (Json{{"state", "not_sent"}}));

    // The worker's register asks for nothing: it loads nothing at all.
    auto workerRegister = loadedRegister(workerDevice);
    EXPECT_TRUE(workerRegister->ksefStatuses().isEmpty());
    EXPECT_TRUE(workerRegister->documents().isEmpty());

    auto ownerRegister = loadedRegister(*m_device);
    expectSidesAgree(*ownerRegister);
}

} // namespace
} // namespace tinctoria
