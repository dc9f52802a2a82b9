/*
 * Lets gtest print quoted text and spaced hex, so bytes 1 and 255 show as QByteArray(01 ff).
 */
#pragma once

// Readable gtest output for Qt values.
#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "QByteArray(" << bytes.toHex(' ').toStdString() << ')';
}
