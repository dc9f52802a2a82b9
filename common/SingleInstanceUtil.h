#pragma once

#include <QString>

// The single-instance guard: an exclusive flock on a lock file of this user's alone, in the
// user's runtime folder (platform::PerUserRuntimeFolder: $XDG_RUNTIME_DIR, else a private folder
// of the user's under the temporary folder). Other users can neither plant nor hold it, so they
// can neither refuse nor allow a start; a copy that crashed releases it with its last descriptor.
// Taking it never waits.
namespace SingleInstanceUtil {

// "Lumivo.lock".
QString LockFileName();

// The box text when the runtime folder of the temporary folder was refused (another user had made
// it): which folder was used instead, or that there is no guard. Empty when nothing was refused.
QString RuntimeFolderWarning();

class InstanceLock {
public:
    enum class Result {
        Taken,        // this object holds the guard until it is destroyed
        HeldElsewhere, // another copy of this user runs
        Failed,       // no usable folder or lock file: ErrorText() says why
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without blocking, to take the guard in `folder` (empty: the runtime folder).
    Result Take(const QString& folder = QString());
    QString ErrorText() const { return errorText; }

private:
    int fd = -1;
    QString errorText;
};

} // namespace SingleInstanceUtil
