#pragma once

#include "app/LogCategory.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QFileInfo;

namespace App {
struct DeviceInfo;
}

// The program's logging policy. Classes that log derive from it as an empty base; all functions
// are static and all state is program-wide.
//
// The log is on when the per-user folder holds a sub-folder named "debug" (any letter case),
// decided once per run. Each run then writes one file "debug_yyyyMMddHHmmss.log" there; only the
// ten newest such files remain.
class DebugLogger {
public:
    // Makes sure the run's log file exists when logging is on.
    DebugLogger();

    static void Log(const QString& text, int category);
    static void Log(const char* text, int category);

    // "<operation>: <the device's last command exchanges>" in category DeviceCommandLog; asks the
    // plug-in for its command log only when the line will be written.
    static void LogRetCode(QString operation, std::shared_ptr<App::DeviceInfo> device);

    // Writes the text that build() returns, building it only when the line will be written.
    template <typename TextBuilder>
    static void LogDeferred(int category, TextBuilder&& build)
    {
        if (WillWrite(category))
            Log(build(), category);
    }

    // Qt's message handler: every message goes to category Others.
    static void QtMessageHandler(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message);

    static bool IsDebugEnabled();
    // Whether a line of the category would be written now (cheap).
    static bool WillWrite(int category);

    // The run's file stays open between lines, and lines of threads that log while another writes
    // are written with that thread's. Returns once every line logged before the call is written
    // (a line being written by another thread included).
    static void Flush();
    // Opens of log files for lines since the start (tests).
    static int FileOpenCount();

    static void CreateLogFile();
    static void RemoveOldLogFiles();

    // The line of the log file format for the calling thread and the current time.
    static QString FormatLine(const QString& text, int category);
    static QString FormatLine(const QString& text, int category, qint64 threadId,
                              const QDateTime& time);

    // The file lines go to; empty until the first file of the run has been made.
    static QString CurrentLogFilePath();
    // The folder log files are made in; empty while logging is off.
    static QString CurrentDebugFolder();

    // The operating-system id of the calling thread.
    static qint64 CurrentThreadId();

    // Test seams. Set them while no other thread logs.
    using Clock = std::function<QDateTime()>;
    using FileTimeSource = std::function<QDateTime(const QFileInfo&)>;
    // Time of lines and file names; null restores the local clock.
    static void SetClock(Clock clock);
    // Creation time of a log file for the clean-up; null restores birth time (else modification
    // time) from the file system.
    static void SetFileTimeSource(FileTimeSource source);
    // Folder searched for "debug" in place of the per-user folder; empty restores it.
    static void SetPerUserFolder(const QString& folder);
    // Forgets whether logging is on and the current file, so the next call decides again.
    static void ResetState();
};
