#pragma once

#include <QMutex>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria::localbackend {

// How the stand-in of KSeF answers, as the test control endpoint sets it: the page size of received-invoice
// queries, whether their results are cut short, the high-water mark it reports, the environment the statuses
// report, rate limits (HTTP 429) for the next calls and the rejection of the next documents sent. Set from a request
// thread, read by the others.
class KsefStandInControls {
public:
    static constexpr int defaultPageSize = 100;

    struct RateLimit {
        int count = 0;
        // The "retry-after" header as sent; none: no header.
        std::optional<QString> retryAfter;
        // The JSON body; null: none.
        nlohmann::ordered_json body;
    };

    // The next `count` documents sent are rejected with this reason once processed.
    struct Rejection {
        int count = 0;
        QString detail;
    };

    struct Settings {
        int pageSize = defaultPageSize;
        bool truncated = false;
        // The high-water mark text; unset: the current time; set to none: the key is left out.
        std::optional<std::optional<QString>> highWaterMark;
        // The environment the answers of the statuses carry.
        QString statusesEnvironment = QStringLiteral("PROD");
    };

    Settings settings() const;
    void setSettings(const Settings& settings);
    void limitNext(const RateLimit& limit);
    // The rate limit the next call meets, consuming one of its count.
    std::optional<RateLimit> takeRateLimit();
    void rejectNext(const Rejection& rejection);
    // The reason the document being sent will be rejected with, consuming one of the count; none: it is accepted.
    std::optional<QString> takeRejection();
    void reset();

private:
    mutable QMutex m_mutex;
    Settings m_settings;
    RateLimit m_rateLimit;
    Rejection m_rejection;
};

} // namespace tinctoria::localbackend
