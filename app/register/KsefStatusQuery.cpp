/*
 * Asks the server for the e-invoicing states of many documents and gathers them into one map. The
 * fetch checks the session, drops repeated ids, then posts one batch at a time and waits for its
 * answer before sending the next. Each answer is decoded and validated, and every id of the batch
 * gets an entry before the results are merged.
 */
#include "register/KsefStatusQuery.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "register/AnswerCharset.h"

#include <QSet>
#include <QUrl>

namespace tinctoria {

namespace {

QString invalidAnswer() { return QStringLiteral("Nieprawidłowa odpowiedź statusów."); }

Json notSent()
{
    Json status = Json::object();
    status["state"] = "not_sent";
    return status;
}

// Keeps the first occurrence of each id in its original order: a, b, a, c becomes a, b, c.
QStringList withoutRepeats(const QStringList& ids)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            kept.append(id);
        }
    }
    return kept;
}

BackendRequest batchRequest(const QString& companyId, const QStringList& batch)
{
    Json body = Json::object();
    body["invoiceIds"] = json::value(batch);
    BackendRequest request;
    request.method = "POST";
    request.path = ksefStatusesPath(companyId);
    request.body = json::dump(body);
    request.setHeader("Content-Type", "application/json");
    // The e-invoicing function takes the bearer and this request's own headers, nothing else.
    request.clientHeaders = false;
    request.followRedirects = false;
    request.answerLimits = {ksefStatusHeadLimit, ksefStatusBodyLimit};
    // The transfer as a whole gets the sum of both limits, 40 seconds.
    request.transferTimeout = ksefStatusHeadLimit + ksefStatusBodyLimit;
    return request;
}

} // namespace

QString ksefStatusesPath(const QString& companyId)
{
    // Percent-encoding keeps a slash or question mark in the company id from changing the path.
    return QStringLiteral("/functions/v1/ksef-production/companies/")
           + QString::fromLatin1(QUrl::toPercentEncoding(companyId)) + QStringLiteral("/statuses");
}

KsefStatusMap readKsefStatusBatch(const QByteArray& body, const QByteArray& contentType, const QStringList& batch)
{
    const QString text = decodeAnswerText(body, contentType);
    const Json answer = json::parse(text.toUtf8());
    // A missing "environment" reads as null, which differs from "PROD", so it is refused as well.
    if (!answer.is_object() || json::valueOrNull(answer, "environment") != "PROD")
        throw StateError(invalidAnswer());
    const auto documents = answer.find("documents");
    if (documents == answer.end() || !documents->is_array())
        throw StateError(invalidAnswer());
    KsefStatusMap statuses;
    const QSet<QString> asked(batch.cbegin(), batch.cend());
    // Filled in first, so ids the answer leaves out still have an entry. The loop below overwrites
    // these defaults.
    for (const QString& id : batch)
        statuses.insert(id, notSent());
    for (const Json& status : *documents) {
        // An element that is not an object fails the whole batch, while an object without a text
        // "invoiceId" is merely skipped.
        json::requireMap(status, "status KSeF");
        const Json id = json::valueOrNull(status, "invoiceId");
        if (!id.is_string())
            continue;
        const QString documentId = json::qstr(id.get<std::string>());
        // Entries for documents outside this batch are dropped, so the map never holds more than
        // was asked for.
        if (asked.contains(documentId))
            statuses.insert(documentId, status);
    }
    return statuses;
}

// The id list and company id are taken by value because the coroutine outlives the call
// expression. The client is a reference and must stay alive until the task ends.
QCoro::Task<KsefStatusMap> fetchKsefStatuses(BackendClient& client, QString companyId, QStringList ids)
{
    if (!client.auth().hasSession())
        throw StateError(QStringLiteral("Zaloguj się ponownie."));
    const QStringList unique = withoutRepeats(ids);
    KsefStatusMap result;
    // With 250 distinct ids the starts are 0, 100 and 200, and the last batch holds the remaining
    // 50.
    for (qsizetype start = 0; start < unique.size(); start += ksefStatusBatchSize) {
        const QStringList batch = unique.mid(start, ksefStatusBatchSize);
        QCoro::Task<BackendReply> sending = client.send(batchRequest(companyId, batch));
        const BackendReply reply = co_await std::move(sending);
        if (reply.status != 200)
            throw StateError(QStringLiteral("Nie pobrano statusów KSeF."));
        const KsefStatusMap answered = readKsefStatusBatch(reply.body, reply.contentType, batch);
        for (auto it = answered.constBegin(); it != answered.constEnd(); ++it)
            result.insert(it.key(), it.value());
    }
    co_return result;
}

} // namespace tinctoria
