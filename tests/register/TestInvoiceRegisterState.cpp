// The register's state with a screen stand-in that answers its dialogs: loading, new documents, the editor's
// return into view, and the action runner.

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedRegisterHost.h"
#include "support/TestSupport.h"

#include "invoices/editor/OrderDefaultLines.h"
#include "register/InvoiceRegisterState.h"

#include <QDir>

namespace tinctoria {
namespace {

using test::ScriptedRegisterHost;

// Drives the register state through its public calls, with a real store and register file in the
// fixture's support folder and m_host in place of the screen. A test puts documents on the device,
// builds a state through one of the two helpers, runs the returned tasks to completion, then reads
// both the state and what the host recorded. The host's answers, such as documentKind, pickedOrder
// or editor, have to be set before the task that asks for them. Documents have to be on the device
// before the load that should see them. The host's records pile up over a whole test, so later
// counts include earlier steps.
class TestInvoiceRegisterState : public test::InvoiceEditorFixture {
protected:
    // The state comes back unloaded, so a test can look at it before the first load or choose
    // between reload() and start(). The host is attached before anything runs, since a load may go
    // on to open the editor.
    std::unique_ptr<InvoiceRegisterState> makeRegister(std::optional<Order> order = std::nullopt,
                                                       bool openEditorAtStart = false)
    {
        // The lambda captures the fixture, so the state must not outlive the test. The address is
        // on the loopback interface, so a request to it stays on this machine.
        InvoiceRegisterServices services{[this] { return supportFolder(); },
                                         QUrl(QStringLiteral("http://127.0.0.1:9"))};
        auto state = std::make_unique<InvoiceRegisterState>(*m_store, std::move(order), openEditorAtStart, services);
        state->setHost(&m_host);
        return state;
    }
    // Runs the first load to its end before returning. A load that fails throws out of runTask, so
    // a test that expects a failure uses makeRegister and calls reload itself.
    std::unique_ptr<InvoiceRegisterState> loadedRegister(std::optional<Order> order = std::nullopt)
    {
        auto state = makeRegister(std::move(order));
        test::runTask(state->reload());
        return state;
    }
    // Writes the whole register file anew instead of adding to it, so an empty list empties the
    // register. A state that is already loaded keeps its old documents until its next load.
    void keepOnDevice(const QList<Invoice>& documents)
    {
        // mkpath also succeeds when the folder is already there, so a test may call this helper
        // repeatedly.
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
    }
    // A fresh device whose data file names the role (and no company when asked); registers made before must be
    // gone, since they hold the store being replaced.
    void useRole(const char* role, bool withCompany = true)
    {
        // The present file is taken as the base, so the role and the company are the two things
        // that can differ from the data the fixture wrote.
        Json data = json::parse(readFile(m_path));
        data["memberRole"] = role;
        if (!withCompany)
            data.erase("companyId");
        // The invoice store was built on the old store's backend, so the fixture lets go of it
        // before that store is replaced.
        m_invoices.reset();
        m_store = makeStore();
        // The changed data has to be on disk before loadLocalData, which is what brings the new
        // role into the store.
        writeData(data);
        test::runTask(m_store->loadLocalData());
        m_invoices = std::make_shared<InvoiceStore>(registerFile(), test::invoiceCompany, m_store->backend());
    }

    test::ScriptedRegisterHost m_host;
};

TEST_F(TestInvoiceRegisterState, LoadsTheCompanysRegisterAndItsSettings)
{
    Invoice draft = companyDraft();
    keepOnDevice({draft});
    writeInvoiceSettingsNow(registerFile(), test::invoiceSettings());
    auto state = makeRegister();
    // A new state counts as loading before any load was asked for, and it has no invoice store
    // until a load has made one.
    EXPECT_TRUE(state->loading());
    EXPECT_EQ(state->invoiceStore(), nullptr);
    test::runTask(state->reload());
    ASSERT_NE(state->invoiceStore(), nullptr);
    EXPECT_EQ(state->invoiceStore()->registerFile(), registerFile());
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->errorText());
    ASSERT_EQ(state->documents().size(), 1);
    EXPECT_EQ(state->documents().first().id, draft.id);
    EXPECT_EQ(state->heldSettings(), test::invoiceSettings());
    const quint64 revision = state->documentsRevision();
    // The file has not changed since the first load, yet this reload still raises the revision by
    // one.
    test::runTask(state->reload(true));
    EXPECT_EQ(state->documentsRevision(), revision + 1);
    // The address is kept to show that a later load reuses the store instead of building a second
    // one, which would leave an open editor with a different store.
    InvoiceStore* store = state->invoiceStore();
    test::runTask(state->reload());
    EXPECT_EQ(state->invoiceStore(), store) << "one store for the screen's life";
}

// The two refusals differ: a worker's load ends quietly with no store and no error, while an owner
// without a company gets an exception and an error text as well.
TEST_F(TestInvoiceRegisterState, OnlyTheOwnerOfAChosenCompanyLoads)
{
    useRole("worker");
    {
        auto worker = loadedRegister();
        EXPECT_FALSE(worker->loading());
        EXPECT_FALSE(worker->errorText());
        EXPECT_EQ(worker->invoiceStore(), nullptr);
        EXPECT_TRUE(worker->documents().isEmpty());
        EXPECT_FALSE(QDir(supportFolder()).exists()) << "no file of the register is touched";
    }

    useRole("owner", false);
    auto state = makeRegister();
    // The failure reaches the caller as an exception and also stays readable in errorText, with
    // loading switched off despite the throw.
    EXPECT_THROW(test::runTask(state->reload()), StateError);
    EXPECT_EQ(state->errorText(), QStringLiteral("Najpierw wybierz lakiernię."));
    EXPECT_FALSE(state->loading());
}

TEST_F(TestInvoiceRegisterState, ANewDraftIsDueFourteenDaysLaterUnlessTheSettingsSayOtherwise)
{
    auto state = loadedRegister();
    // The day of issue is 2026-03-15, so the default of 14 days gives 2026-03-29 and a setting of
    // 7 gives 2026-03-22. In the last row the seller's name is present but empty: it is kept as it
    // stands, and the company's name fills in only when the key is absent.
    const struct {
        Json settings;
        const char* dueDate;
        const char* sellerName;
    } cases[] = {
        {Json::object(), "2026-03-29", "Lakiernia Proszkowa Orzeł"},
        {Json{{"days", 7}}, "2026-03-22", "Lakiernia Proszkowa Orzeł"},
        {Json{{"sellerName", ""}, {"method", "Gotówka"}}, "2026-03-29", ""},
    };
    for (const auto& [settings, dueDate, sellerName] : cases) {
        state->setHeldSettings(settings);
        const Invoice draft = state->newDraft(QStringLiteral("proforma"));
        EXPECT_EQ(draft.kind, QStringLiteral("proforma"));
        EXPECT_EQ(draft.state, QStringLiteral("draft"));
        EXPECT_EQ(draft.issueDate, QStringLiteral("2026-03-15"));
        EXPECT_EQ(draft.dueDate, QString::fromLatin1(dueDate)) << settings.dump();
        EXPECT_EQ(draft.seller.at("name"), sellerName) << settings.dump();
        // The first two rows have no method and so expect "Przelew"; the third names "Gotówka" and
        // expects that.
        EXPECT_EQ(draft.method, json::optString(settings, "method", QStringLiteral("Przelew")));
        EXPECT_TRUE(draft.lines.isEmpty());
        EXPECT_EQ(draft.buyer, test::partyMap("", "", ""));
    }
}

TEST_F(TestInvoiceRegisterState, ANewDocumentFromAnOrderCarriesItsBuyerAndLines)
{
    auto state = loadedRegister();
    state->setHeldSettings(test::invoiceSettings());
    m_host.documentKind = QStringLiteral("order");
    m_host.pickedOrder = test::invoiceableGate();
    test::runTask(state->startNewInvoice());
    ASSERT_EQ(m_host.offeredOrders.size(), 1);
    ASSERT_EQ(m_host.offeredOrders.first().size(), 1) << "internal orders are not offered";
    EXPECT_EQ(m_host.offeredOrders.first().first().id, test::invoiceOrder);
    ASSERT_EQ(m_host.editorsShown.size(), 1);
    // This refers into the host's own list, so no further editor may be opened while it is in use.
    const InvoiceEditorInputs& inputs = m_host.editorsShown.first();
    ASSERT_TRUE(inputs.document);
    EXPECT_EQ(inputs.document->orderId, test::invoiceOrder);
    EXPECT_EQ(inputs.document->orderNumber, QStringLiteral("ZL/2026/0042"));
    // The expected lines come from the same function for the same order, so the test checks that
    // they are carried over and does not repeat their amounts.
    EXPECT_EQ(inputs.document->lines, orderDefaultLines(test::invoiceableGate()));
    EXPECT_EQ(inputs.document->buyer.at("nip"), "5261041727");
    EXPECT_EQ(inputs.invoiceStore.get(), state->invoiceStore());
    EXPECT_EQ(inputs.settings, test::invoiceSettings());
    EXPECT_FALSE(inputs.order) << "the register gives the editor a document, not the order";
}

TEST_F(TestInvoiceRegisterState, ADismissedChooserOrPickerOpensNothing)
{
    auto state = loadedRegister();
    // With no documentKind set the chooser is dismissed. The second call gets past the chooser but
    // has no pickedOrder, so it stops at the picker; hence two choosers and one list of offered
    // orders.
    test::runTask(state->startNewInvoice());
    m_host.documentKind = QStringLiteral("order");
    test::runTask(state->startNewInvoice());
    EXPECT_EQ(m_host.chooserShown, 2);
    EXPECT_EQ(m_host.offeredOrders.size(), 1);
    EXPECT_TRUE(m_host.editorsShown.isEmpty());

    // The editor opens here although pickedOrder is still unset, because this kind needs no order.
    m_host.documentKind = QStringLiteral("proforma");
    test::runTask(state->startNewInvoice());
    ASSERT_EQ(m_host.editorsShown.size(), 1);
    EXPECT_EQ(m_host.editorsShown.first().document->kind, QStringLiteral("proforma"));
}

TEST_F(TestInvoiceRegisterState, WhatTheEditorStoredComesIntoView)
{
    auto state = loadedRegister();
    // The document's kind decides the workspace and its extras decide the currency. The last row
    // uses EUR so that the step after the loop has a currency to change.
    const struct {
        const char* kind;
        const char* state;
        const char* currency;
        const char* workspace;
    } cases[] = {
        {"proforma", "draft", "PLN", "Proformy"},
        {"correction", "draft", "PLN", "Korekty"},
        {"final", "issued", "PLN", "Zaliczki i rozliczenia"},
        {"invoice", "issued", "EUR", "Sprzedaż"},
    };
    int opened = 0;
    for (const auto& [kind, stateName, currency, workspace] : cases) {
        // The counter is raised before use, so the ids run from stored-1 to stored-4; the check
        // after the loop relies on stored-4 being the last selected.
        Invoice stored = companyDraft(QStringLiteral("stored-%1").arg(++opened));
        stored.kind = kind;
        stored.state = stateName;
        stored.extras = Json{{"currency", currency}};
        // The document is captured by value because the host keeps this function after the loop's
        // variable is gone.
        m_host.editor = [stored](const InvoiceEditorInputs&) { return std::optional<Invoice>(stored); };
        test::runTask(state->openEditor());
        // The workspace names hold Polish letters outside Latin-1, so they are read as UTF-8; the
        // currency codes are plain ASCII.
        EXPECT_EQ(state->workspace(), QString::fromUtf8(workspace)) << kind;
        EXPECT_EQ(state->currency(), QString::fromLatin1(currency)) << kind;
        EXPECT_EQ(state->selectedId(), stored.id) << kind;
    }

    // An issued document opened and stored again keeps the view; only the currency follows it.
    Invoice issued = companyDraft(QStringLiteral("issued-1"));
    issued.state = "issued";
    issued.extras = Json{{"currency", "PLN"}};
    m_host.editor = [issued](const InvoiceEditorInputs&) { return std::optional<Invoice>(issued); };
    // Unlike in the loop, the editor is given an existing document here. The selection therefore
    // stays on stored-4 while the currency goes from EUR to PLN.
    test::runTask(state->openEditor(issued));
    EXPECT_EQ(state->workspace(), QStringLiteral("Sprzedaż"));
    EXPECT_EQ(state->selectedId(), QStringLiteral("stored-4"));
    EXPECT_EQ(state->currency(), QStringLiteral("PLN"));
}

TEST_F(TestInvoiceRegisterState, AnAdvanceIsNeverOpenedInTheEditorButIssuedFromItsProforma)
{
    Invoice proforma = companyDraft(QStringLiteral("1e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b"));
    proforma.kind = "proforma";
    proforma.state = "issued";
    proforma.number = "PF/0001/2026";
    proforma.payments = Json::array({test::paymentEntry(QStringLiteral("p-1"), 5000)});
    keepOnDevice({proforma});
    auto state = loadedRegister();
    Invoice advance = companyDraft();
    advance.kind = "advance";
    // No document in the register has this id, so the advance cannot be tied to a proforma.
    advance.settlement = Json{{"contractId", "another-proforma"}};
    test::runTask(state->openEditor(advance));
    EXPECT_TRUE(m_host.editorsShown.isEmpty());
    EXPECT_TRUE(m_host.advancesShown.isEmpty()) << "without its proforma nothing opens";

    // The contract now names the proforma kept on the device, which the state found during its
    // load. The advance itself was never stored in the register.
    advance.settlement = Json{{"contractId", json::utf8(proforma.id)}};
    test::runTask(state->openEditor(advance));
    EXPECT_TRUE(m_host.editorsShown.isEmpty());
    ASSERT_EQ(m_host.advancesShown.size(), 1);
    EXPECT_EQ(m_host.advancesShown.first().first, advance.id) << "the advance is issued under the draft's own id";
}

TEST_F(TestInvoiceRegisterState, TheEditorOpensAtStartOnlyAfterASuccessfulLoad)
{
    {
        auto state = makeRegister(test::invoiceableGate(), true);
        // start() returns before the load is finished, so the test waits for the editor and for
        // loading to end.
        state->start();
        ASSERT_TRUE(test::waitUntil([&] { return !m_host.editorsShown.isEmpty(); }));
        ASSERT_TRUE(test::waitUntil([&] { return !state->loading(); }));
        const InvoiceEditorInputs& inputs = m_host.editorsShown.first();
        // Opening at start hands the editor the order and no document, the reverse of what
        // startNewInvoice does.
        EXPECT_FALSE(inputs.document);
        ASSERT_TRUE(inputs.order);
        EXPECT_EQ(inputs.order->id, test::invoiceOrder);
        // Gives a second opening the chance to show itself before the count is checked.
        test::processPendingEvents();
        EXPECT_EQ(m_host.editorsShown.size(), 1);
    }

    useRole("owner", false);
    auto failing = makeRegister(test::invoiceableGate(), true);
    failing->start();
    // The error text marks the end of the failed load. The host is shared with the block above, so
    // a count still at 1 means this register opened nothing.
    ASSERT_TRUE(test::waitUntil([&] { return failing->errorText().has_value(); }));
    test::processPendingEvents();
    EXPECT_EQ(m_host.editorsShown.size(), 1);
}

TEST_F(TestInvoiceRegisterState, AnOrdersRegisterListsOnlyTheOrdersDocuments)
{
    Invoice own = companyDraft("own");
    own.orderId = test::invoiceOrder;
    // This document has no matching orderId of its own; it belongs to the order through the second
    // entry of its list of orders.
    Invoice bundle = companyDraft("bundle");
    bundle.extras =
        Json{{"orders", Json::array({Json{{"id", "other"}}, Json{{"id", test::invoiceOrder.toStdString()}}})}};
    Invoice other = companyDraft("other");
    other.orderId = "another-order";
    keepOnDevice({own, bundle, other});
    auto orders = loadedRegister(test::invoiceableGate());
    QStringList ids;
    for (const Invoice& document : orders->visibleDocuments())
        ids.append(document.id);
    EXPECT_EQ(ids, (QStringList{"own", "bundle"}));
    // The order narrows what is visible, not what is loaded: all three documents stay in the
    // state.
    EXPECT_EQ(orders->documents().size(), 3);
    auto all = loadedRegister();
    EXPECT_EQ(all->visibleDocuments().size(), 3);
}

TEST_F(TestInvoiceRegisterState, TheKsefActionsOpenTheSendPanelOfTheCompanyAndReloadAfterIt)
{
    Invoice draft = companyDraft();
    Invoice issued = companyDraft();
    issued.id = QStringLiteral("b7c1d2e3-0000-4000-8000-000000000002");
    issued.state = QStringLiteral("issued");
    issued.number = QStringLiteral("FV/0001/2026");
    keepOnDevice({draft, issued});
    auto state = loadedRegister();
    for (const Invoice& document : {draft, issued}) {
        const QList<RegisterActionItem> menu = state->actionsMenu(document);
        EXPECT_TRUE(
            menu.contains(RegisterActionItem{QStringLiteral("ksef"), QStringLiteral("Połączenie produkcyjne KSeF")}))
            << document.state.toStdString();
    }
    EXPECT_EQ(registerActionIcon(QStringLiteral("ksef")), QStringLiteral("xml"));

    const quint64 revision = state->documentsRevision();
    // Both command names lead to the same panel, and it opens for a draft as well as for an issued
    // document.
    test::runTask(state->runCommand(QStringLiteral("ksef"), issued));
    test::runTask(state->runCommand(QStringLiteral("ksef_send"), draft));
    ASSERT_EQ(m_host.sendPanelsShown.size(), 2);
    const auto& first = m_host.sendPanelsShown.first();
    EXPECT_EQ(first.companyId, m_store->data().companyId.value_or(QString()));
    EXPECT_EQ(first.document.id, issued.id);
    // The function's address is built from the base address of the store's backend.
    EXPECT_EQ(first.functionAddress,
              m_store->backend().settings().baseUrl + QStringLiteral("/functions/v1/ksef-production"));
    EXPECT_EQ(m_host.sendPanelsShown[1].document.id, draft.id);
    EXPECT_EQ(state->documentsRevision(), revision + 2) << "the register reloads after each panel";

    // Without a company no panel opens.
    useRole("owner", false);
    auto noCompany = makeRegister();
    test::runTask(noCompany->openSendPanel(issued));
    EXPECT_EQ(m_host.sendPanelsShown.size(), 2);
}

TEST_F(TestInvoiceRegisterState, ActionsRunOneAtATimeAndShowTheirFailure)
{
    auto state = loadedRegister();
    int runs = 0;
    bool wasActing = false;
    test::runTask(state->runAction([&]() -> QCoro::Task<void> {
        ++runs;
        // The flag has to be read inside the action, since it is false again by the time runTask
        // returns.
        wasActing = state->acting();
        co_return;
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(wasActing);
    EXPECT_FALSE(state->acting());

    test::runTask(state->runAction([]() -> QCoro::Task<void> {
        throw StateError(QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
        // Never reached, but a co_return makes the lambda a coroutine, so the exception travels
        // inside the task instead of escaping from the call that creates it.
        co_return;
    }));
    // The failure's text is shown as a snack and the exception goes no further, as runTask
    // returned normally.
    EXPECT_EQ(m_host.snacks, QStringList{"Dokument jest wystawiony. Użyj korekty."});
    EXPECT_FALSE(state->acting());

    // While one action runs, another does not start.
    QCoro::Task<void> first = state->runAction([&]() -> QCoro::Task<void> {
        ++runs;
        QCoro::Task<void> second = state->runAction([&]() -> QCoro::Task<void> {
            ++runs;
            co_return;
        });
        // The refused action still gives a task that completes. If it waited for the running
        // action instead, this await would never end.
        co_await std::move(second);
    });
    test::runTask(std::move(first));
    // One run comes from the first action and one from the outer action here; had the inner one
    // started, the count would be 3.
    EXPECT_EQ(runs, 2);
}

TEST_F(TestInvoiceRegisterState, QuietReloadsWaitWhileTheRegisterIsCoveredOrBusy)
{
    auto state = loadedRegister();
    keepOnDevice({companyDraft()});
    m_host.topMost = false;
    state->quietReload();
    // Lets a load that was wrongly started finish, so that the empty list below means none ran.
    test::processPendingEvents();
    EXPECT_TRUE(state->documents().isEmpty()) << "a dialog lies over the register";
    m_host.topMost = true;
    state->quietReload();
    ASSERT_TRUE(test::waitUntil([&] { return state->documents().size() == 1; }));
    state->close();
    // The file is emptied after closing, so a load that still ran would bring the count from 1
    // down to 0.
    keepOnDevice({});
    test::runTask(state->reload());
    EXPECT_EQ(state->documents().size(), 1) << "a closed register loads nothing";
}

} // namespace
} // namespace tinctoria
