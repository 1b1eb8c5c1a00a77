#pragma once

#include "sync/TaskChain.h"
#include "tracking/OrderListView.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace tinctoria {

// The files in which order list pages keep their views on this device: one file per scope (workshop, user and
// page) in the folder "order-list-views" of the application-support folder. Views are device-local: they are never
// sent to the backend nor put into backups.
//
// One store serves the whole process, so that every page's writes go through one chain: two saves never write the
// same file at once, and a load never reads a file while a write started before it is still running. The file work
// itself runs on a worker thread, since a page saves its view at every keystroke of its search field and a flush
// to disk can take longer than a frame.
class OrderListViewStore {
public:
    // Gives the application-support folder; may throw when it cannot be determined.
    using FolderSource = std::function<QString()>;

    explicit OrderListViewStore(FolderSource supportFolder);
    OrderListViewStore(); // the application's own support folder
    OrderListViewStore(const OrderListViewStore&) = delete;
    OrderListViewStore& operator=(const OrderListViewStore&) = delete;

    // The scope's UTF-8 bytes in URL-safe Base64 without "=", then ".json".
    static QString fileNameForScope(const QString& scope);
    // Throws when the support folder cannot be determined.
    QString fileForScope(const QString& scope) const;
    // {scope, sort, filter, saved} without indentation.
    static QByteArray fileContent(const QString& scope, const OrderListView& view);

    // The scope's view, or the default view when there is no readable file (the ".previous" sibling is tried too)
    // or the file belongs to another scope. Fails only when the folder cannot be determined.
    QCoro::Task<OrderListView> load(QString scope);
    // Writes the view atomically after every write asked for before it; fails with that write's own failure.
    QCoro::Task<void> save(QString scope, OrderListView view);

private:
    FolderSource m_supportFolder;
    TaskChain m_files;
};

} // namespace tinctoria
