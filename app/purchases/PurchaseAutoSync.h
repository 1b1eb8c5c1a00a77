#pragma once
// The automatic download of newly received invoices while the purchases screen is open: short passes, at most every
// 15 minutes, that read KSeF's permanent storage after a saved cursor window by window and page by page, store the
// rows and their XML, and move the cursor only once a window has been read up to the high-water mark. The progress
// lives in "auto-sync.json" beside the archive so an interrupted pass continues where it stopped.

#include "base/Instant.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class PurchaseInvoiceStore;
class PurchaseQueryClient;

// Held by shared pointer: whoever starts a pass keeps the object alive until it ends.
class PurchaseAutoSync {
public:
    using Pause = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr std::chrono::hours windowLength{24 * 30};
    static constexpr std::chrono::minutes passEvery{15};
    static constexpr std::chrono::seconds pauseBetweenRequests{5};
    static constexpr int queriesPerPass = 4;
    static constexpr int downloadsPerPass = 10;
    static constexpr int lastPage = 999;
    // The largest "auto-sync.json" read.
    static constexpr qint64 maxFileBytes = 64 * 1024;

    // `pause` waits the given time (a timer by default; tests make it return at once).
    PurchaseAutoSync(std::shared_ptr<PurchaseInvoiceStore> invoices, std::shared_ptr<PurchaseQueryClient> client,
                     Pause pause = {});

    QString file() const;
    // Reads the file (the initial values when there is none). Refuses a file of another scope or environment
    // ("Postęp pobierania należy do innej lakierni.") and a page outside 0..999 ("Niepoprawny punkt strony
    // pobierania.").
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    // Enabled, not running, 15 minutes after the last attempt and past any rate-limit wait.
    bool isDue() const;
    // The switch: "Trwa pobieranie." while a pass runs, "Sprawdź początek pobierania." for a start in the future or
    // before 2025. The first start becomes the cursor; a cursor is never moved here.
    QCoro::Task<void> setEnabled(bool enabled, Instant start);
    // One pass; `mayContinue` is asked before and after every wait. Its outcome is left in message(); only a failed
    // save after a rate limit throws.
    QCoro::Task<void> run(std::function<bool()> mayContinue);

    bool enabled() const noexcept { return m_enabled; }
    bool running() const noexcept { return m_running; }
    const std::optional<Instant>& cursor() const noexcept { return m_cursor; }
    const std::optional<Instant>& windowTo() const noexcept { return m_windowTo; }
    int nextPage() const noexcept { return m_nextPage; }
    const std::optional<Instant>& lastAttempt() const noexcept { return m_lastAttempt; }
    const std::optional<Instant>& lastSuccess() const noexcept { return m_lastSuccess; }
    const std::optional<Instant>& retryAfter() const noexcept { return m_retryAfter; }
    const std::optional<QString>& message() const noexcept { return m_message; }

    // "yyyy-MM-dd HH:mm:ss.mmm" of the local time, three more digits when the microseconds are not zero.
    static QString localText(const Instant& value);

private:
    QCoro::Task<void> pass(std::function<bool()> mayContinue);
    QCoro::Task<void> wait();
    QByteArray encode() const;

    std::shared_ptr<PurchaseInvoiceStore> m_invoices;
    std::shared_ptr<PurchaseQueryClient> m_client;
    Pause m_pause;
    bool m_enabled = false;
    bool m_running = false;
    std::optional<Instant> m_cursor;
    std::optional<Instant> m_windowTo;
    int m_nextPage = 0;
    std::optional<Instant> m_lastAttempt;
    std::optional<Instant> m_lastSuccess;
    std::optional<Instant> m_retryAfter;
    std::optional<QString> m_message;
};

} // namespace tinctoria
