#pragma once
// The workshop's own register of what it paid for each received invoice, kept in "payments.json" beside the
// archive of the same company and tax number. New entries enter as pending, are saved, and are then committed by
// a check against the basis from the XML and the history; a rejected entry is dropped. Nothing is sent anywhere.

#include "purchases/KeyedList.h"
#include "purchases/OnceLoader.h"
#include "purchases/PurchaseFileGuard.h"
#include "purchases/PurchasePaymentBalance.h"
#include "purchases/PurchasePaymentBasis.h"
#include "purchases/PurchasePaymentEntry.h"
#include "store/StoreBase.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class PurchaseInvoiceMeta;

// The largest "payments.json" read.
inline constexpr qint64 maxPurchasePaymentsBytes = 20'000'000;

// A pending entry the commit rejected, with the reason. Not a state error: callers tell the two apart.
class PurchasePaymentError : public AppError {
public:
    using AppError::AppError;
};

// What "payments.json" holds.
struct PurchasePaymentContent {
    KeyedList<QList<PurchasePaymentEntry>> events;
    KeyedList<PurchasePaymentEntry> pending;
    KeyedList<PurchasePaymentBasis> bases;
};

// Reads the file on the calling thread (none when it does not exist). Refuses a file over 20,000,000 bytes
// ("Historia płatności jest zbyt duża."), one of another scope ("Historia płatności należy do innej lakierni.")
// and any entry or basis that breaks a rule of the entries, with that rule's message.
std::optional<PurchasePaymentContent> readPurchasePaymentsNow(const QString& path, const QString& scopeKey);

class PurchasePaymentStore : public StoreBase {
    Q_OBJECT
public:
    // Asked before an entry is taken and again for each document during a commit: the screen is still shown and
    // the user may write.
    using CanWrite = std::function<bool()>;

    PurchasePaymentStore(QString folder, QString companyId, QString nip, QObject* parent = nullptr);

    QString environment() const { return QStringLiteral("PROD"); }
    const QString& folder() const noexcept { return m_folder; }
    const QString& companyId() const noexcept { return m_companyId; }
    const QString& nip() const noexcept { return m_nip; }
    // The lowercase hex SHA-256 of "PAYMENTS|<environment>|<company id>|<tax number>".
    QString scopeKey() const;
    QString file() const { return m_folder + QStringLiteral("/payments.json"); }

    // Reads the file off the UI thread, once; a failed load leaves the store empty and unloaded, and nothing is
    // written until a later load succeeds.
    QCoro::Task<void> load();
    bool isLoaded() const noexcept { return m_loader.isLoaded(); }
    QCoro::Task<void> save();

    // Keeps the basis read from the document's XML. With committed entries it must equal their basis ("XML różni
    // się od zapisanej podstawy rozliczenia."); an equal stored basis writes nothing.
    QCoro::Task<void> setBasis(QString documentKey, PurchasePaymentBasis basis);

    QList<PurchasePaymentEntry> committedEntries(const QString& documentKey) const;
    // The documents with a committed history, in the order first met.
    const QList<QString>& committedDocumentKeys() const noexcept { return m_content.events.keys(); }
    bool hasPending(const QString& documentKey) const { return m_content.pending.contains(documentKey); }
    const PurchasePaymentEntry* pendingEntry(const QString& documentKey) const
    {
        return m_content.pending.find(documentKey);
    }
    const KeyedList<PurchasePaymentBasis>& bases() const noexcept { return m_content.bases; }

    // The basis of the first committed entry, else the stored one, else one made from the row's own gross amount
    // and currency (none when that cannot be made).
    std::optional<PurchasePaymentBasis> basisOf(const PurchaseInvoiceMeta& row) const;
    // The balance over the committed entries, or none without a basis or when the history contradicts itself.
    // Answers are kept until the next change of the store, as the list asks for every row on every redraw.
    std::shared_ptr<const PurchasePaymentBalance> balanceOf(const PurchaseInvoiceMeta& row) const;

    // Adds a new entry as pending and commits it (see commitPending).
    QCoro::Task<void> addPending(QString documentKey, PurchasePaymentEntry entry, CanWrite canWrite);
    // Commits the pending entries of the documents in order. A rejection (PurchasePaymentError) drops its entry and
    // stops; any other failure keeps the entry pending for the next try.
    QCoro::Task<void> commitPending(QList<QString> documentKeys, CanWrite canWrite);
    bool isCommitting() const noexcept { return m_committing; }

    // The register as CSV bytes for the rows in their order: the document's cells with its balance (from balanceOf),
    // then one row per committed entry, or one row with empty entry cells when it has none.
    QByteArray exportCsv(const QList<PurchaseInvoiceMeta>& rows) const;

private:
    void requireLoaded() const;
    // Saves; when the save fails, `undo` puts the memory back as the file still has it, and the failure passes on.
    QCoro::Task<void> saveOrUndo(QString documentKey, std::function<void(PurchasePaymentContent&)> undo);
    // Tells the change; the kept balance of the one document it touched (all of them without a key) goes.
    void changedNow(const std::optional<QString>& documentKey = std::nullopt);
    // The commit's check of one pending entry against the stored basis and the committed history.
    void validatePending(const QString& documentKey, const PurchasePaymentEntry& entry,
                         const QList<PurchasePaymentEntry>& committed) const;

    QString m_folder;
    QString m_companyId;
    QString m_nip;
    PurchaseFileGuard m_guard;
    PurchasePaymentContent m_content;
    bool m_committing = false;
    OnceLoader m_loader;
    // balanceOf answers by document key, with the row's own amount and currency they were made from.
    struct CachedBalance {
        QString grossAmount;
        QString currency;
        std::shared_ptr<const PurchasePaymentBalance> balance;
    };
    mutable QHash<QString, CachedBalance> m_balances;
};

} // namespace tinctoria
