/*
 * Checks how a load combines the local invoice register, the server's list and the answers to
 * drafts resent during that load. Each table row gives these three inputs and expects the merged
 * documents, the drafts set aside as conflicts and at most one notice. Server documents keep their
 * order and surviving local-only ones follow them. For a document known to both sides, the pending
 * flag, the revision, the server's state and any resent answer decide which copy stays.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/store/InvoiceRegisterMerge.h"

namespace tinctoria {
namespace {

using test::sampleInvoice;

// The notes serve as a marker for whose copy survived, since id and revision can be equal on both
// sides.
Invoice doc(const char* id, qint64 revision, bool pending = false, const char* state = "draft", const char* notes = "")
{
    Invoice d = sampleInvoice(id);
    d.revision = revision;
    d.pendingSync = pending;
    d.state = state;
    d.notes = notes;
    return d;
}

// Writes each document as id@revision, then p when it is pending and :notes when there are any, so
// a@5p:moje is the pending local draft and a@5 the server's copy. List order is kept and therefore
// compared. State is not shown.
QStringList shape(const QList<Invoice>& documents)
{
    QStringList out;
    for (const Invoice& d : documents)
        out.append(QStringLiteral("%1@%2%3%4")
                       .arg(d.id)
                       .arg(d.revision)
                       .arg(QString::fromLatin1(d.pendingSync ? "p" : ""))
                       .arg(d.notes.isEmpty() ? QString() : QLatin1Char(':') + d.notes));
    return out;
}

// Expected whenever a draft goes to the conflict list.
const QString conflictText = QStringLiteral(
    "Szkic zmieniono na innym urządzeniu. Wczytano wersję serwera; kopię Twoich zmian zachowano lokalnie.");
// Expected for an issued local document that the server does not know.
const QString localText = QStringLiteral("Masz dokumenty lokalne. Użyj przycisku „Przenieś do wspólnego rejestru”.");
// Expected when a later offline save outlives the resend of an earlier one.
const QString savedLocallyText = QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia.");

struct MergeCase {
    const char* what;
    QList<Invoice> local;
    QList<Invoice> server;
    // Keyed by document id. An empty optional means the draft was resent but the answer held no
    // document, which differs from having no entry.
    QHash<QString, std::optional<Invoice>> resent;
    QStringList expected;
    QStringList conflicts;
    std::optional<QString> notice;
};

TEST(TestInvoiceRegisterMerge, Table)
{
    // In the resend rows, the answer is compared with the local draft. If druga is still pending
    // but pierwsza was confirmed at revision 1, and the server is also at 1, the newer text stays
    // pending and takes revision 1. If the server is already at 2, someone else has saved, so its
    // copy stands and druga becomes a conflict. A document without a server copy is kept when
    // pending, issued or still at revision 0; a confirmed draft at revision 3 is dropped.
    const MergeCase cases[] = {
        {"same revision: the pending draft takes the server copy's place",
         {doc("a", 5, true, "draft", "moje")},
         {doc("x", 1), doc("a", 5), doc("y", 2)},
         {},
         {"x@1", "a@5p:moje", "y@2"},
         {},
         std::nullopt},
        {"older revision: the server copy stands, the draft goes to the conflict file",
         {doc("a", 4, true, "draft", "moje")},
         {doc("a", 5)},
         {},
         {"a@5"},
         {"a"},
         conflictText},
        {"issued on the server: it stands even at the same revision",
         {doc("a", 5, true, "draft", "moje")},
         {doc("a", 5, false, "issued")},
         {},
         {"a@5"},
         {"a"},
         conflictText},
        {"resent by this load: no conflict line",
         {doc("a", 0, true)},
         {doc("a", 1)},
         {{"a", doc("a", 1)}},
         {"a@1"},
         {},
         std::nullopt},
        {"a confirmed local copy gives way",
         {doc("a", 2, false, "draft", "stara")},
         {doc("a", 3)},
         {},
         {"a@3"},
         {},
         std::nullopt},
        {"pending and unknown to the server: kept",
         {doc("n", 0, true)},
         {doc("x", 1)},
         {},
         {"x@1", "n@0p"},
         {},
         std::nullopt},
        {"local issued document unknown to the server: kept with the notice",
         {doc("i", 1, false, "issued")},
         {},
         {},
         {"i@1"},
         {},
         localText},
        {"local draft never sent: kept", {doc("d", 0)}, {}, {}, {"d@0"}, {}, std::nullopt},
        {"local draft of an earlier revision unknown to the server: dropped",
         {doc("d", 3)},
         {},
         {},
         {},
         {},
         std::nullopt},
        {"the last notice of the walk stays",
         {doc("i", 1, false, "issued"), doc("a", 4, true)},
         {doc("a", 5)},
         {},
         {"a@5", "i@1"},
         {"a"},
         conflictText},
        // A draft saved twice without a connection: the journal carried only the first save.
        {"second offline save survives the resend of the first",
         {doc("a", 0, true, "draft", "druga")},
         {doc("a", 1, false, "draft", "pierwsza")},
         {{"a", doc("a", 1, false, "draft", "pierwsza")}},
         {"a@1p:druga"},
         {},
         savedLocallyText},
        {"second offline save after the server moved on is kept in the conflict file",
         {doc("a", 0, true, "draft", "druga")},
         {doc("a", 2, false, "draft", "cudza")},
         {{"a", doc("a", 1, false, "draft", "pierwsza")}},
         {"a@2:cudza"},
         {"a"},
         conflictText},
        {"resent answer that is no document: the server copy stands",
         {doc("a", 0, true, "draft", "druga")},
         {doc("a", 1)},
         {{"a", std::nullopt}},
         {"a@1"},
         {},
         std::nullopt},
    };
    for (const MergeCase& c : cases) {
        const InvoiceRegisterMerge merged = mergeInvoiceRegister(c.local, c.server, c.resent);
        EXPECT_EQ(shape(merged.documents), c.expected) << c.what;
        // Conflicts are whole documents, so the user's text is not lost; the table needs only
        // their ids and order.
        QStringList conflictIds;
        for (const Invoice& d : merged.conflicts)
            conflictIds.append(d.id);
        EXPECT_EQ(conflictIds, c.conflicts) << c.what;
        // Comparing optionals also catches a notice shown where none is due.
        EXPECT_EQ(merged.notice, c.notice) << c.what;
    }
}

} // namespace
} // namespace tinctoria
