// The register's payment, refund, advance and bundle actions with a screen stand-in that records the dialogs they
// open, on a device that cannot reach the backend.

#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedRegisterHost.h"
#include "support/TestSupport.h"

#include "register/InvoiceRegisterState.h"
#include "register/RegisterMenuEntries.h"

#include <QDir>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;

// Shared so that an advance can name the proforma it belongs to and the recorded dialogs can be
// matched with it.
const QString proformaId = QStringLiteral("1e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b");

// Each test writes its documents to the device's register file, loads a state from that file, runs
// commands by key and then checks what m_host recorded.
class TestRegisterDocumentActions : public test::InvoiceEditorFixture {
protected:
    std::unique_ptr<InvoiceRegisterState> loadedRegister(const QList<Invoice>& documents)
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        // The documents go through the file, not straight into the state, so the tests also cover
        // encoding and reading them back.
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
        InvoiceRegisterServices services{[this] { return supportFolder(); },
                                         QUrl(QStringLiteral("http://127.0.0.1:9"))};
        auto state = std::make_unique<InvoiceRegisterState>(*m_store, std::nullopt, false, services);
        // The state gets a pointer to the fixture's member, which outlives it because the tests
        // keep the state as a local variable.
        state->setHost(&m_host);
        // Run to its end here: the tests use documents() right away, and the register does not
        // carry out commands while it is loading.
        test::runTask(state->reload());
        return state;
    }

    // The value is the gross total in grosz: a quantity of 1000 thousandths is one piece, so
    // 100000 stands for 1000.00. The id is always proformaId, so a second proforma in one register
    // needs its id changed.
    static Invoice proforma(qint64 value, const Json& payments = Json::array())
    {
        Invoice document = companyDraft(proformaId);
        document.kind = QStringLiteral("proforma");
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("PF/0001/2026");
        document.lines = {
            invoiceLine(QStringLiteral("Malowanie"), 1000, value, QStringLiteral("23"), QStringLiteral("gross"))};
        document.payments = payments;
        return document;
    }

    test::ScriptedRegisterHost m_host;
};

TEST_F(TestRegisterDocumentActions, AProformaWithoutPaymentsAsksForOneFirst)
{
    auto state = loadedRegister({proforma(100000)});
    test::runTask(state->runCommand(QStringLiteral("advance"), state->documents().first()));
    // The command does two things here: it shows the hint and then opens the payment dialog in
    // place of the advance one.
    EXPECT_EQ(m_host.snacks, QStringList{"Najpierw dodaj otrzymaną wpłatę na proformie. Następnie wybierz „Wystaw "
                                         "zaliczkową”."});
    EXPECT_TRUE(m_host.advancesShown.isEmpty());
    ASSERT_EQ(m_host.paymentsShown.size(), 1);
    EXPECT_EQ(m_host.paymentsShown.first().documentId, proformaId);
    EXPECT_FALSE(m_host.paymentsShown.first().refund);
    // Nothing has been paid yet, so the whole value is suggested.
    EXPECT_EQ(m_host.paymentsShown.first().amountText, QStringLiteral("1000.00"));
}

TEST_F(TestRegisterDocumentActions, AProformaCoveredByAdvancesNeedsNoMore)
{
    Invoice advance = companyDraft(QStringLiteral("6f7a8b9c-0d1e-4f2a-8b3c-4d5e6f7a8b9c"));
    advance.kind = QStringLiteral("advance");
    advance.state = QStringLiteral("issued");
    advance.number = QStringLiteral("ZAL/0001/2026");
    // The contractId ties the advance to the proforma; without it the proforma would count as not
    // covered.
    advance.settlement = Json{{"contractId", json::utf8(proformaId)}};
    advance.lines = {
        invoiceLine(QStringLiteral("Zaliczka"), 1000, 500000, QStringLiteral("23"), QStringLiteral("gross"))};
    // The payment is 50000 above the proforma's value, so money is not what is lacking. The
    // advance of 500000 equals the whole value, and that alone stops the command.
    auto state =
        loadedRegister({proforma(500000, Json::array({paymentEntry(QStringLiteral("p-1"), 550000)})), advance});
    test::runTask(state->runCommand(QStringLiteral("advance"), state->documents().first()));
    EXPECT_EQ(m_host.snacks,
              QStringList{"Cała wartość została objęta zaliczkami. Faktura końcowa nie jest potrzebna."});
    EXPECT_TRUE(m_host.advancesShown.isEmpty());
    EXPECT_TRUE(m_host.paymentsShown.isEmpty());
}

TEST_F(TestRegisterDocumentActions, TheThreeKeysOpenTheirDialogsAndOthersNothing)
{
    Invoice overpaid = companyDraft();
    overpaid.state = QStringLiteral("issued");
    overpaid.number = QStringLiteral("FV/0001/2026");
    // The total of this document is 12300, so a payment of 13500 leaves 1200 too much, the 12.00
    // expected below.
    overpaid.payments = Json::array({paymentEntry(QStringLiteral("p-2"), 13500)});
    auto state =
        loadedRegister({proforma(100000, Json::array({paymentEntry(QStringLiteral("p-1"), 40000)})), overpaid});
    const Invoice open = state->documents().at(0);
    const Invoice invoice = state->documents().at(1);
    // The order of these commands fixes the indexes below: the first three each record a payment
    // dialog, the fourth an advance dialog and the last one neither.
    test::runTask(state->runCommand(QStringLiteral("refund_unallocated"), open));
    // On an overpaid document the key pay opens the same dialog as a refund.
    test::runTask(state->runCommand(QStringLiteral("pay"), invoice));
    test::runTask(state->runCommand(QStringLiteral("pay"), open));
    test::runTask(state->runCommand(QStringLiteral("advance"), open));
    test::runTask(state->runCommand(QStringLiteral("final"), open));
    ASSERT_EQ(m_host.paymentsShown.size(), 3);
    EXPECT_TRUE(m_host.paymentsShown.at(0).refund);
    EXPECT_EQ(m_host.paymentsShown.at(0).limit, 40000) << "the proforma's unassigned money";
    EXPECT_TRUE(m_host.paymentsShown.at(1).refund);
    EXPECT_EQ(m_host.paymentsShown.at(1).amountText, QStringLiteral("12.00")) << "overpaid by 12,00";
    EXPECT_FALSE(m_host.paymentsShown.at(2).refund);
    // The value of 1000.00 less the 400.00 already paid.
    EXPECT_EQ(m_host.paymentsShown.at(2).amountText, QStringLiteral("600.00"));
    ASSERT_EQ(m_host.advancesShown.size(), 1);
    // An advance may take up to the money received and not yet assigned, 40000, and not the 60000
    // still to be paid.
    EXPECT_EQ(m_host.advancesShown.first().second.maximum, 40000);
    EXPECT_EQ(state->proformaSettledAmount(open), 40000);
}

TEST_F(TestRegisterDocumentActions, TheActionsMenuOffersWhatTheDocumentAllows)
{
    // Issued copies keep the lines of companyDraft, so they share the draft's gross total and
    // differ only in id and payments.
    const auto issuedInvoice = [](const char* id, const Json& payments) {
        Invoice document = companyDraft(QString::fromLatin1(id));
        document.state = QStringLiteral("issued");
        document.payments = payments;
        return document;
    };
    const Invoice draft = companyDraft(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
    // Taken from the document and not written as a number, so that paid is settled exactly and
    // overpaid exceeds it by 1000 even if the fixture's lines change.
    const qint64 gross = draft.grossTotal();
    const Invoice paid = issuedInvoice("0a1b2c3d-0000-4000-8000-000000000002",
                                       Json::array({paymentEntry(QStringLiteral("p-1"), gross)}));
    const Invoice due = issuedInvoice("0a1b2c3d-0000-4000-8000-000000000003", Json::array());
    const Invoice overpaid = issuedInvoice("0a1b2c3d-0000-4000-8000-000000000004",
                                           Json::array({paymentEntry(QStringLiteral("p-1"), gross + 1000)}));
    const Invoice open = proforma(100000, Json::array({paymentEntry(QStringLiteral("p-1"), 40000)}));
    Invoice converted = proforma(100000, Json::array({paymentEntry(QStringLiteral("p-1"), 40000)}));
    // Replaces the id that proforma() gives to both, since the two stand in one register.
    converted.id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000005");
    // The payments equal those of open, so the shorter menu expected below comes from this field
    // alone.
    converted.convertedTo = QStringLiteral("invoice-1");
    Invoice correction = issuedInvoice("0a1b2c3d-0000-4000-8000-000000000006", Json::array());
    correction.kind = QStringLiteral("correction");
    correction.originalId = due.id;
    correction.lines = {};
    auto state = loadedRegister({draft, paid, due, overpaid, open, converted, correction});
    // Joins key and label into one text per entry, so a single comparison checks the entries,
    // their wording and their order.
    const auto keys = [&state](const Invoice& document) {
        QStringList names;
        for (const RegisterActionItem& entry : state->actionsMenu(document))
            names.append(entry.key + QLatin1Char('=') + entry.label);
        return names;
    };
    // What every document offers, in the menu's order around the rest.
    const QStringList files{"pdf=Zapisz PDF", "print=Drukuj", "share=Udostępnij PDF",
                            "ksef=Połączenie produkcyjne KSeF"};
    // The view entry comes first and the file entries stay together; the arguments are what the
    // document adds before and after them.
    const auto menu = [&files](QStringList before, QStringList after) {
        return QStringList{"view=Podgląd"} + before + files + after;
    };
    EXPECT_EQ(keys(draft), menu({"edit=Dokończ szkic"}, {"delete=Usuń szkic"}));
    EXPECT_EQ(keys(paid), menu({}, {"copy=Wystaw podobną", "correct=Wystaw korektę"}));
    EXPECT_EQ(keys(due), menu({"remind=Przypomnij o płatności"},
                              {"pay=Dodaj wpłatę", "copy=Wystaw podobną", "correct=Wystaw korektę"}));
    // The key stays pay when money has to go back; only the label changes, and runCommand decides
    // by the document what to open.
    EXPECT_EQ(keys(overpaid), menu({}, {"pay=Zarejestruj zwrot", "copy=Wystaw podobną", "correct=Wystaw korektę"}));
    EXPECT_EQ(keys(open),
              menu({}, {"refund_unallocated=Zwróć nieprzypisaną wpłatę", "pay=Dodaj wpłatę", "copy=Faktura z proformy",
                        "advance=Wystaw zaliczkową", "final=Rozlicz zaliczki — faktura końcowa"}));
    // A proforma already turned into an invoice keeps the common entries alone, even with
    // unassigned money on it.
    EXPECT_EQ(keys(converted), menu({}, {}));
    EXPECT_EQ(keys(correction), menu({}, {"correct=Wystaw kolejną korektę"}));
    EXPECT_EQ(registerActionIcon(QStringLiteral("refund_unallocated")), QStringLiteral("refund"));
    EXPECT_EQ(registerActionIcon(QStringLiteral("pay")), QStringLiteral("wallet"));
    EXPECT_EQ(registerActionIcon(QStringLiteral("share")), QStringLiteral("mail"));
    // A key without an icon of its own falls back to the invoice icon.
    EXPECT_EQ(registerActionIcon(QStringLiteral("unknown")), QStringLiteral("invoice"));
}

TEST_F(TestRegisterDocumentActions, WithoutTheServersWordNoBundleOpens)
{
    auto state = loadedRegister({});
    m_host.documentKind = QStringLiteral("bundle");
    test::runTask(state->startNewInvoice());
    // Support for bundles has to be confirmed by the server. Offline there is no such answer, and
    // the command stops with this text instead of assuming a yes.
    EXPECT_EQ(m_host.snacks, QStringList{"Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z internetem i "
                                         "sprawdź aktualizację zaplecza."});
    EXPECT_TRUE(m_host.bundlesShown.isEmpty());
    // The refusal does not fall back to the ordinary invoice editor either.
    EXPECT_TRUE(m_host.editorsShown.isEmpty());
}

TEST(TestRegisterOfficeMenu, TheRecurringEntryCountsTheCyclesDue)
{
    // With nothing due the label carries no number, not a zero in brackets.
    EXPECT_EQ(officeMenuEntries(0).at(3),
              (RegisterActionItem{QStringLiteral("recurring"), QStringLiteral("Cykliczne")}));
    EXPECT_EQ(officeMenuEntries(2).at(3).label, QStringLiteral("Cykliczne (2)"));
}

} // namespace
} // namespace tinctoria
