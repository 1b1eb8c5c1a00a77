#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace tinctoria {

// A company's register file on the device and the local operations on it. Nothing is held in memory: every
// operation reads the file again. Writes of one register are serialised in the process by the register write
// queue and across processes by an exclusive lock on "<register>.lock"; readers take no lock, since the final
// rename shows them either the old file or the new one. File and JSON work runs on a worker thread.
class LocalInvoiceRegister {
public:
    // A change of the register's documents, run on a worker thread with the list read from the file; the list is
    // written back afterwards, changed or not. It must own what it touches. A throw leaves the file as it was.
    using RegisterChange = std::function<void(QList<Invoice>& documents)>;

    LocalInvoiceRegister(QString registerFile, QString companyId);

    const QString& registerFile() const noexcept { return m_registerFile; }
    const QString& companyId() const noexcept { return m_companyId; }

    QCoro::Task<QList<Invoice>> readLocalRegister() const;
    // Runs the change after every change queued earlier for this register file, under its lock.
    QCoro::Task<void> runQueued(RegisterChange change) const;
    // Replaces the whole content; a document of another company refuses all ("Niezgodna lakiernia.").
    QCoro::Task<void> saveLocalRegister(QList<Invoice> documents) const;
    // Appends a new document or replaces a stored copy of no higher revision; an older copy is left as it is.
    QCoro::Task<void> putLocal(Invoice document) const;
    // Stores a draft over a copy that is neither newer nor issued, and gives it back.
    QCoro::Task<Invoice> storeDraftLocally(Invoice document) const;

    QCoro::Task<Json> readLocalSettings() const;
    // Checks the numbering mode and the series' first numbers, then writes ".settings".
    QCoro::Task<void> saveLocalSettings(Json settings) const;

protected:
    // Reads, changes and rewrites the register under the lock of "<register>.lock".
    QCoro::Task<void> writeRegisterLocked(RegisterChange change) const;
    // A register file that no longer reads would refuse every load and every write for good: in its turn among the
    // writes, and only if it still does not read, it is copied to "<register>.damaged" and removed. True when it was.
    QCoro::Task<bool> setAsideDamagedRegister() const;

private:
    QString m_registerFile;
    QString m_companyId;
};

} // namespace tinctoria
