#pragma once
// Reads the #include lines of the application's sources and checks how its folders depend on each other.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tinctoria::test {

// The folders of app/ as nodes ("store", "tracking", "tracking/ui" …) with the folders each one includes from.
struct FolderGraph {
    QMap<QString, QSet<QString>> dependsOn;
    // "file: header" for every widget header included outside a ui/ folder.
    QStringList widgetIncludesOutsideUi;
};

// `widgetHeaders` holds the names a widget header may be included by: "QWidget", "QtWidgets/QWidget", "QtWidgets".
FolderGraph readFolderGraph(const QString& appDir, const QSet<QString>& widgetHeaders);

// The header names of the QtWidgets module, from its include folder.
QSet<QString> widgetHeaderNames(const QString& widgetsIncludeDir);

// Each cycle once, as its folders in include order with the first repeated at the end ("a -> b -> a").
QStringList findCycles(const QMap<QString, QSet<QString>>& dependsOn);

} // namespace tinctoria::test
