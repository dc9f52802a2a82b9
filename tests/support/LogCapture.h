#pragma once

// Points the debug log at a folder of its own with logging on, and reads back what was written.
#include "app/DebugLogger.h"
#include "app/LogCategory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class LogCapture {
public:
    struct Line {
        QString category;
        QString text;
    };

    LogCapture()
    {
        QDir(home.path()).mkpath(QStringLiteral("debug"));
        DebugLogger::SetPerUserFolder(home.path() + u'/');
        DebugLogger::ResetState();
    }
    ~LogCapture()
    {
        DebugLogger::SetPerUserFolder({});
        DebugLogger::ResetState();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const
    {
        std::vector<Line> lines;
        const QString path = DebugLogger::CurrentLogFilePath();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return lines;
        static const QRegularExpression pattern(
            QStringLiteral(R"(^0x\d{16,}\t[^\t]*\t([A-Za-z]*): (.*)$)"));
        for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const auto match = pattern.match(raw);
            if (match.hasMatch())
                lines.push_back({match.captured(1), match.captured(2)});
            else if (!lines.empty() && !raw.isEmpty())
                lines.back().text += u'\n' + raw;  // a text that runs over several lines
        }
        return lines;
    }

    // "Category: text" of every line, in order.
    QStringList Texts() const
    {
        QStringList texts;
        for (const Line& line : Lines())
            texts << line.category + QStringLiteral(": ") + line.text;
        return texts;
    }

    // Forgets what was written so far.
    void Clear()
    {
        const QString path = DebugLogger::CurrentLogFilePath();
        if (!path.isEmpty())
            QFile(path).resize(0);
    }

private:
    QTemporaryDir home;
};
