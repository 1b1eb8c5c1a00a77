#pragma once
// Finds JSON text parsed outside the application's JSON layer, which alone applies the depth limit and turns every
// parse failure into one FormatError.

#include <QString>
#include <QStringList>

namespace tinctoria::test {

// Every line under `folders` (relative to `root`; .h and .cpp files) that parses JSON text with the library's or
// Qt's own parser, as "folder/File.cpp:12: the line", except in the files named by `layerFiles`. Comments are not
// code and are skipped.
QStringList findRawJsonParses(const QString& root, const QStringList& folders, const QStringList& layerFiles);

} // namespace tinctoria::test
