// Accountant access end to end against the local backend: the owner grants it on the grants page, an accountant
// without a workshop of their own signs in, is routed to the portal and reads the granted workshop's issued
// invoices and saves one's PDF; the owner revokes it and the portal's next save is refused, as are the documents
// call of the revoked accountant, of a worker and for another workshop. Each step compares what the screens show with
// the server's rows. The owner's period package asks the server for each document's receipt and filed XML with the
// session's bearer and is written as an archive that common ZIP tools open.

#include "support/AccountantFixtures.h"
#include "support/FakeFileDialogs.h"
#include "support/ThrownMessage.h"
#include "support/TwoSidedStoreTest.h"
#include "support/WidgetDriving.h"
#include "support/ZipTools.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "documents/ZipFiles.h"
#include "documents/pdf/InvoicePdf.h"
#include "register/accountant/AccountantPackage.h"
#include "register/ui/AccountantPortalScreen.h"
#include "register/ui/accountant/AccountantAccessScreen.h"
#include "root/ui/MainApp.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::control;
using test::press;

class TestBackendAccountantAccess : public test::TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_device = &openDevice(m_owner, QStringLiteral("owner.json"));
        m_window.resize(1100, 800);
        m_window.show();
    }
    void TearDown() override
    {
        test::closeOpenDialogs();
        TwoSidedStoreTest::TearDown();
    }

    // An issued sales document of the company, stored as the register stores it.
    void issue(const QString& company, const Invoice& document)
    {
        server().sql(QStringLiteral("insert into sales_invoices (id, company_id, state, number, kind, payload) values "
                                    "($1::uuid, $2::uuid, $3, $4, $5, $6::json)"),
                     {utf8(document.id), utf8(company), utf8(document.state), utf8(document.number),
                      utf8(document.kind), json::dump(document.toJson()).toStdString()});
    }

    Invoice documentOf(const QString& company, const QString& number, const QString& kind = QStringLiteral("invoice"))
    {
        Invoice document = test::issuedInvoice(newId(), number, formatDateIso(Clock::nowLocal()), kind);
        document.companyId = company;
        return document;
    }

    AccountantAccessScreen* openGrants()
    {
        AppStore* store = m_device;
        const QString company = m_companyId;
        auto* screen = new AccountantAccessScreen(
            store->backend(), company,
            [store, company] { return store->isOwner() && store->data().companyId == company; }, &m_window);
        screen->show();
        return screen;
    }

    // Confirms the change the screen asked for and waits for its end.
    static void confirmChange(AccountantAccessScreen* screen)
    {
        QDialog* confirm = test::waitForDialog("accountant-access-confirm");
        ASSERT_NE(confirm, nullptr);
        press(confirm, "confirm");
        ASSERT_TRUE(test::waitUntil([&] { return !screen->state().busy(); }));
    }

    Json grantRows() const
    {
        return server().sql(QStringLiteral("select email, revoked_at is not null as revoked from "
                                           "invoice_accountant_grants where company_id = $1::uuid"),
                            {utf8(m_companyId)});
    }

    AppStore* m_device = nullptr;
    QWidget m_window;
};

TEST_F(TestBackendAccountantAccess, TheOwnerGrantsTheAccountantReadsAndSavesThenTheOwnerRevokes)
{
    const Person accountant = createPerson(QStringLiteral("ksiegowa"));
    const Person worker = createPerson(QStringLiteral("pracownik"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    const Person otherOwner = createPerson(QStringLiteral("obcy"));
    const QString otherCompany = createCompany(otherOwner, QStringLiteral("Lakiernia Obca"));
    const Invoice first = documentOf(m_companyId, QStringLiteral("FV/0001/2026"));
    const Invoice second = documentOf(m_companyId, QStringLiteral("FV/0002/2026"));
    issue(m_companyId, first);
    issue(m_companyId, second);
    issue(m_companyId, documentOf(m_companyId, QStringLiteral("PF/0001/2026"), QStringLiteral("proforma")));
    issue(otherCompany, documentOf(otherCompany, QStringLiteral("FV/0009/2026")));

    // The owner grants, with the address typed as it came in an e-mail.
    AccountantAccessScreen* grants = openGrants();
    ASSERT_TRUE(test::waitUntil([&] { return !grants->state().busy(); }));
    test::typeInto(control<QLineEdit>(grants, "accountant-access-email"),
                   QStringLiteral("  ") + accountant.email + QStringLiteral(" "));
    press(grants, "accountant-access-grant");
    confirmChange(grants);
    ASSERT_EQ(grants->state().message(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return grants->state().grants().size() == 1; }));
    Json rows = grantRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0].at("email")), accountant.email);
    EXPECT_EQ(AccountantAccessState::grantEmail(grants->state().grants()[0]), accountant.email);
    EXPECT_EQ(AccountantAccessState::grantLine(grants->state().grants()[0]),
              QStringLiteral("Do ") + formatDateIso(grants->state().endDay()) + QStringLiteral(" · przyznany"));

    // An address without an account gets the server's own text.
    test::typeInto(control<QLineEdit>(grants, "accountant-access-email"), QStringLiteral("nikt@biuro.invalid"));
    press(grants, "accountant-access-grant");
    confirmChange(grants);
    EXPECT_EQ(grants->state().message(), QStringLiteral("Nie znaleziono konta z potwierdzonym adresem e-mail. "
                                                        "Księgowa musi najpierw założyć konto i potwierdzić adres."));
    EXPECT_EQ(grantRows().size(), 1u);

    // The accountant signs in on a device of their own and lands in the portal.
    AppStore& desk = openDevice(accountant, QStringLiteral("accountant.json"));
    ASSERT_EQ(desk.data().companyId, std::nullopt);
    ASSERT_EQ(desk.data().accountantCompanies.size(), 1);
    QTemporaryDir folder;
    test::FakeFileDialogs dialogs;
    dialogs.saveAnswer = folder.filePath(QStringLiteral("faktura.pdf"));
    ShellServices services;
    services.fileDialogs = &dialogs;
    MainApp app(desk, nullptr, services);
    app.resize(1100, 800);
    app.show();
    ASSERT_EQ(app.currentScreen(), RootScreen::AccountantPortal);
    auto* portal = qobject_cast<AccountantPortalScreen*>(app.currentWidget());
    ASSERT_NE(portal, nullptr);
    control<QComboBox>(portal, "accountant-portal-company")->setCurrentIndex(0);
    ASSERT_TRUE(test::waitUntil([&] { return !portal->state().loading() && !portal->state().documents().isEmpty(); }));
    EXPECT_EQ(portal->state().message(), std::nullopt);
    QStringList shown;
    for (const Json& document : portal->state().documents())
        shown.append(AccountantPortalState::documentNumber(document));
    shown.sort();
    QStringList issued;
    for (const Json& row : server().sql(QStringLiteral("select number from sales_invoices where company_id = "
                                                       "$1::uuid and state = 'issued' and kind <> 'proforma'"),
                                        {utf8(m_companyId)}))
        issued.append(text(row.at("number")));
    issued.sort();
    EXPECT_EQ(shown, issued);

    portal->findChild<QToolButton*>(QStringLiteral("accountant-document-pdf"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !portal->state().loading() && QFile::exists(*dialogs.saveAnswer); },
                                std::chrono::seconds(30)));
    QFile saved(*dialogs.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const Invoice savedInvoice = Invoice::fromJson(portal->state().documents().first().at("invoice"));
    EXPECT_EQ(dialogs.saveRequests[0].suggestedName, QStringLiteral("faktura-") + savedInvoice.id + ".pdf");

    // The owner revokes; the grant stays listed as revoked, without "Cofnij".
    control(grants, "accountant-grant-0")->findChild<QPushButton*>(QStringLiteral("accountant-grant-revoke"))->click();
    confirmChange(grants);
    ASSERT_TRUE(test::waitUntil([&] { return AccountantAccessState::isRevoked(grants->state().grants().value(0)); }));
    test::processPendingEvents();
    EXPECT_EQ(control(grants, "accountant-grant-0")->findChild<QPushButton*>(QStringLiteral("accountant-grant-revoke")),
              nullptr);
    rows = grantRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("revoked"), true);

    portal->findChild<QToolButton*>(QStringLiteral("accountant-document-pdf"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return portal->state().message().has_value(); }));
    EXPECT_EQ(portal->state().message(), QStringLiteral("Nie zapisano dokumentu. Odśwież dostęp."));
    EXPECT_TRUE(portal->state().documents().isEmpty());
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);

    // The documents call refuses the revoked accountant, a worker of the workshop and another workshop.
    const auto documentsAs = [&](AppStore& store, const QString& company) {
        return test::thrownMessage([&] {
            test::runTask(store.backend().rpc(
                QStringLiteral("invoice_accountant_documents"),
                Json{{"c", utf8(company)}, {"from_day", "2026-01-01"}, {"to_day", "2026-12-31"}, {"page_number", 0}}));
        });
    };
    const QString refusal = QStringLiteral("Brak aktywnego dostępu księgowości do tej lakierni.");
    EXPECT_EQ(documentsAs(desk, m_companyId), refusal);
    EXPECT_EQ(documentsAs(desk, otherCompany), refusal);
    AppStore& workerDesk = openDevice(worker, QStringLiteral("worker.json"));
    EXPECT_EQ(documentsAs(workerDesk, m_companyId), refusal);
}

// The preview is accepted as it opens: the period is the register's.
class AcceptingPackageHost : public AccountantPackageHost {
public:
    QCoro::Task<bool> showPackagePreview(AccountantPackageWork&, QList<Invoice>) override { co_return true; }
    void showSnack(const QString& text) override { snacks.append(text); }
    QStringList snacks;
};

TEST_F(TestBackendAccountantAccess, ThePeriodPackageAsksTheServerForEachDocumentsFilesAndOpensInZipTools)
{
    const Invoice first = documentOf(m_companyId, QStringLiteral("FV/0001/2026"));
    const Invoice second = documentOf(m_companyId, QStringLiteral("FV/0002/2026"));
    issue(m_companyId, first);
    issue(m_companyId, second);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AcceptingPackageHost host;
    AppStore* store = m_device;
    AccountantPackageContext context;
    context.registerShown = [] { return true; };
    context.memberRole = [store] { return store->data().memberRole; };
    context.currentCompanyId = [store] { return store->data().companyId; };
    context.invoiceStoreCompanyId = m_companyId;
    context.documents = {first, second};
    const QDate today = Clock::nowLocal().toDateTime().date();
    context.periodFilter = DateRange{today, today};
    context.host = &host;
    context.services.invoicePdf = &buildInvoicePdf;
    // The summary's own builder is not under test here: one line per document, in the run's order.
    context.services.salesRegisterCsv = [](const QList<Invoice>& documents) {
        QStringList numbers;
        for (const Invoice& document : documents)
            numbers.append(document.number);
        return numbers.join(QStringLiteral("\r\n"));
    };
    useKsefProduction(context.services, store->backend());
    context.services.saveFile = [&folder](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };

    ASSERT_EQ(test::thrownMessage([&] { test::runTask(buildAccountantPackage(context)); }),
              QStringLiteral("<no error>"));
    ASSERT_EQ(host.snacks.size(), 1);
    const QString path = host.snacks.first().mid(QStringLiteral("Zapisano paczkę: ").size());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
    const ArchiveEntries entries = readZipFiles(written.readAll());
    EXPECT_EQ(entries.names(),
              (QStringList{QStringLiteral("Sprzedaz/zestawienie.csv"), QStringLiteral("Sprzedaz/dokument_1.pdf"),
                           QStringLiteral("Sprzedaz/dokument_2.pdf"), QStringLiteral("manifest.json"),
                           QStringLiteral("CZYTAJ.txt")}));
    Json manifest;
    for (const ArchiveEntries::Entry& entry : entries.entries()) {
        if (entry.first.endsWith(u".pdf")) {
            EXPECT_TRUE(entry.second.startsWith("%PDF")) << entry.first.toStdString();
        }
        if (entry.first == u"manifest.json")
            manifest = json::parse(entry.second);
    }
    // Neither document was sent to KSeF: the server has no receipt and no filed XML of either, and says so.
    ASSERT_EQ(manifest.value("documents", Json()).size(), 2u) << manifest.dump();
    EXPECT_EQ(manifest.at("environment"), "PROD");
    for (const Json& document : manifest.at("documents")) {
        EXPECT_EQ(document.at("upo"), "UPO niedostępne (HTTP 404)");
        EXPECT_EQ(document.at("xml"), "brak zarchiwizowanego XML produkcyjnego KSeF");
    }

    const test::ToolRun tested = test::runZipTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
}

} // namespace
} // namespace tinctoria
