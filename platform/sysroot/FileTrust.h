#pragma once

// Whether a file or folder can be trusted by this process: nobody but this user or root can
// have put it there or change it.

#include <sys/stat.h>

#include <optional>
#include <string>

namespace platform {

// The record of what this library's copy of the platform code told standard error (the notes of
// RedirectFolder and PerUserRuntimeFolder). The program library hands it to the others under the
// C name lumivo_said_on_standard_error, so each note is said once a process.
void* SaidRecordOfThisLibrary();

// Owned by this process's user or by root, and writable by neither group nor others.
bool IsTrusted(const struct stat& st);

// Empty when the path (not followed when it is a symbolic link) is a folder that IsTrusted,
// else the reason in a few words ("no such folder", "not a folder",
// "owned by uid 65534", "writable by others").
std::string UntrustedFolderReason(const std::string& path);

// Why a stat result fails IsTrusted; empty when it passes.
std::string UntrustedReason(const struct stat& st);

// Opens, or makes with mode 0600, a lock file for flock: never blocks (a FIFO planted at the
// path opens at once or fails), never follows a link, and keeps only a regular file that
// IsTrusted. -1 on failure, with the reason in `reason` when it is given.
int OpenLockFile(const std::string& path, std::string* reason = nullptr);

// This user's runtime folder: $XDG_RUNTIME_DIR when it is set and trusted, else
// <temporary folder>/lumivo-<uid>, made with mode 0700 when missing and used only when it is
// this user's folder of mode 0700. When another user had made that name first (a folder, a link,
// a file), standard error is told once and the user's own <cache folder>/lumivo-runtime is used
// ($XDG_CACHE_HOME, else ~/.cache). Empty when none can be used.
std::string PerUserRuntimeFolder();

// What the last PerUserRuntimeFolder() had to refuse: the folder of the temporary folder and the
// one used instead (empty when none could be made). Both empty when nothing was refused.
struct RuntimeFolderProblem {
    std::string refused;
    std::string used;
};
RuntimeFolderProblem LastRuntimeFolderProblem();

// The folder a redirecting variable ($VQX_SYSROOT, $VQX_LOCKDIR) names, when it is set, not
// empty and a trusted folder; else nothing. Standard error gets one line for each value the
// variable takes in this process: in effect, or ignored and why.
std::optional<std::string> RedirectFolder(const char* variable);

} // namespace platform
