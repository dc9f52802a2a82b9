#include "common/SingleInstanceUtil.h"

#include <QFile>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Key = QStringLiteral("VARENTO Lumivo");

// Each test keeps its key files in a folder of its own, so runs at the same time do not meet.
class SingleInstanceSegment : public ::testing::Test {
protected:
    SingleInstanceSegment() : saved(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder.path().toLocal8Bit()); }
    ~SingleInstanceSegment() override
    {
        for (const int id : made)
            shmctl(id, IPC_RMID, nullptr);
        qputenv("TMPDIR", saved);
    }

    // The key Qt derives from the key file, the file made first as a starting copy would.
    key_t KeyOnFile()
    {
        const QString file = QSharedMemory(Key).nativeKey();
        QFile touch(file);
        EXPECT_TRUE(touch.open(QIODevice::WriteOnly)) << file.toStdString();
        return ftok(QFile::encodeName(file).constData(), 'Q');
    }

    // A segment made under `key` by a child process that ends without attaching or removing it.
    void LeaveSegmentOfAnEndedProcess(key_t key)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(shmget(key, 1, IPC_CREAT | IPC_EXCL | 0600) == -1 ? 1 : 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        made.push_back(shmget(key, 0, 0));
    }

    QTemporaryDir folder;
    QByteArray saved;
    std::vector<int> made;
};

TEST_F(SingleInstanceSegment, ALeftoverNobodyHoldsIsRemovedAndTheSegmentCanBeCreated)
{
    const key_t key = KeyOnFile();
    ASSERT_NE(key, -1);
    LeaveSegmentOfAnEndedProcess(key);

    QSharedMemory guard(Key);
    ASSERT_FALSE(guard.create(1));
    ASSERT_EQ(guard.error(), QSharedMemory::AlreadyExists);
    EXPECT_TRUE(SingleInstanceUtil::RemoveAbandonedSegment(guard));
    EXPECT_TRUE(guard.create(1)) << guard.errorString().toStdString();
    EXPECT_FALSE(SingleInstanceUtil::RemoveAbandonedSegment(guard)); // now attached
}

TEST_F(SingleInstanceSegment, ASegmentInUseOrOfALiveCreatorIsKept)
{
    // Held by a running copy.
    QSharedMemory running(Key);
    ASSERT_TRUE(running.create(1));
    QSharedMemory second(Key);
    EXPECT_FALSE(second.create(1));
    EXPECT_FALSE(SingleInstanceUtil::RemoveAbandonedSegment(second));
    EXPECT_TRUE(running.isAttached());
    EXPECT_FALSE(second.create(1));
    running.detach();

    // Created by a live process that has not attached yet, as a copy starting at the same moment.
    const key_t key = KeyOnFile();
    const int id = shmget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_NE(id, -1);
    made.push_back(id);
    QSharedMemory third(Key);
    EXPECT_FALSE(third.create(1));
    EXPECT_FALSE(SingleInstanceUtil::RemoveAbandonedSegment(third));
    shmid_ds info{};
    EXPECT_EQ(shmctl(id, IPC_STAT, &info), 0);
}

TEST_F(SingleInstanceSegment, NoSegmentOrNoKeyFileRemovesNothing)
{
    QSharedMemory guard(Key);
    EXPECT_FALSE(SingleInstanceUtil::RemoveAbandonedSegment(guard)); // no key file
    KeyOnFile();
    EXPECT_FALSE(SingleInstanceUtil::RemoveAbandonedSegment(guard)); // no segment on it
}

} // namespace
