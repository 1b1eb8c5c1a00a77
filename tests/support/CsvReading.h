#pragma once
// Reads back the CSV files the application writes: the byte-order mark, then quoted cells separated by ";" and rows
// each ended by CR LF. Anything else in the text fails the calling test.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria::test {

// The rows of the file, each cell as written between its quotes (an apostrophe of the formula guard included,
// doubled quotes read as one).
inline QList<QStringList> readCsv(const QByteArray& bytes)
{
    QList<QStringList> rows;
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        ADD_FAILURE() << "no byte-order mark";
        return rows;
    }
    const QString text = QString::fromUtf8(bytes.mid(3));
    QStringList row;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'"') {
            ADD_FAILURE() << "unquoted cell at " << i;
            return rows;
        }
        QString cell;
        for (++i;; ++i) {
            if (i >= text.size()) {
                ADD_FAILURE() << "unterminated cell";
                return rows;
            }
            if (text.at(i) == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell.append(u'"');
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            cell.append(text.at(i));
        }
        row.append(cell);
        if (i < text.size() && text.at(i) == u';') {
            ++i;
        } else if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n') {
            rows.append(row);
            row.clear();
            i += 2;
        } else {
            ADD_FAILURE() << "no separator after a cell at " << i;
            return rows;
        }
    }
    if (!row.isEmpty())
        ADD_FAILURE() << "last row without CR LF";
    return rows;
}

} // namespace tinctoria::test
