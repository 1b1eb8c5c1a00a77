#include "FolderLayers.h"

#include "FixtureTree.h"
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

QSet<QString> widgetHeaders() { return widgetHeaderNames(QStringLiteral(TINCTORIA_WIDGETS_HEADER_DIR)); }

} // namespace

TEST(TestFolderLayers, widgetHeaderNamesComeFromTheQtWidgetsModule)
{
    const QSet<QString> names = widgetHeaders();
    for (const char* header : {"QWidget", "QtWidgets/QWidget", "QDialog", "QtWidgets/QPushButton", "QtWidgets"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(header))) << header;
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

    const FolderGraph graph = readFolderGraph(dir.path(), widgetHeaders());
    EXPECT_EQ(graph.widgetIncludesOutsideUi, QStringList{QStringLiteral("tracking/Rules.cpp: QtWidgets/QLabel")});
    EXPECT_EQ(findCycles(graph.dependsOn), QStringList{QStringLiteral("store -> sync -> store")});
    EXPECT_EQ(graph.dependsOn.value(QStringLiteral("tracking/ui")), QSet<QString>{QStringLiteral("store")});
}

TEST(TestFolderLayers, aLongerCycleIsReportedOnce)
{
    const QMap<QString, QSet<QString>> graph = {
        {QStringLiteral("a"), {QStringLiteral("b")}},
        {QStringLiteral("b"), {QStringLiteral("c")}},
        {QStringLiteral("c"), {QStringLiteral("a")}},
        {QStringLiteral("d"), {QStringLiteral("a")}},
    };
    EXPECT_EQ(findCycles(graph), QStringList{QStringLiteral("a -> b -> c -> a")});
}

TEST(TestFolderLayers, appFoldersHaveNoIncludeCycles)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    ASSERT_TRUE(graph.dependsOn.contains(QStringLiteral("store")));
    EXPECT_EQ(findCycles(graph.dependsOn), QStringList());
}

TEST(TestFolderLayers, noWidgetHeaderOutsideAUiFolder)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    EXPECT_EQ(graph.widgetIncludesOutsideUi, QStringList());
}

TEST(TestFolderLayers, foundationFoldersIncludeOnlyTheFoldersBelowThem)
{
    const FolderGraph graph = readFolderGraph(QStringLiteral(TINCTORIA_APP_SOURCE_DIR), widgetHeaders());
    for (auto layer = foundationLayers.cbegin(); layer != foundationLayers.cend(); ++layer) {
        const QSet<QString> used = graph.dependsOn.value(layer.key());
        for (const QString& target : used)
            EXPECT_TRUE(layer.value().contains(target))
                << layer.key().toStdString() << " includes from " << target.toStdString();
    }
}

} // namespace tinctoria::test
