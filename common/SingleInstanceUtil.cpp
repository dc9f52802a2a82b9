#include "common/SingleInstanceUtil.h"

#include <QFile>
#include <QSharedMemory>

#include <cerrno>
#include <csignal>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace SingleInstanceUtil {

bool RemoveAbandonedSegment(const QSharedMemory& guard)
{
    // Qt's System V keys: ftok() of the key file named by the native key, project id 'Q'.
    const QByteArray keyFile = QFile::encodeName(guard.nativeKey());
    const key_t key = ftok(keyFile.constData(), 'Q');
    if (key == -1)
        return false;
    const int id = shmget(key, 0, 0);
    if (id == -1)
        return false;
    shmid_ds info{};
    if (shmctl(id, IPC_STAT, &info) != 0 || info.shm_nattch != 0)
        return false;
    // Between its creation and its attachment a starting copy's segment has no attachment either.
    if (info.shm_cpid > 0 && (kill(info.shm_cpid, 0) == 0 || errno != ESRCH))
        return false;
    return shmctl(id, IPC_RMID, nullptr) == 0;
}

} // namespace SingleInstanceUtil
