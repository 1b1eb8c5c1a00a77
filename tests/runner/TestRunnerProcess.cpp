/*
 * Starts the built program as a child process and checks how it ends: with exit code 1 when
 * something it needs at the start is missing, with 0 after its window is closed. Each test calls
 * runProgram, which fills a fresh temporary folder, runs the copy there and hands back a
 * RunResult. The folder goes when runProgram returns, so only the RunResult outlives the run.
 * Tests assert `finished` first, because the exit status and code say nothing about a run that
 * timed out.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs a copy of the real program from a folder of its own, with `appLibrary` (if any) as its data/app.so.
struct RunResult {
    // The defaults describe a failed run, so a result that was not filled in cannot pass for a
    // normal exit.
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray output;
};

// The checks in here are EXPECT, since ASSERT cannot be used in a function that returns a value: a
// failed step is recorded and the run goes on.
RunResult runProgram(const QString& appLibrary, bool closeAfterFirstFrame, const QString& withoutPlugin = {})
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    // A copy, not a link: the program finds data/ and its plug-in libraries beside its own resolved path.
    const QString program = folder.filePath(QStringLiteral("tinctoria_desk"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(TINCTORIA_DESK_EXECUTABLE), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    const QDir built = QFileInfo(QStringLiteral(TINCTORIA_DESK_EXECUTABLE)).absoluteDir();
    const QStringList plugins = built.entryList({QStringLiteral("libtinctoria_plugin_*.so")}, QDir::Files);
    // An incomplete set must fail here: a missing plug-in also ends the program with 1, so the
    // other exit-code-1 tests could pass for the wrong reason. Adding or removing a plug-in
    // changes this number.
    EXPECT_EQ(plugins.size(), 8);
    for (const QString& plugin : plugins) {
        if (plugin != withoutPlugin) {
            EXPECT_TRUE(QFile::copy(built.filePath(plugin), folder.filePath(plugin)));
        }
    }
    if (!appLibrary.isEmpty()) {
        // QFile::copy does not create folders, so data/ has to exist first.
        EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("data")));
        EXPECT_TRUE(QFile::copy(appLibrary, folder.filePath(QStringLiteral("data/app.so"))));
    }

    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the inherited one is the base for
    // the additions.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Set in both cases, so that a value inherited from the caller's environment cannot decide the
    // run.
    environment.insert(QStringLiteral("TINCTORIA_TEST_APP_CLOSE_AFTER_FIRST_FRAME"),
                       closeAfterFirstFrame ? QStringLiteral("1") : QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    // Error output joins standard output, so readAll below returns both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("--ignored-by-the-app"), QStringLiteral("Łódź")});
    RunResult result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.status = process.exitStatus();
    result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

TEST(TestRunnerProcess, exitsWithOneWithoutApplicationLibrary)
{
    const RunResult result = runProgram(QString(), false);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
}

TEST(TestRunnerProcess, exitsWithOneWhenTheLibraryHasNoEntry)
{
    const RunResult result = runProgram(QStringLiteral(TINCTORIA_TEST_APP_WITHOUT_ENTRY), false);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
}

TEST(TestRunnerProcess, exitsWithOneWhenAPluginLibraryIsMissing)
{
    // As a library linked to the program would, a missing plug-in stops the start; it is not found out later, at
    // the first print.
    const RunResult result =
        runProgram(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY), true, QStringLiteral("libtinctoria_plugin_printing.so"));
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    // Exit code 1 alone would also fit a missing data/app.so; the file name in the output tells
    // the two apart.
    EXPECT_TRUE(result.output.contains("libtinctoria_plugin_printing.so")) << result.output.toStdString();
}

TEST(TestRunnerProcess, exitsWithZeroAfterTheWindowIsClosed)
{
    const RunResult result = runProgram(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY), true);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace
