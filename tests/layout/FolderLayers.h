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

// The subsystem a folder belongs to: its top folder, with everything under that folder's ui/ counted apart
// ("orders/ui/card" → "orders/ui", "orders/labels" → "orders", "store" → "store").
QString subsystemOf(const QString& folder);

// The folder graph with each folder folded into its subsystem; includes within one subsystem drop out.
QMap<QString, QSet<QString>> subsystemGraph(const QMap<QString, QSet<QString>>& dependsOn);

// The includes into the top folder (`top` and `top`/ui: the code that assembles the application) from any other
// subsystem, as "subsystem -> top subsystem". The top folder sits above everything, so this stays empty.
QStringList includesOfTheTop(const QMap<QString, QSet<QString>>& subsystems, const QString& top);

} // namespace tinctoria::test
