/*
 * Tests the folder checks twice over: first on small trees and hand-made graphs with known faults,
 * then on the application's real sources. The fixture tests write a few files into a temporary
 * folder, read them with readFolderGraph() and compare the exact findings, which shows that the
 * checks can fail at all. The tests on the real tree expect empty lists and also hold the
 * foundation folders to the table of allowed includes. Both source and Qt header folders come from
 * macros set by the build.
 */
#include "FolderLayers.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {

namespace {

// The foundation folders and what each may include from; the feature folders sit above the store.
const QMap<QString, QSet<QString>> foundationLayers = {
    {QStringLiteral("base"), {}},
    {QStringLiteral("backend"), {QStringLiteral("base")}},
    {QStringLiteral("records"), {QStringLiteral("base")}},
    // Backups are files of records: their document and checks read and write the records' own forms.
    {QStringLiteral("sync"), {QStringLiteral("base"), QStringLiteral("records")}},
    {QStringLiteral("store"),
     {QStringLiteral("base"), QStringLiteral("backend"), QStringLiteral("records"), QStringLiteral("sync")}},
};

// Creates the parent folders first, as QFile does not. The file is flushed and closed when the
// function returns, so a graph read afterwards sees the full text. ASSERT_TRUE needs a void
// function and leaves only this helper, not the calling test.
void writeSource(const QTemporaryDir& dir, const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(dir.filePath(path)).absolutePath());
    QFile file(dir.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Read from the installed Qt headers rather than a fixed list, so the names fit the Qt that the
// build uses.
QSet<QString> widgetHeaders() { return widgetHeaderNames(QStringLiteral(TINCTORIA_WIDGETS_HEADER_DIR)); }

} // namespace

TEST(TestFolderLayers, widgetHeaderNamesComeFromTheQtWidgetsModule)
{
    const QSet<QString> names = widgetHeaders();
    for (const char* header : {"QWidget", "QtWidgets/QWidget", "QDialog", "QtWidgets/QPushButton", "QtWidgets"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(header))) << header;
    // Headers of other Qt modules must stay out, even QImage, which belongs to QtGui; otherwise
    // code without widgets would be reported.
    for (const char* header : {"QObject", "QString", "QtCore/QTimer", "QImage"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(header))) << header;
}

// The checks themselves, on a small tree that breaks every rule once.
TEST(TestFolderLayers, findsCyclesAndWidgetHeadersInAFixtureTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeSource(dir, QStringLiteral("base/Json.h"), "#pragma once\n#include <QString>\n");
    writeSource(dir, QStringLiteral("store/AppStore.h"), "#include \"base/Json.h\"\n#include \"sync/Files.h\"\n");
    writeSource(dir, QStringLiteral("sync/Files.h"), "#include \"store/AppStore.h\"\n");
    writeSource(dir, QStringLiteral("tracking/ui/OrderCard.cpp"),
                "#include <QWidget>\n#include \"store/AppStore.h\"\n");
    writeSource(dir, QStringLiteral("tracking/Rules.cpp"), "#include <QtWidgets/QLabel>\n");

    // The walk starts from the folders in sorted order, so the cycle is entered at "store" and
    // reads "store -> sync -> store". Only Rules.cpp is reported for its widget header, since
    // OrderCard.cpp lies in a ui folder.
    const FolderGraph graph = readFolderGraph(dir.path(), widgetHeaders());
    EXPECT_EQ(graph.widgetIncludesOutsideUi, QStringList{QStringLiteral("tracking/Rules.cpp: QtWidgets/QLabel")});
    EXPECT_EQ(findCycles(graph.dependsOn), QStringList{QStringLiteral("store -> sync -> store")});
    EXPECT_EQ(graph.dependsOn.value(QStringLiteral("tracking/ui")), QSet<QString>{QStringLiteral("store")});
}

TEST(TestFolderLayers, aLongerCycleIsReportedOnce)
{
    // "d" leads into the cycle without being part of it. The walk from "a" has already finished
    // the cycle when "d" is reached, so "d" adds no second report.
    const QMap<QString, QSet<QString>> graph = {
        {QStringLiteral("a"), {QStringLiteral("b")}},
        {QStringLiteral("b"), {QStringLiteral("c")}},
        {QStringLiteral("c"), {QStringLiteral("a")}},
        {QStringLiteral("d"), {QStringLiteral("a")}},
    };
    EXPECT_EQ(findCycles(graph), QStringList{QStringLiteral("a -> b -> c -> a")});
}

TEST(TestFolderLayers, subsystemOfFoldsSubfoldersAndKeepsUiApart)
{
    // Only a second part that is exactly "ui" is kept apart, and what lies below it is folded in,
    // so "orders/ui/list/rows" gives "orders/ui" while "stock/uikit" gives "stock".
    const std::pair<const char*, const char*> cases[] = {
        {"store", "store"},
        {"orders/labels", "orders"},
        {"orders/ui", "orders/ui"},
        {"orders/ui/card", "orders/ui"},
        {"orders/ui/list/rows", "orders/ui"},
        {"root/ui", "root/ui"},
        {"stock/uikit", "stock"},
    };
    for (const auto& [folder, subsystem] : cases)
        EXPECT_EQ(subsystemOf(QString::fromLatin1(folder)), QString::fromLatin1(subsystem)) << folder;
}

// Each folder pair alone is acyclic; only the subsystems close a knot.
TEST(TestFolderLayers, findsACycleBetweenSubsystemFoldersInAFixtureTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The card folder includes from stock/ui, which includes from the list folder, which leads on
    // to orders and ends there. Once card and list are both folded into orders/ui, the first two
    // includes point at each other.
    writeSource(dir, QStringLiteral("orders/ui/card/OrderCard.cpp"), "#include \"stock/ui/PaintPicker.h\"\n");
    writeSource(dir, QStringLiteral("stock/ui/PaintPicker.h"), "#include \"orders/ui/list/OrderRow.h\"\n");
    writeSource(dir, QStringLiteral("orders/ui/list/OrderRow.h"), "#include \"orders/Order.h\"\n");
    writeSource(dir, QStringLiteral("orders/Order.h"), "#pragma once\n");
    // This gives stock -> stock/ui, which is no cycle until something in stock/ui includes from
    // stock.
    writeSource(dir, QStringLiteral("stock/Paints.h"), "#include \"stock/ui/PaintPicker.h\"\n");

    const FolderGraph graph = readFolderGraph(dir.path(), widgetHeaders());
    EXPECT_EQ(findCycles(graph.dependsOn), QStringList()) << "no cycle between single folders";
    EXPECT_EQ(findCycles(subsystemGraph(graph.dependsOn)),
              (QStringList{QStringLiteral("orders/ui -> stock/ui -> orders/ui")}));

    // A subsystem's rules that include its own screens are a cycle too: its ui/ part counts apart.
    writeSource(dir, QStringLiteral("stock/ui/PaintTile.cpp"), "#include \"stock/Paints.h\"\n");
    // The graph is a snapshot, so the tree has to be read again after a file is added.
    const FolderGraph withRules = readFolderGraph(dir.path(), widgetHeaders());
    EXPECT_EQ(findCycles(subsystemGraph(withRules.dependsOn)),
              (QStringList{QStringLiteral("orders/ui -> stock/ui -> orders/ui"),
                           QStringLiteral("stock/ui -> stock -> stock/ui")}));
}

TEST(TestFolderLayers, nothingIncludesTheTopFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The top folder may include from anything, its own two parts among them, so this first tree
    // must give no finding.
    writeSource(dir, QStringLiteral("root/ui/MainShell.cpp"),
                "#include \"root/AppAssembly.h\"\n#include \"orders/ui/OrderList.h\"\n");
    writeSource(dir, QStringLiteral("root/AppAssembly.h"), "#include \"store/AppStore.h\"\n");
    writeSource(dir, QStringLiteral("store/AppStore.h"), "#pragma once\n");
    writeSource(dir, QStringLiteral("orders/ui/OrderList.h"), "#include \"store/AppStore.h\"\n");
    const FolderGraph clean = readFolderGraph(dir.path(), widgetHeaders());
    EXPECT_EQ(includesOfTheTop(subsystemGraph(clean.dependsOn), QStringLiteral("root")), QStringList());

    // The included header has to exist in the tree, or readFolderGraph() ignores the include; that
    // is why MainShell.h is written as well.
    writeSource(dir, QStringLiteral("orders/ui/OrderList.cpp"), "#include \"root/ui/MainShell.h\"\n");
    writeSource(dir, QStringLiteral("root/ui/MainShell.h"), "#pragma once\n");
    writeSource(dir, QStringLiteral("store/Refresh.cpp"), "#include \"root/AppAssembly.h\"\n");
    const FolderGraph knotted = readFolderGraph(dir.path(), widgetHeaders());
    // Findings are sorted as text, so "orders/ui" comes before "store", whatever the order in
    // which files were read.
    EXPECT_EQ(includesOfTheTop(subsystemGraph(knotted.dependsOn), QStringLiteral("root")),
              (QStringList{QStringLiteral("orders/ui -> root/ui"), QStringLiteral("store -> root")}));
}

TEST(TestFolderLayers, appFoldersHaveNoIncludeCycles)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    // A wrong source path would give an empty graph, which has no cycles either; requiring a known
    // folder keeps the test from passing on nothing.
    ASSERT_TRUE(graph.dependsOn.contains(QStringLiteral("store")));
    EXPECT_EQ(findCycles(graph.dependsOn), QStringList());
}

TEST(TestFolderLayers, appSubsystemsHaveNoIncludeCyclesAndTheTopFolderIsAboveAll)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    const QMap<QString, QSet<QString>> subsystems = subsystemGraph(graph.dependsOn);
    // Makes sure the top folder was really read under this name before the empty results below are
    // taken as proof.
    ASSERT_TRUE(subsystems.contains(QStringLiteral("root/ui")));
    EXPECT_EQ(findCycles(subsystems), QStringList());
    EXPECT_EQ(includesOfTheTop(subsystems, QStringLiteral("root")), QStringList());
}

TEST(TestFolderLayers, noWidgetHeaderOutsideAUiFolder)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    EXPECT_EQ(graph.widgetIncludesOutsideUi, QStringList());
}

TEST(TestFolderLayers, foundationFoldersIncludeOnlyTheFoldersBelowThem)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    // Only the folders in the table are checked, and by their exact names. An empty set, as for
    // "base", means that any include from another folder fails. Includes within the same folder
    // are not in the graph and need no entry.
    for (auto layer = foundationLayers.cbegin(); layer != foundationLayers.cend(); ++layer) {
        const QSet<QString> used = graph.dependsOn.value(layer.key());
        for (const QString& target : used)
            EXPECT_TRUE(layer.value().contains(target))
                << layer.key().toStdString() << " includes from " << target.toStdString();
    }
}

} // namespace tinctoria::test
