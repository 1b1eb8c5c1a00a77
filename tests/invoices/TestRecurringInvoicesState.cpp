// The recurring invoices dialog's list on a device that cannot reach the backend: the invoices that may repeat,
// the refusals of "Przygotuj szkic", and a draft that is made once even when its cycle could not be moved on.

#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"

#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/RecurringCycle.h"
#include "invoices/store/RecurringInvoicesState.h"

#include <QDir>

namespace tinctoria {
namespace {

// Runs the dialog's state without widgets: the holder keeps the loaded settings, and messages for
// the user land in m_snacks.
class TestRecurringInvoicesState : public test::InvoiceEditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the holder is built from its store and invoices. The
        // folder is made before hold() writes the settings file.
        InvoiceEditorFixture::SetUp();
        m_holder = std::make_unique<InvoiceRegisterStateBase>(*m_store, m_invoices.get());
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        hold(test::invoiceSettings());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the holder refers to objects of the base fixture, so it must go
        // before they do.
        m_holder.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The settings as the register loaded them, kept on the device too as its load leaves them.
    void hold(const Json& settings)
    {
        writeInvoiceSettingsNow(registerFile(), settings);
        m_holder->setHeldSettings(settings);
    }

    // An issued invoice that may repeat. The id is fixed, so cycles made from it for the same day
    // get the same draft id.
    static Invoice source(const QString& issueDate)
    {
        Invoice document = companyDraft(QStringLiteral("4d5e6f7a-8b9c-4d0e-9f1a-2b3c4d5e6f7a"));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/0007/2026");
        document.issueDate = issueDate;
        document.saleDate = issueDate;
        return document;
    }

    // Opens the dialog over the given documents, while its cycles come from the settings held at
    // that moment, so call hold() first. The callback captures the fixture, and messages from
    // several dialogs gather in one list.
    std::unique_ptr<RecurringInvoicesState> dialog(QList<Invoice> documents)
    {
        RecurringInvoicesContext context;
        context.companyId = test::invoiceCompany;
        context.documents = std::move(documents);
        context.showSnack = [this](const QString& text) { m_snacks.append(text); };
        return std::make_unique<RecurringInvoicesState>(*m_holder, std::move(context));
    }

    std::unique_ptr<InvoiceRegisterStateBase> m_holder;
    QStringList m_snacks;
};

TEST_F(TestRecurringInvoicesState, OnlyIssuedPlainInvoicesAreOfferedAndEachOnceUntilItHasACycle)
{
    // The order invoice gets an id of its own, as source() would give it the same one as plain and
    // the check below could not tell them apart.
    Invoice fromOrder = source(QStringLiteral("2026-01-31"));
    fromOrder.id = QStringLiteral("from-order");
    fromOrder.orderId = test::invoiceOrder;
    Invoice draft = companyDraft();
    const Invoice plain = source(QStringLiteral("2026-01-31"));
    auto state = dialog({fromOrder, draft, plain});
    ASSERT_EQ(state->candidates().size(), 1);
    EXPECT_EQ(state->candidates().first().id, plain.id);
    EXPECT_EQ(state->uncoveredCandidates().size(), 1);
    // A cycle removes its invoice from the uncovered list, which keeps a second cycle from being
    // offered for the same source.
    state->addCycle(plain);
    EXPECT_TRUE(state->uncoveredCandidates().isEmpty());
    ASSERT_EQ(state->cycles().size(), 1);
    EXPECT_EQ(state->cycles().first().at("next"), "2026-02-28");
    state->setMonths(0, 3);
    // 2 is not an allowed interval, so the call changes nothing and the 3 set before it stays.
    state->setMonths(0, 2);
    EXPECT_EQ(state->cycles().first().at("months"), 3) << "only a month, a quarter or a year";
    state->setPaused(0, true);
    EXPECT_EQ(state->cycles().first().at("paused"), true);
    state->removeCycle(0);
    EXPECT_TRUE(state->cycles().isEmpty());
    EXPECT_EQ(m_holder->heldSettings(), test::invoiceSettings()) << "nothing is stored before a save";
}

TEST_F(TestRecurringInvoicesState, ADraftWaitsForItsDayAndForItsSource)
{
    // A source of 1 March gives a first draft on 1 April, which is still ahead of the fixture's
    // today.
    const Invoice early = source(QStringLiteral("2026-03-01"));
    Json settings = test::invoiceSettings();
    settings["recurringInvoices"] = Json::array({newRecurringCycle(early, test::invoiceCompany)});
    hold(settings);
    auto waiting = dialog({early});
    test::runTask(waiting->prepareDraft(0));
    EXPECT_EQ(m_snacks, QStringList{"Termin kolejnego szkicu jeszcze nie nadszedł."});
    // The same cycle, but its invoice is not among the documents. The missing source is reported
    // although the day has not come either, so that check comes before the date.
    auto orphaned = dialog({});
    test::runTask(orphaned->prepareDraft(0));
    EXPECT_EQ(m_snacks.last(), QStringLiteral("Brak faktury źródłowej."));
    EXPECT_TRUE(storedDocuments().isEmpty());
    // A refusal must clear the busy flag too, or the dialog would stay blocked.
    EXPECT_FALSE(waiting->busy());
}

TEST_F(TestRecurringInvoicesState, ADraftMadeWhileTheCycleCannotBeMovedOnIsNotMadeAgain)
{
    const Invoice plain = source(QStringLiteral("2026-01-31"));
    const Json cycle = newRecurringCycle(plain, test::invoiceCompany);
    Json settings = test::invoiceSettings();
    settings["recurringInvoices"] = Json::array({cycle});
    // The cycle is stored before the dialog opens, with 28 February as its day, which has already
    // come.
    hold(settings);
    auto state = dialog({plain});
    const QString offline = QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po "
                                           "połączeniu z internetem, aby sprawdzić wynik operacji.");
    // The draft is stored on the device, but the cycle cannot be advanced without the backend. It
    // therefore keeps its draftId, and the second attempt arrives at the same id and leaves one
    // document, not two.
    for (int attempt = 0; attempt < 2; ++attempt) {
        test::runTask(state->prepareDraft(0));
        EXPECT_EQ(m_snacks.last(), offline) << "attempt " << attempt;
        EXPECT_EQ(state->cycles().first(), cycle) << "the cycle keeps its day and draft id";
        const QList<Invoice> kept = storedDocuments();
        // An assertion and not an expectation, because first() on an empty list would be invalid.
        ASSERT_EQ(kept.size(), 1) << "attempt " << attempt;
        EXPECT_EQ(kept.first().id, json::qstr(cycle.at("draftId").get<std::string>()));
        EXPECT_EQ(kept.first().issueDate, QStringLiteral("2026-02-28"));
        EXPECT_EQ(kept.first().dueDate, QStringLiteral("2026-03-14")) << "the settings' 14 days";
        EXPECT_EQ(kept.first().state, QStringLiteral("draft"));
    }
}

} // namespace
} // namespace tinctoria
