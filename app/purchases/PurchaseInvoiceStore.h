#pragma once
// The device-local archive of received invoices of one company and one tax number: the metadata rows the KSeF query
// returned, the workshop's own marks and one XML file per document, in one folder. Nothing of it is sent anywhere.

#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/KeyedList.h"
#include "purchases/OnceLoader.h"
#include "purchases/PurchaseFileGuard.h"
#include "purchases/PurchaseInvoiceMark.h"
#include "store/StoreBase.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tinctoria {

// The largest "index.json" read.
inline constexpr qint64 maxPurchaseIndexBytes = 10'000'000;

// What "index.json" holds, read in one go so a file that fails part-way changes nothing.
struct PurchaseIndexContent {
    KeyedList<PurchaseInvoiceMeta> rows;
    // The folded search text of each row, by its position in rows, made once when the row arrives.
    QList<QString> searchTexts;

    // Puts the row under its number (a known number keeps its place) with its search text.
    void put(PurchaseInvoiceMeta row);
    QHash<QString, PurchaseInvoiceMark> marks;
    QHash<QString, qint64> revisions;
    QList<QString> pending;
    QHash<QString, PurchaseInvoiceMarkRecord> conflicts;
};

// Reads the file on the calling thread (none when it does not exist). Refuses a file over maxPurchaseIndexBytes
// ("Lokalna lista faktur jest zbyt duża."), one of another scope or environment ("Lokalna lista należy do innego
// konta lub środowiska.") and a row with a malformed number ("Nieprawidłowy numer dokumentu KSeF."); a file of
// another shape throws FormatError.
std::optional<PurchaseIndexContent> readPurchaseIndexNow(const QString& path, const QString& scopeKey);

// What a read of many saved XML files found for one number.
struct PurchaseXmlRead {
    QString ksefNumber;
    // None when no file is saved (or it could not be read).
    std::optional<FaXmlInvoice> invoice;
    // The file is there but too large, unreadable or not an invoice of this buyer.
    bool failed = false;
};

class PurchaseInvoiceStore : public StoreBase {
    Q_OBJECT
public:
    // An environment other than "TEST" or "PROD" throws std::invalid_argument "Nieprawidłowe środowisko.". Nothing
    // is read or created on disk until load or the first write.
    PurchaseInvoiceStore(QString folder, QString companyId, QString nip, QString environment = QStringLiteral("PROD"),
                         QObject* parent = nullptr);

    const QString& environment() const noexcept { return m_environment; }
    const QString& folder() const noexcept { return m_folder; }
    const QString& companyId() const noexcept { return m_companyId; }
    const QString& nip() const noexcept { return m_nip; }
    // The lowercase hex SHA-256 of "<environment>|<company id>|<tax number>".
    QString scopeKey() const;
    QString indexFile() const { return m_folder + QStringLiteral("/index.json"); }
    // "<folder>/<hex SHA-256 of the number>.xml".
    QString xmlFile(const QString& ksefNumber) const;

    // Fills the store from "index.json", reading it off the UI thread. Runs once: a store that loaded does nothing
    // when asked again. A load that fails leaves the store empty and unloaded, and nothing is written until a later
    // load succeeds, so a damaged file is never replaced by what was read of it.
    QCoro::Task<void> load();
    bool isLoaded() const noexcept { return m_loader.isLoaded(); }

    // Writes "index.json" from the whole state (after a good load only).
    QCoro::Task<void> save();
    // Stores the rows under their numbers (a known number keeps its place and takes the new data), then saves; a
    // failed save leaves the rows in memory.
    QCoro::Task<void> putRows(QList<PurchaseInvoiceMeta> rows);

    // The saved XML of a document, checked as an invoice of this tax number, or none when none is saved. A file over
    // 2,000,000 bytes fails with "Zbyt duży XML."; a file that is not an invoice of this buyer with the reader's
    // message.
    QCoro::Task<std::optional<QByteArray>> readXml(QString ksefNumber) const;
    // The same with the parsed invoice.
    QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>> readXmlDocument(QString ksefNumber) const;
    // The same for many numbers in one go off the UI thread, in their order; one file's failure is told in its own
    // answer, the others are read.
    QCoro::Task<QList<PurchaseXmlRead>> readXmlDocuments(QList<QString> ksefNumbers) const;
    // Checks the bytes as an invoice of this tax number (nothing is written when they are not one) and writes them;
    // gives the parsed invoice.
    QCoro::Task<FaXmlInvoice> writeXml(QString ksefNumber, QByteArray bytes);

    // Stores an own mark: "Nie znaleziono faktury." for an unknown number, "Notatka może mieć do 1000 znaków." for
    // a longer note; an equal mark writes nothing; a failed save puts the previous mark back.
    QCoro::Task<void> setMark(QString ksefNumber, PurchaseInvoiceMark mark);
    // Settles a mark conflict of the number (nothing without one): with `useServer` the server's mark replaces the
    // device's and is no longer waiting to be sent; otherwise the device's mark stays waiting, now based on the
    // server's revision. A failed save puts the mark, revision, waiting state and conflict back.
    QCoro::Task<void> resolveConflict(QString ksefNumber, bool useServer);
    // The stored mark or the default one.
    PurchaseInvoiceMark markOf(const QString& ksefNumber) const;
    // Whether a mark is stored for the number (a document without one counts as new).
    bool hasMark(const QString& ksefNumber) const { return m_content.marks.contains(ksefNumber); }
    // Whether the document's own mark says it was opened.
    bool isRead(const QString& ksefNumber) const
    {
        const auto mark = m_content.marks.constFind(ksefNumber);
        return mark != m_content.marks.constEnd() && mark->read;
    }

    const KeyedList<PurchaseInvoiceMeta>& rows() const noexcept { return m_content.rows; }
    const QHash<QString, PurchaseInvoiceMark>& marks() const noexcept { return m_content.marks; }
    const QHash<QString, qint64>& revisions() const noexcept { return m_content.revisions; }
    const QList<QString>& pending() const noexcept { return m_content.pending; }
    const QHash<QString, PurchaseInvoiceMarkRecord>& conflicts() const noexcept { return m_content.conflicts; }
    // The folded search text of a stored row ("" for an unknown number), and of the row at a position of rows().
    QString searchText(const QString& ksefNumber) const;
    const QString& searchTextAt(qsizetype position) const { return m_content.searchTexts.at(position); }
    // The positions of rows() by issue date text, newest first (rows of one date in their stored order). Kept
    // until the rows change.
    const QList<qsizetype>& newestFirst() const;

    // The text of "index.json" for the current state.
    QByteArray encodeIndex() const;

private:
    void requireLoaded() const;
    // Tells the change and saves; when the save fails, `undo` puts the memory back as the file still has it, the
    // change is told again and the failure passes on.
    QCoro::Task<void> saveOrUndo(std::function<void(PurchaseInvoiceStore&)> undo);
    // After a failed save: the mark as it was (none: no stored mark) and whether it was waiting to be sent.
    void putMarkBack(const QString& ksefNumber, const std::optional<PurchaseInvoiceMark>& mark, bool waiting);

    QString m_environment;
    QString m_folder;
    QString m_companyId;
    QString m_nip;
    PurchaseFileGuard m_guard;
    PurchaseIndexContent m_content;
    mutable QList<qsizetype> m_newestFirst;
    mutable bool m_newestFirstValid = false;
    OnceLoader m_loader;
};

} // namespace tinctoria
