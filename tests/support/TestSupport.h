/*
 * Each overload streams a readable form of its value, with strings in quotes so that empty text
 * and outer spaces show in a failure message.
 */
#pragma once
// Include from test files: gtest printers for Qt types so a failing comparison shows both values.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// gtest finds PrintTo by argument-dependent lookup, so the overloads must sit in the namespace of
// the Qt types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < value.size(); ++i)
        *os << (i ? ", " : "") << '"' << value[i].toStdString() << '"';
    *os << ']';
}
inline void PrintTo(const QDate& value, std::ostream* os) { *os << value.toString(Qt::ISODate).toStdString(); }
// Milliseconds are kept, so times within the same second print differently.
inline void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
QT_END_NAMESPACE

#include "support/RunTask.h"
#include "support/SignalWaiter.h"
