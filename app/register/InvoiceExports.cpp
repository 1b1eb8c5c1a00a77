/*
 * Writes register text to a time-stamped file and supplies the day key for comparing dates. The
 * CSV and JSON entry points differ only in the extension; both go through one helper that names
 * the file and hands the writing to a worker.
 */
#include "register/InvoiceExports.h"

#include "base/Clock.h"
#include "sync/ManualBackup.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

namespace tinctoria {

namespace {

QCoro::Task<QString> exportInvoices(QString text, QString extension)
{
    const QString name = invoicesExportFileName(Clock::nowUtc(), extension);
    // The lambda holds its own copies of the name and text, so the worker does not depend on this
    // coroutine's variables.
    QFuture<QString> writing = runOnWorker([name, text] { return saveDocumentsFile(name, text.toUtf8()); });
    co_return co_await writing;
}

} // namespace

QString dateKey(const Instant& moment) { return moment.toIso().left(10); }

QString invoicesExportFileName(const Instant& now, const QString& extension)
{
    // Microseconds become whole milliseconds, rounded down: 1500999 with "csv" gives
    // "faktury_1500.csv". Two exports in the same millisecond with the same extension share a
    // name.
    return QStringLiteral("faktury_") + QString::number(floorDiv(now.microsSinceEpoch(), 1000)) + QLatin1Char('.')
           + extension;
}

QCoro::Task<QString> exportInvoicesCsv(QString text)
{
    QCoro::Task<QString> writing = exportInvoices(std::move(text), QStringLiteral("csv"));
    co_return co_await std::move(writing);
}

QCoro::Task<QString> exportInvoicesJson(QString text)
{
    QCoro::Task<QString> writing = exportInvoices(std::move(text), QStringLiteral("json"));
    co_return co_await std::move(writing);
}

} // namespace tinctoria
