#include "invoices/store/InvoiceRegisterMerge.h"

#include "invoices/store/InvoiceStoreTexts.h"

namespace tinctoria {

namespace {

// The local copy as the server would hold it after a save of the same content.
bool sameContent(const Invoice& local, const Invoice& stored)
{
    Invoice comparable = local;
    comparable.revision = stored.revision;
    comparable.pendingSync = stored.pendingSync;
    return comparable == stored;
}

} // namespace

InvoiceRegisterMerge mergeInvoiceRegister(const QList<Invoice>& local, const QList<Invoice>& server,
                                          const QHash<QString, std::optional<Invoice>>& resent)
{
    InvoiceRegisterMerge out;
    out.documents.reserve(server.size() + local.size());
    QHash<QString, qsizetype> positions;
    positions.reserve(server.size());
    for (const Invoice& document : server) {
        const auto found = positions.constFind(document.id);
        if (found != positions.constEnd()) {
            out.documents[*found] = document;
            continue;
        }
        positions.insert(document.id, out.documents.size());
        out.documents.append(document);
    }

    for (const Invoice& mine : local) {
        const auto found = positions.constFind(mine.id);
        const bool onServer = found != positions.constEnd();
        if (!mine.pendingSync) {
            if (onServer)
                continue;
            if (mine.state == u"issued") {
                out.documents.append(mine);
                out.notice = invoiceStoreTexts::localDocumentsNotice();
            } else if (mine.revision == 0) {
                out.documents.append(mine);
            }
            continue;
        }
        if (!onServer) {
            positions.insert(mine.id, out.documents.size());
            out.documents.append(mine);
            continue;
        }
        Invoice& theirs = out.documents[*found];
        const bool serverIssued = theirs.state == u"issued";
        if (!serverIssued && theirs.revision == mine.revision) {
            theirs = mine;
            continue;
        }
        if (mine.state != u"draft")
            continue;
        const auto answered = resent.constFind(mine.id);
        if (answered == resent.constEnd()) {
            out.conflicts.append(mine);
            out.notice = invoiceStoreTexts::conflictNotice();
            continue;
        }
        // The journal sent an earlier version of this draft. While the server holds exactly that version, a newer
        // local one stays waiting on top of it; once the server moved on, it goes to the conflict file like any draft
        // that lost.
        const std::optional<Invoice>& sent = *answered;
        if (serverIssued || !sent || sameContent(mine, *sent))
            continue;
        if (sent->revision == theirs.revision && sameContent(*sent, theirs)) {
            Invoice rebased = mine;
            rebased.revision = theirs.revision;
            theirs = rebased;
            out.notice = invoiceStoreTexts::savedLocallyNotice();
        } else {
            out.conflicts.append(mine);
            out.notice = invoiceStoreTexts::conflictNotice();
        }
    }
    return out;
}

} // namespace tinctoria
