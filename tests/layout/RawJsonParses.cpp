/*
 * Scans source files line by line for direct calls to a JSON parser and reports where each one
 * stands. Every line first loses its comments, by a flag that carries an open block comment over
 * to the following lines and by a cut at "//", and only then meets the pattern. The report quotes
 * the line as written.
 */
#include "RawJsonParses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace tinctoria::test {

namespace {

// The library's readers of text or binary forms (called on the type or its alias), a "..."_json literal, and Qt's
// document reader.
const QRegularExpression rawParse(
    QStringLiteral(R"(\b(?:Json|ordered_json|json_t|nlohmann::json|basic_json\s*<[^>]*>)\s*::\s*)"
                   R"((?:parse|accept|sax_parse|from_cbor|from_msgpack|from_ubjson|from_bjdata|from_bson)\s*\()"
                   R"(|"\s*_json\b|\bQJsonDocument\s*::\s*fromJson\b)"));

// The line without a trailing // comment (a "//" inside a text is rare enough in these lines to ignore).
QString codeOf(const QString& line)
{
    // "x = 1; // Json::parse(y)" is cut to "x = 1; ", so a call named in a comment does not match.
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

} // namespace

QStringList findRawJsonParses(const QString& root, const QStringList& folders, const QStringList& layerFiles)
{
    QStringList found;
    const QDir rootDir(root);
    for (const QString& folder : folders) {
        QDirIterator files(rootDir.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = rootDir.relativeFilePath(files.next());
            // The comparison is with the whole path relative to the root, so layerFiles must use
            // that form, with forward slashes.
            if (layerFiles.contains(relative))
                continue;
            QFile file(rootDir.filePath(relative));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            bool inBlockComment = false;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QString code = lines[i];
                // Inside a block comment lines are skipped up to the closing mark; code after that
                // mark on the same line is still checked.
                if (inBlockComment) {
                    const qsizetype end = code.indexOf(QLatin1String("*/"));
                    if (end < 0)
                        continue;
                    code = code.mid(end + 2);
                    inBlockComment = false;
                }
                const qsizetype start = code.indexOf(QLatin1String("/*"));
                // Only a comment left open at the end of the line sets the flag; the code before
                // it is still checked.
                if (start >= 0 && code.indexOf(QLatin1String("*/"), start) < 0) {
                    code = code.left(start);
                    inBlockComment = true;
                }
                // Line numbers count from 1 as in an editor, hence i + 1.
                if (rawParse.match(codeOf(code)).hasMatch())
                    found.append(QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed()));
            }
        }
    }
    return found;
}

} // namespace tinctoria::test
