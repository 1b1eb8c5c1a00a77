// A document's actions against the local backend: a draft deleted through "Usuń szkic" leaves its history row and
// is gone from both sides after the reload; the details read that history back.

#include "support/InvoiceFixtures.h"
#include "support/RegisterBackendFixture.h"

#include "base/StartDetached.h"
#include "register/DocumentDetails.h"
#include "register/DocumentHistory.h"
#include "register/ui/DocumentDetailsDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QLabel>
#include <QPushButton>

namespace tinctoria {
namespace {

using test::control;
using test::press;

class TestBackendRegisterDocumentActions : public test::RegisterBackendFixture {
protected:
    // Without the second argument saveOrIssue leaves the document a draft. The reload puts it on
    // the register's list, and the stored copy is returned because the later commands need its
    // revision, which the test expects to be above zero.
    Invoice savedDraft(InvoiceRegisterScreen& screen)
    {
        Invoice draft = screen.state().newDraft(QStringLiteral("invoice"));
        draft.buyer = test::partyMap("Ferrum Konstrukcje Stalowe Sp. z o.o.", "ul. Przemysłowa 14, 02-232 Warszawa",
                                     "5261041727");
        draft.lines = {test::invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, 12300)};
        const Invoice stored = test::runTask(screen.state().invoiceStore()->saveOrIssue(draft));
        test::runTask(screen.state().reload());
        return stored;
    }

    // Asks the table directly, so the answer does not depend on what the register shows: 1 while
    // the row exists, 0 once it is deleted.
    qsizetype serverCount(const QString& id) const
    {
        return qsizetype(
            server().sql(QStringLiteral("select id from sales_invoices where id = $1::uuid"), {utf8(id)}).size());
    }
};

TEST_F(TestBackendRegisterDocumentActions, ADeletedDraftLeavesItsHistoryAndIsGoneAfterTheReload)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const Invoice draft = savedDraft(screen);
    ASSERT_EQ(serverCount(draft.id), 1);
    ASSERT_GT(draft.revision, 0);

    // "Anuluj" keeps it.
    startDetached(screen.state().runCommand(QStringLiteral("delete"), draft), &screen);
    // The command was started detached because it stays pending until the question is answered.
    // Running it to its end here would leave no chance to press a button.
    auto* question = test::waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    press(question, "delete-draft-cancel");
    // Pending work is finished before counting, so that a delete sent despite the cancel would
    // show up in the count.
    settle();
    EXPECT_EQ(serverCount(draft.id), 1);

    startDetached(screen.state().runCommand(QStringLiteral("delete"), draft), &screen);
    question = test::waitForWindow<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    press(question, "delete-draft-confirm");
    ASSERT_TRUE(test::waitUntil([&] { return serverCount(draft.id) == 0; }));
    // The row disappears on the server before the register has reloaded. Without this pause the
    // list below could still be the old one.
    settle();
    EXPECT_TRUE(test::snackText(screen).isEmpty()) << test::snackText(screen).toStdString();
    for (const Invoice& document : screen.state().documents())
        EXPECT_NE(document.id, draft.id);
    // The device's local copy is read separately, since a list in memory without the draft does
    // not prove that the draft left local storage too.
    const QList<Invoice> local = test::runTask(screen.state().invoiceStore()->readLocalRegister());
    EXPECT_TRUE(std::none_of(local.cbegin(), local.cend(), [&](const Invoice& d) { return d.id == draft.id; }));

    // The owner's history of the document names the deletion; the details dialog shows it.
    const QList<Json> history = test::runTask(fetchHistory(m_device->backend(), m_companyId, draft.id));
    ASSERT_FALSE(history.isEmpty());
    // The deletion is the document's latest event and must come first, so the history runs from
    // newest to oldest. The dialog's row 0 relies on the same order.
    EXPECT_EQ(historyEventText(json::textOrEmpty(history.first(), "event")), QStringLiteral("Usunięto szkic"));
    // The register no longer lists the draft, so the copy from before the deletion is passed in.
    startDetached(screen.state().runCommand(QStringLiteral("view"), draft), &screen);
    auto* details = test::waitForWindow<DocumentDetailsDialog>();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(control<QLabel>(details, "details-event-0")->text().endsWith(QStringLiteral(" · Usunięto szkic")));
    press(details, "details-close");
}

} // namespace
} // namespace tinctoria
