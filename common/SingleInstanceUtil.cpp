/*
 * Guards against a second running copy with a non-blocking flock, whose open descriptor in fd is
 * the whole state of holding it; a separate function words the warning about a refused runtime
 * folder.
 */
#include "common/SingleInstanceUtil.h"

#include "common/UiTexts.h"
#include "platform/sysroot/FileTrust.h"

#include <QFile>

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace SingleInstanceUtil {

QString LockFileName()
{
    return QStringLiteral("Lumivo.lock");
}

QString RuntimeFolderWarning()
{
    const platform::RuntimeFolderProblem problem = platform::LastRuntimeFolderProblem();
    if (problem.refused.empty())
        return {};
    const QString refused = QString::fromStdString(problem.refused);
    if (problem.used.empty())
        return MESSAGE_MSG_WARN_RUNTIME_FOLDER_REFUSED_NO_GUARD.arg(refused);
    return MESSAGE_MSG_WARN_RUNTIME_FOLDER_REFUSED.arg(refused, QString::fromStdString(problem.used));
}

InstanceLock::~InstanceLock()
{
    if (fd >= 0)
        ::close(fd); // releases the flock
}

InstanceLock::Result InstanceLock::Take(const QString& folder)
{
    // A repeated call keeps the lock already held and ignores the folder. Opening the file again
    // would give a second open file description, whose flock conflicts with our own and would
    // report HeldElsewhere.
    if (fd >= 0)
        return Result::Taken;
    const QString base = folder.isEmpty() ? QString::fromStdString(platform::PerUserRuntimeFolder()) : folder;
    if (base.isEmpty()) {
        errorText = QStringLiteral("no private runtime folder of this user");
        return Result::Failed;
    }
    const QString path = base + u'/' + LockFileName();
    // Whatever another user might have put there neither hangs the start nor is used.
    std::string reason;
    const int opened = platform::OpenLockFile(QFile::encodeName(path).toStdString(), &reason);
    if (opened < 0) {
        errorText = path + QStringLiteral(": ") + QString::fromStdString(reason);
        return Result::Failed;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(opened);
        // With LOCK_NB this error means that another descriptor holds the lock; other errors are
        // real failures and get a text.
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        errorText = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        return Result::Failed;
    }
    // Stored only once the lock is held, so after a failed attempt fd stays -1 and Take can be
    // called again.
    fd = opened;
    return Result::Taken;
}

} // namespace SingleInstanceUtil
