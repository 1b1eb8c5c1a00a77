/*
 * Turns the #include lines of a source tree into a graph of folders and looks for dependencies
 * that break the layering. readFolderGraph() does the file reading and notes widget headers used
 * outside ui folders; the rest works on the graph alone. That graph can go straight to
 * findCycles(), or first through subsystemGraph(), which merges folders and so can reveal cycles
 * that no single folder shows. Results come out in a stable order, so that tests can compare whole
 * lists.
 */
#include "FolderLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace tinctoria::test {

namespace {

// "store/AppStore.cpp" → "store"; "tracking/ui/OrderCard.cpp" → "tracking/ui"; files at the top → "".
QString folderOf(const QString& relativePath)
{
    // Without a slash lastIndexOf() gives -1, which stands for a file at the top.
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

bool isUiFolder(const QString& folder)
{
    // The slashes keep the match to a whole path part: "orders/ui/card" counts, "stock/uikit" does
    // not.
    return folder == QLatin1String("ui") || folder.endsWith(QLatin1String("/ui"))
           || folder.contains(QLatin1String("/ui/"));
}

} // namespace

QSet<QString> widgetHeaderNames(const QString& widgetsIncludeDir)
{
    // The module's umbrella header is put in by hand; each file of the folder is then added both
    // bare and with the module prefix, as either spelling works in an include.
    QSet<QString> names{QStringLiteral("QtWidgets")};
    const QDir dir(widgetsIncludeDir);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        names.insert(entry);
        names.insert(QStringLiteral("QtWidgets/") + entry);
    }
    return names;
}

FolderGraph readFolderGraph(const QString& appDir, const QSet<QString>& widgetHeaders)
{
    // Capture 1 is the opening bracket or quote, which tells library headers from the
    // application's own; capture 2 is the header path.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    FolderGraph graph;
    const QDir root(appDir);
    QDirIterator files(appDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        const QString folder = folderOf(relative);
        if (folder.isEmpty() || folder.startsWith(QLatin1String("assets")))
            continue;
        // operator[] creates the entry, so a folder without any outgoing include is still a node
        // of the graph.
        graph.dependsOn[folder];
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = includeLine.match(line);
            if (!match.hasMatch())
                continue;
            const QString header = match.captured(2);
            if (match.captured(1) == QLatin1String("<")) {
                if (!isUiFolder(folder) && widgetHeaders.contains(header))
                    graph.widgetIncludesOutsideUi.append(relative + QStringLiteral(": ") + header);
                continue;
            }
            // Our own headers are included by their path under app/.
            const QString target = folderOf(header);
            // Includes within one folder are dropped, or each such folder would be a cycle of its
            // own. The file must exist under the root, so a quoted header from elsewhere adds no
            // node.
            if (!target.isEmpty() && target != folder && QFile::exists(root.filePath(header)))
                graph.dependsOn[folder].insert(target);
        }
    }
    return graph;
}

QStringList findCycles(const QMap<QString, QSet<QString>>& dependsOn)
{
    // Depth-first search; a folder met again while still on the path closes a cycle.
    QStringList cycles;
    QSet<QString> done;
    QStringList path;
    QSet<QString> onPath;
    QSet<QString> seenCycles;
    // A std::function, because the lambda has to call itself by name through the captured
    // reference.
    std::function<void(const QString&)> visit = [&](const QString& folder) {
        path.append(folder);
        onPath.insert(folder);
        QStringList targets = dependsOn.value(folder).values();
        // QSet has no fixed order; sorting makes the walk, and with it the reported cycles, the
        // same on each run.
        targets.sort();
        for (const QString& target : std::as_const(targets)) {
            if (onPath.contains(target)) {
                // Cuts off the way that led into the cycle: with the path d, a, b, c and the
                // target a, the cycle is a, b, c.
                QStringList cycle = path.mid(path.indexOf(target));
                // The same cycle entered at another folder is reported once.
                QStringList key = cycle;
                // Sorting gives a, b, c and b, c, a the same key, while the reported text keeps
                // the include order.
                key.sort();
                if (!seenCycles.contains(key.join(QLatin1Char(',')))) {
                    seenCycles.insert(key.join(QLatin1Char(',')));
                    cycle.append(target);
                    cycles.append(cycle.join(QStringLiteral(" -> ")));
                }
            } else if (!done.contains(target)) {
                visit(target);
            }
        }
        // The folder leaves the path but is marked done, so a later route to it neither reports a
        // cycle nor walks it again.
        onPath.remove(folder);
        path.removeLast();
        done.insert(folder);
    };
    for (auto it = dependsOn.cbegin(); it != dependsOn.cend(); ++it) {
        if (!done.contains(it.key()))
            visit(it.key());
    }
    return cycles;
}

QString subsystemOf(const QString& folder)
{
    // split() returns at least one part even for an empty string, so parts[0] is there.
    const QStringList parts = folder.split(QLatin1Char('/'));
    if (parts.size() > 1 && parts[1] == QLatin1String("ui"))
        return parts[0] + QStringLiteral("/ui");
    return parts[0];
}

QMap<QString, QSet<QString>> subsystemGraph(const QMap<QString, QSet<QString>>& dependsOn)
{
    QMap<QString, QSet<QString>> subsystems;
    for (auto it = dependsOn.cbegin(); it != dependsOn.cend(); ++it) {
        const QString from = subsystemOf(it.key());
        // Taking the reference creates the node, so a subsystem whose includes all stay inside it
        // is still listed.
        QSet<QString>& targets = subsystems[from];
        for (const QString& folder : it.value()) {
            const QString to = subsystemOf(folder);
            if (to != from)
                targets.insert(to);
        }
    }
    return subsystems;
}

QStringList includesOfTheTop(const QMap<QString, QSet<QString>>& subsystems, const QString& top)
{
    const QSet<QString> topParts{top, top + QStringLiteral("/ui")};
    QStringList found;
    for (auto it = subsystems.cbegin(); it != subsystems.cend(); ++it) {
        // The top folder and its ui part may include each other.
        if (topParts.contains(it.key()))
            continue;
        for (const QString& target : it.value()) {
            if (topParts.contains(target))
                found.append(it.key() + QStringLiteral(" -> ") + target);
        }
    }
    found.sort();
    return found;
}

} // namespace tinctoria::test
