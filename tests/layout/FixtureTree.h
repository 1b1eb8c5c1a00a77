#pragma once
// Small source trees written for the layout checks to test themselves on.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace tinctoria::test {

inline void writeSource(const QTemporaryDir& dir, const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(dir.filePath(path)).absolutePath());
    QFile file(dir.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace tinctoria::test
