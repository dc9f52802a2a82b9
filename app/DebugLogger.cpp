#include "app/DebugLogger.h"

#include "app/Constants.h"
#include "app/StartupReport.h"
#include "common/CommonUtilPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

constexpr int MaxLogFiles = 10;

struct LoggerState {
    QMutex logMutex;          // files: creation, clean-up, every open, write and close
    QString logFilePath;      // guarded by logMutex

    std::mutex decideMutex;   // the first decision whether logging is on
    std::atomic<int> enabled{-1};  // -1 not decided yet, 0 off, 1 on
    QString debugFolder;      // written before `enabled` is published

    DebugLogger::Clock clock;
    DebugLogger::FileTimeSource fileTime;
    QString perUserFolder;
};

// Never destroyed: objects destroyed after main may still log.
LoggerState& State()
{
    static LoggerState* state = new LoggerState;
    return *state;
}

// A Qt message raised while this thread is inside the logger (the message handler calls back
// into it) must not wait for a lock the thread already holds.
thread_local bool insideLogger = false;

class ReentryGuard {
public:
    ReentryGuard() : entered_(!insideLogger) { insideLogger = true; }
    ~ReentryGuard()
    {
        if (entered_)
            insideLogger = false;
    }
    bool entered() const { return entered_; }

private:
    bool entered_;
};

QDateTime Now()
{
    const auto& clock = State().clock;
    return clock ? clock() : QDateTime::currentDateTime();
}

QDateTime FileCreationTime(const QFileInfo& info)
{
    const auto& source = State().fileTime;
    if (source)
        return source(info);
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + LogPathSeparator + name;
}

void RemoveOldLogFilesLocked(const QString& folder)
{
    struct Entry {
        QString path;
        QDateTime created;
    };
    std::vector<Entry> entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList({QString(LogFilePattern)}, QDir::Files, QDir::Unsorted);
    entries.reserve(infos.size());
    for (const QFileInfo& info : infos)
        entries.push_back({info.filePath(), FileCreationTime(info)});

    while (entries.size() > MaxLogFiles) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (!QFileInfo::exists(entries[pick].path) || entries[i].created < entries[pick].created)
                pick = i;
        }
        QFile::remove(entries[pick].path);  // a failed delete still counts as removed
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

void CreateLogFileLocked()
{
    LoggerState& state = State();
    state.logFilePath = state.debugFolder + LogPathSeparator + LogFilePrefix
        + Now().toString(QString(LogFileTimeFormat)) + LogFileSuffix;
    QFile file(state.logFilePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.close();
    RemoveOldLogFilesLocked(state.debugFolder);
}

void WriteToStderr(const QString& text)
{
    std::fputs(text.trimmed().toLocal8Bit().append('\n').constData(), stderr);
}

} // namespace

DebugLogger::DebugLogger()
{
    const ReentryGuard guard;
    if (!guard.entered() || !IsDebugEnabled())
        return;
    LoggerState& state = State();
    const QMutexLocker lock(&state.logMutex);
    if (state.logFilePath.isEmpty())
        CreateLogFileLocked();
}

void DebugLogger::Log(const QString& text, int category)
{
    if (!IsLogCategoryEnabled(category))
        return;
    const ReentryGuard guard;
    if (!guard.entered()) {
        WriteToStderr(text);
        return;
    }
    if (!IsDebugEnabled())
        return;

    const QByteArray line = FormatLine(text, category).toUtf8().append('\n');

    LoggerState& state = State();
    const QMutexLocker lock(&state.logMutex);
    if (state.logFilePath.isEmpty())
        CreateLogFileLocked();
    QFile file(state.logFilePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        file.write(line);
        file.flush();
        file.close();
    } else {
        CreateLogFileLocked();  // this line is lost; the next goes to the new file
    }
}

void DebugLogger::Log(const char* text, int category)
{
    if (!IsLogCategoryEnabled(category))
        return;
    Log(QString::fromUtf8(text), category);
}

namespace {

std::atomic<bool> startingUp{false};

void WriteStandardErrorLine(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    // One write, so lines of several threads do not mix; a failed write has nowhere to go.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.constData(), static_cast<size_t>(text.size()));
}

} // namespace

void DebugLogger::QtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Log(message, LogCategory::Others);
    const bool starting = StartupReport::IsStarting();
    if (type == QtCriticalMsg || type == QtFatalMsg || (starting && type == QtWarningMsg)) {
        const char* category = context.category;
        const bool named = category != nullptr && std::strcmp(category, "default") != 0;
        WriteStandardErrorLine((named ? QByteArray(category) + ": " : QByteArray()) + message.toLocal8Bit());
    }
    if (type == QtFatalMsg && starting) {
        WriteStandardErrorLine("Lumivo could not start.");
        std::_Exit(StartupReport::StartFailureExitCode);
    }
}

void StartupReport::SetStarting(bool starting)
{
    startingUp.store(starting, std::memory_order_release);
}

bool StartupReport::IsStarting()
{
    return startingUp.load(std::memory_order_acquire);
}

void StartupReport::ToStandardError(const QString& text)
{
    DebugLogger::Log(text, LogCategory::ErrorLog);
    WriteStandardErrorLine("Lumivo: " + text.toLocal8Bit());
}

bool DebugLogger::IsDebugEnabled()
{
    LoggerState& state = State();
    const int known = state.enabled.load(std::memory_order_acquire);
    if (known >= 0)
        return known == 1;

    const std::lock_guard lock(state.decideMutex);
    if (const int decided = state.enabled.load(std::memory_order_relaxed); decided >= 0)
        return decided == 1;

    const QString folder =
        state.perUserFolder.isEmpty() ? CommonUtil::GetAppDataPath() : state.perUserFolder;
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Take the folder's real name, so that lines are not lost when it is spelt "Debug".
    QString found;
    for (const QString& name : names) {
        if (name == DebugFolderName) {
            found = name;
            break;
        }
        if (found.isEmpty() && name.compare(DebugFolderName, Qt::CaseInsensitive) == 0)
            found = name;
    }
    state.debugFolder = found.isEmpty() ? QString() : JoinPath(folder, found);
    state.enabled.store(found.isEmpty() ? 0 : 1, std::memory_order_release);
    return !found.isEmpty();
}

bool DebugLogger::WillWrite(int category)
{
    return IsLogCategoryEnabled(category) && IsDebugEnabled();
}

void DebugLogger::CreateLogFile()
{
    const ReentryGuard guard;
    if (!guard.entered() || !IsDebugEnabled())
        return;
    const QMutexLocker lock(&State().logMutex);
    CreateLogFileLocked();
}

void DebugLogger::RemoveOldLogFiles()
{
    const ReentryGuard guard;
    if (!guard.entered() || !IsDebugEnabled())
        return;
    LoggerState& state = State();
    const QMutexLocker lock(&state.logMutex);
    RemoveOldLogFilesLocked(state.debugFolder);
}

QString DebugLogger::FormatLine(const QString& text, int category)
{
    return FormatLine(text, category, CurrentThreadId(), Now());
}

QString DebugLogger::FormatLine(const QString& text, int category, qint64 threadId,
                                const QDateTime& time)
{
    static const QString timeFormat = LogLineTimeFormat;
    return QLatin1StringView("0x") + QString::number(threadId).rightJustified(16, u'0') + u'\t'
        + time.toString(timeFormat) + u'\t' + LogCategoryName(category)
        + QLatin1StringView(": ") + text.trimmed();
}

QString DebugLogger::CurrentLogFilePath()
{
    LoggerState& state = State();
    const QMutexLocker lock(&state.logMutex);
    return state.logFilePath;
}

QString DebugLogger::CurrentDebugFolder()
{
    if (!IsDebugEnabled())
        return {};
    LoggerState& state = State();
    const std::lock_guard lock(state.decideMutex);
    return state.debugFolder;
}

qint64 DebugLogger::CurrentThreadId()
{
    thread_local const qint64 id = static_cast<qint64>(::gettid());
    return id;
}

void DebugLogger::SetClock(Clock clock)
{
    State().clock = std::move(clock);
}

void DebugLogger::SetFileTimeSource(FileTimeSource source)
{
    State().fileTime = std::move(source);
}

void DebugLogger::SetPerUserFolder(const QString& folder)
{
    LoggerState& state = State();
    const std::lock_guard lock(state.decideMutex);
    state.perUserFolder = folder;
}

void DebugLogger::ResetState()
{
    LoggerState& state = State();
    const std::lock_guard decide(state.decideMutex);
    const QMutexLocker lock(&state.logMutex);
    state.enabled.store(-1, std::memory_order_release);
    state.debugFolder.clear();
    state.logFilePath.clear();
}
