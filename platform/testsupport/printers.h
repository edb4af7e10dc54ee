/*
 * Defines GoogleTest PrintTo overloads so failed assertions show Qt strings, byte arrays, string
 * lists, date-times and variants as readable text instead of raw bytes.
 */
#pragma once

// Readable failure messages for Qt values in every test (force-included by taskarion_add_test).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "QByteArray(\"" << b.toStdString() << "\")"; }

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[';
    // The separator goes before every element but the first, so {"a", "b"} prints as ["a", "b"].
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << "QVariant(" << (v.isValid() ? v.typeName() : "invalid") << ", \"" << v.toString().toStdString() << "\")";
}
