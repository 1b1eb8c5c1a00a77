// The invoice register: the desk and the cards with e-invoicing states, the empty list, the non-owner text, the
// statuses unavailable, and the register's filter dialogs, panels and tools dialog.

#include "GalleryFixture.h"

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"

#include "base/Clock.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "register/PaymentReminder.h"
#include "register/ui/DocumentActionsMenu.h"
#include "register/ui/DocumentDetailsDialog.h"
#include "register/ui/DraftDeletionDialog.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/MoreFiltersDialog.h"
#include "register/ui/PaymentReminderDialog.h"
#include "register/ui/ReceivablesPanel.h"
#include "register/ui/RegisterToolsDialog.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QDir>
#include <QMenu>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// The invoices and the register file both carry this company id. Keep the two the same, or the
// register would hold documents of a company other than its own.
constexpr const char* galleryCompany = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";

// Makes one invoice with a single line. The amounts are whole numbers in the unit the line prices
// use, and the payment uses the same unit: 86100 with 40000 paid leaves 46100 open.
Invoice document(const char* id, const char* number, const char* buyer, const char* due, qint64 price, qint64 paid = 0,
                 const char* kind = "invoice")
{
    Invoice made =
        sampleInvoice(QString::fromLatin1(id), QString::fromLatin1(kind), QString::fromLatin1(galleryCompany));
    // The number decides the state: an empty one gives a draft and anything else an issued
    // document. It must be a real string, since its first character is read.
    made.state = number[0] ? QStringLiteral("issued") : QStringLiteral("draft");
    made.number = QString::fromUtf8(number);
    made.buyer = partyMap(buyer, "ul. Przemysłowa 14, 02-232 Warszawa", "5261041727");
    made.issueDate = QStringLiteral("2026-03-02");
    made.dueDate = QString::fromLatin1(due);
    made.lines = {invoiceLine(QStringLiteral("Malowanie proszkowe RAL 9005"), 1000, price, QStringLiteral("23"),
                              QStringLiteral("gross"))};
    // No payment entry is made for zero, so an unpaid invoice has no entry at all, not one worth
    // nothing. The payment's id is derived from the invoice's id.
    if (paid)
        made.payments = Json::array({paymentEntry(made.id + QStringLiteral("-p"), paid)});
    return made;
}

// One document for each situation, set against the fixed date of 15 March 2026. fv-7 is due the
// next day, fv-5 on the day itself, and fv-6 is five days late and partly paid. fv-4 is paid
// exactly, while fv-3 is overpaid by 6950 (50000 against 43050). A cash invoice, a draft, a
// proforma and a negative correction complete the list.
QList<Invoice> registerDocuments()
{
    Invoice cash = document("fv-2", "FV/0002/2026", "Zakład Ślusarski Józef Wąs", "2026-04-04", 98400);
    cash.method = QStringLiteral("Gotówka");
    Invoice correction = document("kor-1", "KOR/0001/2026", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "2026-03-20",
                                  -24600, 0, "correction");
    return {
        document("fv-7", "FV/0007/2026", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "2026-03-16", 184500),
        document("fv-6", "FV/0006/2026", "Bramy i Ogrodzenia Łukasz Żak", "2026-03-10", 86100, 40000),
        document("fv-5", "FV/0005/2026", "Metaloplastyka Kowalczyk s.c.", "2026-03-15", 1230000),
        document("fv-4", "FV/0004/2026", "Auto Serwis Gąsienica", "2026-03-05", 61500, 61500),
        document("fv-3", "FV/0003/2026", "Felgi i Koła Nowak", "2026-03-01", 43050, 50000),
        cash,
        document("draft-1", "", "Stolarnia Dębowy Liść", "2026-03-29", 36900),
        document("pro-1", "PRO/0001/2026", "Bramy i Ogrodzenia Łukasz Żak", "2026-03-22", 250000, 0, "proforma"),
        correction,
    };
}

// The statuses the scripted e-invoicing function answers with.
ScriptedReply statusAnswer(const ReceivedRequest& request)
{
    // Covers the states accepted, processing, rejected and submitted. Of the two accepted
    // documents one has a number and the other has none. The ids have to match those in
    // registerDocuments.
    const QHash<QString, Json> known{
        {QStringLiteral("fv-7"), Json{{"state", "accepted"}, {"ksefNumber", "5260250995-20260302-0A1B2C3D4E5F-11"}}},
        {QStringLiteral("fv-6"), Json{{"state", "processing"}}},
        {QStringLiteral("fv-5"), Json{{"state", "rejected"}}},
        {QStringLiteral("fv-4"), Json{{"state", "accepted"}}},
        {QStringLiteral("kor-1"), Json{{"state", "submitted"}}},
    };
    Json documents = Json::array();
    const Json asked = json::parse(request.body);
    // Answers for the ids that were asked about and skips those missing from the table, such as
    // fv-2 and fv-3, so the register also shows documents without a status.
    for (const Json& id : asked.at("invoiceIds")) {
        const QString documentId = json::qstr(id.get<std::string>());
        if (!known.contains(documentId))
            continue;
        // Works on a copy, to which the id is added, so the table holds the state alone and does
        // not repeat its key.
        Json status = known.value(documentId);
        status["invoiceId"] = id;
        documents.push_back(status);
    }
    return {200, json::dump(Json{{"environment", "PROD"}, {"documents", documents}})};
}

// Fixture with two stores over the same workshop. m_store comes from the base fixture, and
// m_online talks to a scripted server that answers questions about statuses. Tests choose between
// them to show the register with or without statuses.
class GalleryRegister : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        Clock::setFixed(Instant::fromLocalFields(2026, 3, 15, 10));
        loadWorkshop();
        m_support = m_dir.filePath(QStringLiteral("register-gallery"));
        QDir().mkpath(m_support + QStringLiteral("/invoices"));
        // Requests for statuses get the scripted answer; anything else gets a 503, so a scene
        // cannot come to depend on another part of the backend unnoticed.
        m_backend.responder = [](const ReceivedRequest& request) {
            if (request.target.contains("/statuses"))
                return statusAnswer(request);
            return ScriptedReply{503, R"({"message":"niedostępny"})"};
        };
        auto* client = new BackendClient(BackendSettings{m_backend.baseUrl(), QStringLiteral("test-key")});
        m_online = makeAppStore(m_dir.filePath(QStringLiteral("online/data.json")), client);
        signIn(*m_online);
        // Copies the workshop that loadWorkshop prepared for the base store, so that both stores
        // have the same company and user data. The file has to be there before the second store
        // loads it.
        writeFile(m_online->dataFilePath(), readFile(m_path));
        runTask(m_online->loadLocalData());
    }
    void TearDown() override
    {
        // The online store goes first, while the server it talks to and the test's folder still
        // exist.
        m_online.reset();
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    // Replaces the whole register file, so a test can call it again to change the scene. Screens
    // read the file when they load, and it must be called before they are built.
    void keep(const QList<Invoice>& documents) const
    {
        replaceInvoiceRegisterNow(invoiceRegisterFile(m_support, QString::fromLatin1(galleryCompany)),
                                  encodeInvoiceRegister(QString::fromLatin1(galleryCompany), documents));
    }
    // Returns a builder and not a widget, so that each picture gets a new screen. The optional
    // view step runs after loading has ended, because it may select a document that has to be
    // there. The folder is copied into the builder, but the store is held by reference and has to
    // outlive it.
    std::function<QWidget*()> registerOf(AppStore& store, std::function<void(InvoiceRegisterState&)> view = {}) const
    {
        const QString support = m_support;
        return [&store, support, view] {
            auto* screen = new InvoiceRegisterScreen(store, std::nullopt, false,
                                                     InvoiceRegisterServices{[support] { return support; }, QUrl()});
            waitUntil([screen] { return !screen->state().loading(); });
            if (view)
                view(screen->state());
            return screen;
        };
    }

    // Declared before m_online, so it is destroyed after it: members go in reverse order, and the
    // server stays up for as long as the store does.
    ScriptedHttpServer m_backend;
    std::unique_ptr<AppStore> m_online;
    QString m_support;
};

TEST_F(GalleryRegister, DeskAndCardsWithEInvoicingStates)
{
    keep(registerDocuments());
    // Selects fv-6, the partly paid invoice whose e-invoicing status is still processing.
    render(QStringLiteral("invoice-register-states"),
           registerOf(*m_online, [](InvoiceRegisterState& state) { state.select(QStringLiteral("fv-6")); }));
    renderAt(QStringLiteral("invoice-register-states-1100"), registerOf(*m_online), {{QSize(1100, 800), QString()}});
    render(QStringLiteral("invoice-register-proformas"), registerOf(*m_online, [](InvoiceRegisterState& state) {
               state.selectWorkspace(QStringLiteral("Proformy"));
           }));
}

TEST_F(GalleryRegister, EmptyListUnavailableStatusesAndNonOwner)
{
    keep({});
    render(QStringLiteral("invoice-register-empty"), registerOf(*m_online));
    keep(registerDocuments());
    // The register now has nine documents, so the emptiness here comes from the search text and
    // not from a lack of data. That is the difference from the first picture.
    render(QStringLiteral("invoice-register-filtered-empty"), registerOf(*m_online, [](InvoiceRegisterState& state) {
               state.updateViewState([](RegisterView& view) {
                   view.search = QStringLiteral("nie ma takiego");
                   view.methodFilter = QStringLiteral("Karta");
               });
           }));
    // The gallery's own store reaches no backend: every status is unavailable.
    render(QStringLiteral("invoice-register-statuses-unavailable"), registerOf(*m_store));
    // Changes the role in the data file and loads it again. This comes last because m_store keeps
    // the new role for the rest of the test.
    Json data = readData();
    data["memberRole"] = "worker";
    writeData(data);
    runTask(m_store->loadLocalData());
    render(QStringLiteral("invoice-register-non-owner"), registerOf(*m_store));
}

TEST_F(GalleryRegister, FilterDialogsAndReceivables)
{
    keep(registerDocuments());
    // The dialogs need a state but no screen, so the state is built here and loaded by hand; a
    // screen would otherwise do that. It has to outlive the pictures below, whose builders refer
    // to it.
    InvoiceRegisterState state(*m_online, std::nullopt, false,
                               InvoiceRegisterServices{[this] { return m_support; }, QUrl()});
    runTask(state.reload());
    render(QStringLiteral("invoice-more-filters"), [&state] { return new MoreFiltersDialog(state, nullptr); });
    render(QStringLiteral("invoice-date-range-picker"), [] {
        return new DateRangePickerDialog(nullptr, QDate(2020, 1, 1), DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                         QDate(2100, 1, 1), QString());
    });
    const RegisterRows rows = state.rows();
    render(QStringLiteral("invoice-receivables"), [&rows] {
        // Takes the time from the fixed clock, so the ages of the debts do not change from day to
        // day.
        auto* panel = new ReceivablesPanel(rows.documents(), QStringLiteral("PLN"), Clock::nowLocal());
        panel->setExpanded(true);
        return panel;
    });
    render(QStringLiteral("invoice-tools-dialog"),
           [&rows] { return new RegisterToolsDialog(nullptr, rows, QStringLiteral("PLN")); });
}

TEST_F(GalleryRegister, DocumentMenusDetailsReminderAndDeletion)
{
    keep(registerDocuments());
    InvoiceRegisterState state(*m_online, std::nullopt, false,
                               InvoiceRegisterServices{[this] { return m_support; }, QUrl()});
    runTask(state.reload());
    // An unknown id gives an empty invoice and no failure, so a mistyped id shows up only as an
    // empty picture.
    const auto documentOf = [&state](const char* id) {
        for (const Invoice& candidate : state.documents()) {
            if (candidate.id == QString::fromLatin1(id))
                return candidate;
        }
        return Invoice{};
    };
    // The "Więcej" menus as they open, laid into a page of their own.
    const auto menuOf = [&state](Invoice document) {
        // The document is copied into the builder, while the state is shared by reference with the
        // test.
        return [&state, document]() -> QWidget* {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            auto* menu = new QMenu(page);
            // A menu is normally a popup window of its own. The plain widget flag makes it an
            // ordinary child, so that the layout can hold it and it appears in the picture of the
            // page. The alignment below keeps it at its natural size.
            menu->setWindowFlags(Qt::Widget);
            fillDocumentActionsMenu(menu, state, document);
            column->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignTop);
            column->addStretch(1);
            return page;
        };
    };
    render(QStringLiteral("invoice-actions-draft"), menuOf(documentOf("draft-1")));
    render(QStringLiteral("invoice-actions-issued"), menuOf(documentOf("fv-6")));

    const Invoice partlyPaid = documentOf("fv-6");
    // The events are listed newest first: the payment of 12 March before the issue of 2 March.
    const QList<Json> history{Json{{"event", "payment"}, {"created_at", "2026-03-12T09:41:07+00:00"}},
                              Json{{"event", "issue"}, {"created_at", "2026-03-02T08:15:00+00:00"}}};
    render(QStringLiteral("invoice-details"),
           [&state, partlyPaid, history] { return new DocumentDetailsDialog(state, partlyPaid, history); });
    PaymentReminderRequest request;
    // The text and the number come from the same partly paid invoice, so the reminder refers to
    // one document throughout.
    request.message = paymentReminderText(partlyPaid);
    request.number = partlyPaid.number;
    render(QStringLiteral("invoice-reminder"), [request] { return new PaymentReminderDialog(request, {}); });
    render(QStringLiteral("invoice-delete-draft"), [] { return newDraftDeletionDialog(nullptr); });
}

} // namespace
} // namespace tinctoria::test
