/*
 * Runs the protocol preview as coroutines over three injected services that build, print and save
 * the PDF. prepare fills m_pdf, which printOrSave needs before it hands over to runPrint or
 * runSave; these leave either an error or a result text, and printOrSave then announces the
 * change. After each wait the code first checks that the object still exists and has not been
 * closed, and otherwise returns without touching a member.
 */
#include "documents/OrderProtocolPreviewState.h"

#include "base/Errors.h"
#include "sync/BackupFolders.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace tinctoria {

namespace {

// The file a saved location names: a path as it is, a "file:" address as its path; none for a location elsewhere
// (another scheme's address).
std::optional<QString> localPathOf(const QString& location)
{
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    if (otherScheme.match(location).hasMatch())
        return std::nullopt;
    return location;
}

} // namespace

QString orderProtocolFileName(const Order& order, bool isRelease)
{
    return (isRelease ? QStringLiteral("Protokol_wydania_") : QStringLiteral("Protokol_przyjecia_"))
           + sanitizeFileName(order.number) + QStringLiteral(".pdf");
}

OrderProtocolPreviewState::OrderProtocolPreviewState(const Order& order, bool isRelease,
                                                     OrderProtocolPreviewServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_fileName(orderProtocolFileName(order, isRelease))
{
}

QCoro::Task<void> OrderProtocolPreviewState::prepare()
{
    // The page may delete this object while the coroutine is suspended; the pointer then turns
    // null, and it has to be tested before m_closed is read.
    QPointer<OrderProtocolPreviewState> self = this;
    m_preparing = true;
    m_error.reset();
    emit changed();
    std::optional<QByteArray> built;
    try {
        // A missing service takes the same way as a failing one: the exception is caught below and
        // ends in the error text.
        if (!m_services.build)
            throw StateError(QStringLiteral("Brak kreatora protokołu."));
        QCoro::Task<QByteArray> building = m_services.build();
        built = co_await std::move(building);
    } catch (const std::exception&) {
        built.reset();
    }
    if (!self || m_closed)
        co_return;
    if (built)
        m_pdf = *built;
    else
        m_error = QStringLiteral("Nie udało się przygotować protokołu. Spróbuj ponownie.");
    m_preparing = false;
    emit changed();
}

QCoro::Task<void> OrderProtocolPreviewState::printOrSave(bool print)
{
    if (!canPrintOrSave())
        co_return;
    QPointer<OrderProtocolPreviewState> self = this;
    // Set before the first suspension, so a second call made while the work runs stops at
    // canPrintOrSave.
    m_busy = true;
    m_error.reset();
    m_result.reset();
    emit changed();
    QCoro::Task<void> work = print ? runPrint() : runSave();
    co_await std::move(work);
    // Checked again here, since the early return of runPrint or runSave only leads back to this
    // point.
    if (!self || m_closed)
        co_return;
    m_busy = false;
    emit changed();
}

QCoro::Task<void> OrderProtocolPreviewState::runPrint()
{
    QPointer<OrderProtocolPreviewState> self = this;
    // Three outcomes in one value: none for a failure, true for a job handed over, false for a
    // cancelled dialog.
    std::optional<bool> sent;
    try {
        if (!m_services.print)
            throw StateError(QStringLiteral("Drukowanie nie jest dostępne na tym urządzeniu."));
        QCoro::Task<bool> printing = m_services.print(m_pdf, m_fileName);
        sent = co_await std::move(printing);
    } catch (const std::exception&) {
        sent.reset();
    }
    if (!self || m_closed)
        co_return;
    if (!sent)
        m_error = QStringLiteral("Nie udało się wydrukować protokołu. Sprawdź drukarkę albo wybierz „Zapisz jako”.");
    else
        m_result =
            *sent ? QStringLiteral("Dokument przekazano do drukowania.") : QStringLiteral("Anulowano drukowanie.");
}

QCoro::Task<void> OrderProtocolPreviewState::runSave()
{
    QPointer<OrderProtocolPreviewState> self = this;
    // A separate flag, because an empty location already means that the user cancelled.
    bool failed = false;
    std::optional<QString> location;
    try {
        if (!m_services.save)
            throw StateError(QStringLiteral("Zapisywanie plików nie jest dostępne na tym urządzeniu."));
        QCoro::Task<std::optional<QString>> saving = m_services.save({QStringLiteral("pdf")}, m_pdf, m_fileName);
        location = co_await std::move(saving);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self || m_closed)
        co_return;
    if (failed) {
        m_error = QStringLiteral("Nie udało się zapisać protokołu. Wybierz inny folder lub sprawdź dostęp do plików.");
    } else if (!location) {
        m_result = QStringLiteral("Anulowano zapis. Możesz wybrać folder ponownie.");
    } else if (const std::optional<QString> path = localPathOf(*location)) {
        m_result = QStringLiteral("Zapisano: ") + *path;
    } else {
        m_result = QStringLiteral("Protokół zapisany w wybranym miejscu.");
    }
}

} // namespace tinctoria
