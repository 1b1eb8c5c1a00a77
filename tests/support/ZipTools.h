#pragma once
// Common ZIP tools run over a written archive, so tests see it as other programs do.

#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tinctoria::test {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// The tool's exit code and standard output; a tool that is not installed fails the test and gives exit code -1.
inline ToolRun runZipTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is not installed (scripts/install-deps)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace tinctoria::test
