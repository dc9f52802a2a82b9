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
#include <utility>
#include <vector>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLogFiles = 10;

struct LoggerState {
    QMutex logMutex;          // files: creation, clean-up, every open, write and close
    QString logFilePath;      // guarded by logMutex
    // The run's file, kept open between lines; -1 none. Guarded by logMutex.
    int file = -1;
    std::atomic<int> opens{0}; // of log files for lines, counted for the tests

    // Lines wait here while another thread writes: the writing thread takes them in its next write,
    // so lines of many threads cost one write, not one each.
    std::mutex pendingMutex;
    QByteArray pending;       // guarded by pendingMutex
    bool writing = false;     // a thread writes the pending lines; guarded by pendingMutex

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
    static LoggerState* state = [] {
        auto* made = new LoggerState;
        // Lines another thread still writes when the program ends are written before it goes.
        std::atexit([] { DebugLogger::Flush(); });
        return made;
    }();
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

void CloseLogFileLocked()
{
    LoggerState& state = State();
    if (state.file >= 0)
        ::close(state.file);
    state.file = -1;
}

// Opens the run's file for appending (it is made if missing); false when it cannot be opened.
bool OpenLogFileLocked()
{
    LoggerState& state = State();
    CloseLogFileLocked();
    state.file = ::open(QFile::encodeName(state.logFilePath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (state.file < 0)
        return false;
    struct stat info{};
    if (::fstat(state.file, &info) != 0 || !S_ISREG(info.st_mode)) {
        CloseLogFileLocked();
        return false;
    }
    state.opens.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The kept file is still the one its path names: not removed, renamed or replaced since.
bool LogFileStillInPlaceLocked()
{
    LoggerState& state = State();
    struct stat open{};
    if (state.file < 0 || ::fstat(state.file, &open) != 0 || open.st_nlink == 0)
        return false;
    return true;
}

void CreateLogFileLocked()
{
    LoggerState& state = State();
    CloseLogFileLocked();
    state.logFilePath = state.debugFolder + LogPathSeparator + LogFilePrefix
        + Now().toString(QString(LogFileTimeFormat)) + LogFileSuffix;
    QFile file(state.logFilePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.close();
    RemoveOldLogFilesLocked(state.debugFolder);
}

// Writes the lines to the run's file, kept open; a file that cannot be opened makes a new one
// and its lines are lost, as a single line's would be.
void WriteLinesLocked(const QByteArray& lines)
{
    LoggerState& state = State();
    if (state.logFilePath.isEmpty())
        CreateLogFileLocked();
    if (!LogFileStillInPlaceLocked() && !OpenLogFileLocked()) {
        CreateLogFileLocked(); // these lines are lost; the next go to the new file
        return;
    }
    const char* at = lines.constData();
    qsizetype left = lines.size();
    while (left > 0) {
        const ssize_t written = ::write(state.file, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            CloseLogFileLocked(); // the next lines open it again, or a new one
            return;
        }
        at += written;
        left -= written;
    }
}

// Writes the pending lines, unless another thread does: that one writes them too before it
// returns. Every line given before the call is in the file once some call has returned.
void WritePending()
{
    LoggerState& state = State();
    std::unique_lock pendingLock(state.pendingMutex);
    if (state.writing)
        return;
    state.writing = true;
    while (!state.pending.isEmpty()) {
        QByteArray lines;
        lines.swap(state.pending);
        pendingLock.unlock();
        {
            const QMutexLocker lock(&state.logMutex);
            WriteLinesLocked(lines);
        }
        pendingLock.lock();
    }
    state.writing = false;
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
    {
        const std::lock_guard lock(state.pendingMutex);
        state.pending += line;
    }
    WritePending();
}

void DebugLogger::Flush()
{
    const ReentryGuard guard;
    if (!guard.entered())
        return;
    LoggerState& state = State();
    // Waits for a thread that is writing, then writes what is left.
    for (;;) {
        {
            const std::lock_guard lock(state.pendingMutex);
            if (!state.writing && state.pending.isEmpty())
                return;
        }
        WritePending();
        std::this_thread::yield();
    }
}

int DebugLogger::FileOpenCount()
{
    return State().opens.load(std::memory_order_relaxed);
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

// Qt's warnings while the program starts, held until the start ends: a start that fails says
// first that the program could not start and why (the last warning, the platform plug-in's reason),
// and Qt's own words follow. A start that goes on writes them as they came.
struct HeldWarning {
    QByteArray category;  // empty for Qt's default category
    QByteArray message;
};
std::mutex heldMutex;
std::vector<HeldWarning> heldWarnings;  // guarded by heldMutex

QByteArray CategoryLine(const HeldWarning& warning)
{
    return warning.category.isEmpty() ? warning.message : warning.category + ": " + warning.message;
}

std::vector<HeldWarning> TakeHeldWarnings()
{
    const std::lock_guard lock(heldMutex);
    return std::exchange(heldWarnings, {});
}

// "Lumivo could not start: <reason>." and the held warnings and Qt's fatal message after it.
void ReportStartFailure(const QByteArray& fatalMessage)
{
    const std::vector<HeldWarning> held = TakeHeldWarnings();
    QByteArray reason;
    if (!held.empty()) {
        reason = held.back().message;
        if (!held.back().category.isEmpty())
            reason += " (" + held.back().category + ')';
    } else {
        // Qt's first sentence.
        reason = fatalMessage.left(fatalMessage.indexOf('.')).trimmed();
    }
    while (reason.endsWith('.'))
        reason.chop(1);
    WriteStandardErrorLine("Lumivo could not start: " + reason + '.');
    for (const HeldWarning& warning : held)
        WriteStandardErrorLine(CategoryLine(warning));
    WriteStandardErrorLine(fatalMessage);
}

} // namespace

void DebugLogger::QtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Log(message, LogCategory::Others);
    const bool starting = StartupReport::IsStarting();
    const char* category = context.category;
    const bool named = category != nullptr && std::strcmp(category, "default") != 0;
    const QByteArray categoryName = named ? QByteArray(category) : QByteArray();
    if (starting && type == QtWarningMsg) {
        const std::lock_guard lock(heldMutex);
        heldWarnings.push_back({categoryName, message.toLocal8Bit()});
        return;
    }
    if (type == QtFatalMsg && starting) {
        ReportStartFailure(message.toLocal8Bit());
        DebugLogger::Flush();
        std::_Exit(StartupReport::StartFailureExitCode);
    }
    if (type == QtCriticalMsg || type == QtFatalMsg)
        WriteStandardErrorLine(CategoryLine({categoryName, message.toLocal8Bit()}));
}

void StartupReport::SetStarting(bool starting)
{
    startingUp.store(starting, std::memory_order_release);
    if (!starting) {
        for (const HeldWarning& warning : TakeHeldWarnings())
            WriteStandardErrorLine(CategoryLine(warning));
    }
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
    Flush();
    LoggerState& state = State();
    const std::lock_guard decide(state.decideMutex);
    const QMutexLocker lock(&state.logMutex);
    CloseLogFileLocked();
    state.enabled.store(-1, std::memory_order_release);
    state.debugFolder.clear();
    state.logFilePath.clear();
}
