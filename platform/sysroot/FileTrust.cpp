#include "platform/sysroot/FileTrust.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

bool IsTrusted(const struct stat& st)
{
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string UntrustedReason(const struct stat& st)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "owned by uid " + std::to_string(st.st_uid);
    if ((st.st_mode & S_IWOTH) != 0)
        return "writable by others";
    if ((st.st_mode & S_IWGRP) != 0)
        return "writable by its group";
    return {};
}

std::string UntrustedFolderReason(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "no such folder";
    if (S_ISLNK(st.st_mode))
        return "a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return "not a folder";
    return UntrustedReason(st);
}

int OpenLockFile(const std::string& path, std::string* reason)
{
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    // A process that makes the file at the same moment makes this one open the existing file.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), kFlags);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (reason != nullptr)
            *reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else
        why = UntrustedReason(st);
    if (why.empty())
        return fd;
    ::close(fd);
    if (reason != nullptr)
        *reason = why;
    return -1;
}

namespace {

// Why `folder` is not this user's private folder (a folder of this user's, closed to everyone
// else); empty when it is.
std::string NotPrivateReason(const std::string& folder)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return "no such folder";
    if (S_ISLNK(st.st_mode))
        return "a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return "not a folder";
    if (st.st_uid != ::geteuid())
        return "owned by uid " + std::to_string(st.st_uid);
    if ((st.st_mode & 077) != 0)
        return "open to other users";
    return {};
}

// Makes `folder` with mode 0700 when it is missing; empty when it is then this user's private folder.
std::string MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::strerror(errno);
    return NotPrivateReason(folder);
}

// In the user's cache folder, which nobody else can write into.
std::string HomeRuntimeFolder(std::string& reason)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (cache != nullptr && *cache == '/')
        base = cache;
    else if (home != nullptr && *home == '/')
        base = std::string(home) + "/.cache";
    else {
        reason = "no home folder";
        return {};
    }
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = base + ": " + std::strerror(errno);
        return {};
    }
    if (std::string why = UntrustedFolderReason(base); !why.empty()) {
        reason = base + ": " + why;
        return {};
    }
    const std::string folder = base + "/lumivo-runtime";
    if (std::string why = MakePrivateFolder(folder); !why.empty()) {
        reason = folder + ": " + why;
        return {};
    }
    return folder;
}

std::mutex runtimeMutex;
RuntimeFolderProblem runtimeProblem;

} // namespace

namespace {

// What standard error was told, keyed by its subject.
struct SaidOnStandardError {
    std::mutex mutex;
    std::map<std::string, std::string> said;
};

// This code is linked into several libraries of one process (the program library, each plug-in,
// the USB driver), each with its own copy of it, and none exports its symbols: the program
// library names its copy's record (SaidRecordOfThisLibrary) under the C name below, and every copy
// uses the record found there, or its own where no such library is loaded.
SaidOnStandardError& ProcessWideSaid()
{
    static SaidOnStandardError* const record = [] {
        using Finder = void* (*)();
        if (auto* finder = reinterpret_cast<Finder>(::dlsym(RTLD_DEFAULT, "lumivo_said_on_standard_error")))
            return static_cast<SaidOnStandardError*>(finder());
        return static_cast<SaidOnStandardError*>(SaidRecordOfThisLibrary());
    }();
    return *record;
}

} // namespace

void* SaidRecordOfThisLibrary()
{
    static SaidOnStandardError record;
    return &record;
}

namespace {

// True the first time `subject` is to be told `text` in this process (or told something else).
bool FirstTimeSaid(const std::string& subject, const std::string& text)
{
    SaidOnStandardError& record = ProcessWideSaid();
    const std::lock_guard lock(record.mutex);
    auto [at, added] = record.said.try_emplace(subject, text);
    if (!added && at->second == text)
        return false;
    at->second = text;
    return true;
}

} // namespace

std::string PerUserRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && UntrustedFolderReason(runtime).empty()) {
        const std::lock_guard lock(runtimeMutex);
        runtimeProblem = {};
        return runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp != nullptr && *tmp == '/') ? tmp : "/tmp";
    folder += "/lumivo-" + std::to_string(::geteuid());
    const std::string reason = MakePrivateFolder(folder);
    if (reason.empty()) {
        const std::lock_guard lock(runtimeMutex);
        runtimeProblem = {};
        return folder;
    }
    // A folder of that name that another user made first is never used: one of the user's own is.
    std::string fallbackReason;
    const std::string fallback = HomeRuntimeFolder(fallbackReason);
    std::string message = "the folder \"" + folder + "\" is not this user's private folder (" + reason + "): ";
    if (!fallback.empty())
        message += "using \"" + fallback + "\" instead";
    else
        message += "no other could be made (" + fallbackReason
                   + "), so a second copy of the program is not detected and instrument searches are not kept apart";
    const std::lock_guard lock(runtimeMutex);
    runtimeProblem = {folder, fallback};
    if (FirstTimeSaid("runtime folder " + folder, message))
        std::fprintf(stderr, "%s.\n", message.c_str());
    return fallback;
}

RuntimeFolderProblem LastRuntimeFolderProblem()
{
    const std::lock_guard lock(runtimeMutex);
    return runtimeProblem;
}

std::optional<std::string> RedirectFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    std::string folder = value;
    const std::string reason = UntrustedFolderReason(folder);
    if (FirstTimeSaid(std::string("variable ") + variable, folder)) {
        if (reason.empty())
            std::fprintf(stderr, "%s=%s is in effect\n", variable, folder.c_str());
        else
            std::fprintf(stderr, "%s=%s is ignored: %s\n", variable, folder.c_str(), reason.c_str());
    }
    if (!reason.empty())
        return std::nullopt;
    return folder;
}

} // namespace platform
