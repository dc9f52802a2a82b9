#pragma once

// The texts of the debug log file in use, one per line: "Category: text".
#include "app/DebugLogger.h"

#include <QFile>
#include <QStringList>

inline QStringList CurrentLogTexts()
{
    QFile file(DebugLogger::CurrentLogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        texts << line.section(u'\t', 2);
    return texts;
}
