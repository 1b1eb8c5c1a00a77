/*
 * Downloads purchase invoices in resumable passes over a time window that starts at a cursor. run
 * checks that a pass is due and turns its errors into a message; pass queries the pages, stores
 * the rows and fetches each XML not yet stored. The cursor, window end, next page and attempt
 * times are kept in a JSON file, so load has to come before the first run for earlier progress to
 * count. The cursor moves only once the last page of a window is done, so a pass cut short reads
 * that range again.
 */
#include "purchases/PurchaseAutoSync.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Json.h"
#include "einvoicing/KsefRateLimitError.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseFileGuard.h"
#include "purchases/PurchaseInvoiceStore.h"

#include <QCoroTimer>

namespace tinctoria {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;
// In microseconds: a window this short or shorter is not split further.
constexpr qint64 shortestHalvedWindow = 1000;

qint64 micros(std::chrono::microseconds duration) { return duration.count(); }

Json instantValue(const std::optional<Instant>& value)
{
    return value ? Json(json::utf8(value->toUtc().toIso())) : Json(nullptr);
}

// A missing key, a null and an unreadable time all give none, so a damaged time by itself does not
// make loading fail.
std::optional<Instant> instantOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A value that is not a string is turned into its JSON text first, as get<std::string> would
    // throw on it.
    const QString text = it->is_string() ? json::qstr(it->get<std::string>()) : json::qstr(it->dump());
    const std::optional<Instant> parsed = Instant::parseIso(text);
    return parsed ? std::optional(parsed->toUtc()) : std::nullopt;
}

Instant nowUtc() { return Clock::nowUtc().toUtc(); }

// Called again after suspensions in a pass, because access can change while the coroutine waits.
void allowed(const std::function<bool()>& mayContinue)
{
    if (!mayContinue())
        throw StateError(QStringLiteral("Przerwano pobieranie: zmienił się dostęp."));
}

} // namespace

PurchaseAutoSync::PurchaseAutoSync(std::shared_ptr<PurchaseInvoiceStore> invoices,
                                   std::shared_ptr<PurchaseQueryClient> client, Pause pause)
    : m_invoices(std::move(invoices))
    , m_client(std::move(client))
    , m_pause(std::move(pause))
{
    // The default pause suspends the coroutine on a timer and leaves the thread free. A caller can
    // pass its own, for instance one that returns at once.
    if (!m_pause) {
        m_pause = [](std::chrono::milliseconds duration) -> QCoro::Task<void> { co_await QCoro::sleepFor(duration); };
    }
}

QString PurchaseAutoSync::file() const { return m_invoices->folder() + QStringLiteral("/auto-sync.json"); }

QString PurchaseAutoSync::localText(const Instant& value)
{
    const QString iso = value.toLocal().toIso();
    // "yyyy-MM-ddTHH:mm:ss.mmm[uuu]" of the local time: the same digits with a blank for the "T".
    QString text = iso;
    text.replace(10, 1, u' ');
    if (text.endsWith(u'Z'))
        text.chop(1);
    return text;
}

QCoro::Task<void> PurchaseAutoSync::load()
{
    const std::optional<QByteArray> bytes = PurchaseFileGuard::readFileNow(
        file(), maxFileBytes, QStringLiteral("Postęp pobierania jest uszkodzony. Włącz pobieranie ponownie."));
    // With no file the members keep their starting values, and that is not an error.
    if (!bytes)
        co_return;
    const Json object = json::parse(*bytes);
    if (!object.is_object())
        throw FormatError(QStringLiteral("Postęp pobierania jest uszkodzony. Włącz pobieranie ponownie."));
    const Json scope = json::valueOrNull(object, "scope");
    const Json environment = json::valueOrNull(object, "environment");
    // Checked before any member is set, so progress kept for another scope or environment is never
    // taken over.
    if (!scope.is_string() || json::qstr(scope.get<std::string>()) != m_invoices->scopeKey() || !environment.is_string()
        || environment.get<std::string>() != "PROD")
        throw StateError(QStringLiteral("Postęp pobierania należy do innej lakierni."));
    const Json enabled = json::valueOrNull(object, "enabled");
    m_enabled = enabled.is_boolean() && enabled.get<bool>();
    const Json page = json::valueOrNull(object, "nextPage");
    if (!page.is_null() && !page.is_number_integer())
        throw FormatError(QStringLiteral("Postęp pobierania jest uszkodzony. Włącz pobieranie ponownie."));
    const qint64 nextPage = page.is_null() ? 0 : page.get<qint64>();
    m_windowTo = instantOf(object, "windowTo");
    // The range is checked on the 64-bit value, before the cast to int could cut it.
    if (nextPage < 0 || nextPage > lastPage)
        throw StateError(QStringLiteral("Niepoprawny punkt strony pobierania."));
    m_nextPage = int(nextPage);
    m_cursor = instantOf(object, "cursor");
    m_lastAttempt = instantOf(object, "lastAttempt");
    m_lastSuccess = instantOf(object, "lastSuccess");
    m_retryAfter = instantOf(object, "retryAfter");
}

QByteArray PurchaseAutoSync::encode() const
{
    json::MapBuilder map(9);
    map.add("scope", json::value(m_invoices->scopeKey()));
    map.add("environment", Json("PROD"));
    map.add("enabled", m_enabled);
    map.add("cursor", instantValue(m_cursor));
    map.add("windowTo", instantValue(m_windowTo));
    map.add("nextPage", m_nextPage);
    map.add("lastAttempt", instantValue(m_lastAttempt));
    map.add("lastSuccess", instantValue(m_lastSuccess));
    map.add("retryAfter", instantValue(m_retryAfter));
    return QByteArray::fromStdString(map.take().dump());
}

QCoro::Task<void> PurchaseAutoSync::save()
{
    const PurchaseFileGuard guard(m_invoices->folder(), QStringLiteral("auto-sync.json.lock"));
    // The capture encodes the state when save is called, so changes made while the write is
    // waiting are not part of it.
    QCoro::Task<void> writing = guard.run([path = file(), bytes = encode()]() -> QCoro::Task<void> {
        QCoro::Task<void> replacing = PurchaseFileGuard::replaceFile(path, bytes);
        co_await std::move(replacing);
    });
    co_await std::move(writing);
}

// Due exactly at lastAttempt plus passEvery and at retryAfter, not only after them. The attempt
// time counts whether or not the pass succeeded, so failures are spaced out as well.
bool PurchaseAutoSync::isDue() const
{
    if (!m_enabled || m_running)
        return false;
    const qint64 now = nowUtc().microsSinceEpoch();
    if (m_lastAttempt && now < m_lastAttempt->microsSinceEpoch() + micros(passEvery))
        return false;
    return !(m_retryAfter && now < m_retryAfter->microsSinceEpoch());
}

QCoro::Task<void> PurchaseAutoSync::setEnabled(bool enabled, Instant start)
{
    if (m_running)
        throw StateError(QStringLiteral("Trwa pobieranie."));
    const Instant from = start.toUtc();
    // The year is taken in UTC, so 2025 is the first one accepted. The start is checked even when
    // downloading is being switched off.
    if (from.microsSinceEpoch() > nowUtc().microsSinceEpoch() || from.toDateTime().date().year() <= 2024)
        throw StateError(QStringLiteral("Sprawdź początek pobierania."));
    // An existing cursor wins over the given start: switching on again resumes where the last
    // completed window ended.
    if (!m_cursor)
        m_cursor = from;
    m_enabled = enabled;
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
}

QCoro::Task<void> PurchaseAutoSync::wait()
{
    QCoro::Task<void> pausing = m_pause(pauseBetweenRequests);
    co_await std::move(pausing);
}

QCoro::Task<void> PurchaseAutoSync::run(std::function<bool()> mayContinue)
{
    if (!isDue() || !mayContinue())
        co_return;
    // Nothing suspends between the isDue check and this line, so a second run started while this
    // one waits finds the flag set and returns.
    m_running = true;
    // C++ does not allow co_await inside a catch handler, so the handler only notes the wait and
    // the saving follows after it.
    std::optional<int> limitedFor;
    try {
        QCoro::Task<void> passing = pass(mayContinue);
        co_await std::move(passing);
    } catch (const KsefRateLimitError& limited) {
        limitedFor = limited.waitSeconds();
    } catch (const StateError& error) {
        m_message = error.message();
    } catch (...) {
        m_message = QStringLiteral("Nie zakończono pobierania. Postęp zachowany; ponowna próba po przerwie.");
    }
    if (limitedFor) {
        // A wait shorter than passEvery is lengthened to it; a longer one is kept in full.
        const qint64 wait = std::max<qint64>(qint64(*limitedFor) * microsPerSecond, micros(passEvery));
        m_retryAfter = nowUtc().addMicros(wait);
        m_message = QStringLiteral("KSeF ograniczył zapytania. Następna próba po ") + localText(*m_retryAfter)
                    + QStringLiteral(". Postęp zachowany.");
        // The wait must survive a restart; a save that fails here goes to the caller.
        std::exception_ptr failed;
        try {
            QCoro::Task<void> saving = save();
            co_await std::move(saving);
        } catch (...) {
            failed = std::current_exception();
        }
        // Cleared before the rethrow; left set, it would make isDue refuse every later run.
        m_running = false;
        if (failed)
            std::rethrow_exception(failed);
    }
    m_running = false;
}

QCoro::Task<void> PurchaseAutoSync::pass(std::function<bool()> mayContinue)
{
    const Instant now = nowUtc();
    allowed(mayContinue);
    // Saved before the first request, so a pass that fails or is cut off by a restart still counts
    // as an attempt and the next one waits its turn.
    m_lastAttempt = now;
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
    if (!m_cursor)
        throw std::logic_error("automatic download without a cursor");
    const Instant cursor = *m_cursor;
    // A window end kept from an earlier pass is used again, since the stored page number belongs
    // to that window. Otherwise a new window of windowLength opens at the cursor, cut off at the
    // present time.
    qint64 end = m_windowTo ? m_windowTo->microsSinceEpoch() : cursor.microsSinceEpoch() + micros(windowLength);
    end = std::min(end, now.microsSinceEpoch());
    if (end <= cursor.microsSinceEpoch())
        co_return;
    int downloads = 0;
    for (int query = 0; query < queriesPerPass; ++query) {
        allowed(mayContinue);
        if (query > 0) {
            QCoro::Task<void> pausing = wait();
            co_await std::move(pausing);
            allowed(mayContinue);
        }
        QCoro::Task<PurchaseQueryPage> querying =
            m_client->query(cursor, Instant::fromMicrosSinceEpoch(end, true), m_nextPage, true);
        const PurchaseQueryPage answer = co_await std::move(querying);
        allowed(mayContinue);
        const std::optional<Instant> hwm = answer.permanentStorageHwmDate;
        // A mark before the cursor would move progress backwards, so it stops the pass just as a
        // missing one does.
        if (!hwm || hwm->microsSinceEpoch() < cursor.microsSinceEpoch())
            throw StateError(QStringLiteral("Brak poprawnego punktu kompletności HWM. Nie przesunięto postępu."));
        if (!m_windowTo && hwm->microsSinceEpoch() < end) {
            // The storage is complete only up to the mark: read the window up to there, from its first page.
            m_windowTo = hwm->toUtc();
            m_nextPage = 0;
            QCoro::Task<void> shortening = save();
            co_await std::move(shortening);
            end = hwm->microsSinceEpoch();
            continue;
        }
        // Fixes the end for the following pages, in this pass and later ones. Computed anew from
        // the present time, it could shift between pages and the page numbers would no longer fit.
        if (!m_windowTo)
            m_windowTo = Instant::fromMicrosSinceEpoch(end, true);
        QCoro::Task<void> storing = m_invoices->putRows(answer.invoices);
        co_await std::move(storing);
        for (const PurchaseInvoiceMeta& row : answer.invoices) {
            allowed(mayContinue);
            const QString number = row.ksefNumber();
            QCoro::Task<std::optional<QByteArray>> reading = m_invoices->readXml(number);
            const std::optional<QByteArray> stored = co_await std::move(reading);
            // XML already stored is skipped, which is what makes reading the same page again cheap
            // and harmless to progress.
            if (stored)
                continue;
            // The check comes after the stored ones are skipped, so it counts real downloads only.
            // The page number stays as it is, and the next pass goes through this page again for
            // the rest.
            if (downloads == downloadsPerPass) {
                m_message =
                    QStringLiteral("Zapisano 10 XML. Kontynuacja po przerwie; postęp okresu nie został przesunięty.");
                co_return;
            }
            if (downloads > 0) {
                QCoro::Task<void> pausing = wait();
                co_await std::move(pausing);
            }
            allowed(mayContinue);
            QCoro::Task<QByteArray> downloading = m_client->download(number);
            const QByteArray bytes = co_await std::move(downloading);
            allowed(mayContinue);
            QCoro::Task<FaXmlInvoice> writing = m_invoices->writeXml(number, bytes);
            co_await std::move(writing);
            ++downloads;
        }
        if (answer.isTruncated) {
            const qint64 length = end - cursor.microsSinceEpoch();
            // Half the window is tried from its first page in the next pass: 8000 microseconds
            // become 4000. The rows and XML of the truncated answer are already stored by now, but
            // the cursor stays.
            if (length > shortestHalvedWindow) {
                m_windowTo = cursor.toUtc().addMicros(length / 2);
                m_nextPage = 0;
                QCoro::Task<void> halving = save();
                co_await std::move(halving);
            }
            m_message = QStringLiteral("KSeF ograniczył wyniki. Okres zostanie podzielony; jeżeli wiele dokumentów ma "
                                       "ten sam czas, potrzebny jest eksport zbiorczy MF. Postęp nie został "
                                       "przesunięty.");
            co_return;
        }
        if (!answer.hasMore) {
            // The cursor goes to the earlier of the mark and the window end, so it never passes
            // the point up to which the storage is complete. With the end at 12:00 and the mark at
            // 11:50, the next window starts at 11:50.
            m_cursor = hwm->microsSinceEpoch() < end ? hwm->toUtc() : Instant::fromMicrosSinceEpoch(end, true);
            m_windowTo.reset();
            m_nextPage = 0;
            m_lastSuccess = nowUtc();
            m_message = QStringLiteral("Pobrano dostępne zakupy i XML do punktu HWM. Zakres dotyczy nabywcy (Podmiot "
                                       "2), środowisko ")
                        + m_invoices->environment() + u'.';
            QCoro::Task<void> completing = save();
            co_await std::move(completing);
            co_return;
        }
        m_nextPage = std::min(m_nextPage + 1, lastPage);
        QCoro::Task<void> paging = save();
        co_await std::move(paging);
    }
    // Reached when the queries run out with the window unfinished. Its end and next page are
    // already saved, so the next pass carries on from there.
    m_message = QStringLiteral("Osiągnięto limit zapytań tej próby. Nie przesunięto postępu; kontynuacja po przerwie.");
}

} // namespace tinctoria
