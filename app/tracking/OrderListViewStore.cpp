/*
 * Reads and writes the view files, one for each scope, through a single task chain. load() and
 * save() work out the path first and queue a job; the job hands the file work to a worker thread
 * and waits for it, so the next job in the chain starts after it. Each file carries its scope
 * inside, which save() writes and load() compares before using the rest.
 */
#include "tracking/OrderListViewStore.h"

#include "sync/ApplicationSupportFolder.h"
#include "sync/AtomicJsonFile.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QDir>
#include <QFuture>

#include <utility>

namespace tinctoria {

namespace {

QCoro::Task<OrderListView> readView(QString path, QString scope)
{
    // Path and scope are captured by value, since the lambda runs on another thread.
    QFuture<OrderListView> read = runOnWorker([path, scope] {
        std::optional<Json> content = readJsonObjectFile(path);
        if (!content)
            content = readJsonObjectFile(previousSiblingPath(path));
        if (!content)
            return OrderListView();
        // A file named for this scope that says it holds another one (a hand-copied file, a name clash) is not
        // trusted with this user's view.
        const auto it = content->find("scope");
        if (it == content->end() || !it->is_string() || json::qstr(it->get<std::string>()) != scope)
            return OrderListView();
        return OrderListView::fromJson(*content);
    });
    co_return co_await read;
}

QCoro::Task<void> writeView(QString path, QByteArray content)
{
    QFuture<void> written = runOnWorker([path, content] { writeJsonFileAtomicallyNow(path, content); });
    co_await written;
}

} // namespace

OrderListViewStore::OrderListViewStore(FolderSource supportFolder)
    : m_supportFolder(std::move(supportFolder))
{
}

OrderListViewStore::OrderListViewStore()
    : OrderListViewStore(&applicationSupportFolder)
{
}

QString OrderListViewStore::fileNameForScope(const QString& scope)
{
    // Ids may hold characters that a file name cannot, and the scope itself holds "|". This
    // alphabet has no "/" either, so the name stays inside the folder: "a|b" becomes "YXxi.json".
    const QByteArray encoded = scope.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(encoded) + QStringLiteral(".json");
}

QString OrderListViewStore::fileForScope(const QString& scope) const
{
    return QDir(m_supportFolder()).filePath(QStringLiteral("order-list-views")) + QLatin1Char('/')
           + fileNameForScope(scope);
}

QByteArray OrderListViewStore::fileContent(const QString& scope, const OrderListView& view)
{
    Json content = Json::object();
    content["scope"] = json::value(scope);
    const Json body = view.toJson();
    // The view's keys are placed beside "scope" at the top level, where OrderListView::fromJson()
    // looks for them.
    for (const auto& [key, value] : body.items())
        content[key] = value;
    return json::dump(content);
}

QCoro::Task<OrderListView> OrderListViewStore::load(QString scope)
{
    const QString path = fileForScope(scope);
    QCoro::Task<OrderListView> turn = m_files.run([path, scope] { return readView(path, scope); });
    co_return co_await std::move(turn);
}

QCoro::Task<void> OrderListViewStore::save(QString scope, OrderListView view)
{
    const QString path = fileForScope(scope);
    // Serialised before the job is queued, so the worker gets finished bytes and does not touch
    // the view.
    const QByteArray content = fileContent(scope, view);
    QCoro::Task<void> turn = m_files.run([path, content] { return writeView(path, content); });
    co_await std::move(turn);
}

} // namespace tinctoria
