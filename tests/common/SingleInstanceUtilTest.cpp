/*
 * Tests the guard that lets one copy of the program run per user, and the choice of the folder its
 * lock file lives in. That choice follows environment variables, so the tests point these at
 * temporary folders before they take a lock, and put them back afterwards. The cases cover normal
 * holding and release, things planted at the expected paths, and the warning text when a folder is
 * refused. Cases that need a file of another user run only as root, because giving a file away
 * takes that right.
 */
#include "common/SingleInstanceUtil.h"

#include "common/LocalizationUtil.h"
#include "platform/sysroot/FileTrust.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace {

using SingleInstanceUtil::InstanceLock;
using Result = InstanceLock::Result;

// Used as both user and group id in the chown calls. It must differ from the id of the running
// user, which is root wherever it is used.
constexpr uid_t kOther = 65534;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // The initialisers read the old state before the body changes it. Only the pointer to the name
    // is kept, so the name must outlive the object, as the string literals passed here do.
    ScopedEnv(const char* name, const QByteArray& value) : name(name), had(qEnvironmentVariableIsSet(name)), saved(qgetenv(name))
    {
        // A null value removes the variable, while an empty value that is not null would set it to
        // an empty text.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The flag is needed because qgetenv gives an empty result both for an unset variable and for
    // an empty one. Without it, a variable that was unset would come back as set.
    ~ScopedEnv() { had ? qputenv(name, saved) : qunsetenv(name); }

private:
    const char* name;
    bool had;
    QByteArray saved;
};

class InstanceLockTest : public ::testing::Test {
protected:
    QString LockPath() const { return runtime.path() + u'/' + SingleInstanceUtil::LockFileName(); }

    QTemporaryDir runtime; // 0700, this user's
    // Must be declared after the folder, since its initialiser reads the folder's path. Members
    // are destroyed in reverse, so the variable is restored before the folder is deleted.
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()};
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndAnEndedHolderReleasesIt)
{
    {
        InstanceLock first;
        ASSERT_EQ(first.Take(), Result::Taken) << first.ErrorText().toStdString();
        InstanceLock second;
        // Both objects live in one process, so the guard has to exclude a second object and not
        // just a second process.
        EXPECT_EQ(second.Take(), Result::HeldElsewhere);
    }
    struct stat st {};
    // Both locks are gone by now, yet the file is still there: releasing the guard does not delete
    // it.
    ASSERT_EQ(::stat(QFile::encodeName(LockPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    InstanceLock afterwards;
    EXPECT_EQ(afterwards.Take(), Result::Taken);
}

TEST_F(InstanceLockTest, ACopyThatEndedWithoutCleaningUpDoesNotBlock)
{
    // The holder has to be a real process, since the point is what remains after it ends without
    // running its destructors.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* lock = new InstanceLock; // never destroyed, like a crash
        // The exit status carries the result to the parent, because a test failure recorded in the
        // child would be lost with it. _exit skips the exit handlers and does not flush output
        // buffers copied from the parent.
        _exit(lock->Take() == Result::Taken ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The file left behind does not count as a held lock, as the next Take shows.
    EXPECT_TRUE(QFile::exists(LockPath()));
    InstanceLock next;
    EXPECT_EQ(next.Take(), Result::Taken);
}

// Whatever stands at the lock file's path and is not this user's private file is not used, and
// taking the guard never waits on it. Under root another user's file is one chowned to 65534.
TEST_F(InstanceLockTest, APlantedLockFileFailsAtOnceWithoutTouchingWhatItPointsTo)
{
    // The target of the symbolic link case. It is created anew for each case, and its content
    // shows whether anything was written through the link.
    const QString elsewhere = runtime.path() + QStringLiteral("/victim.json");
    const struct {
        const char* name;
        bool needsRoot;
        // Puts the obstacle at the given path and returns false if that did not work, so a broken
        // setup is reported as such and not as a wrong lock result.
        std::function<bool(const QByteArray&)> plant;
    } cases[] = {
        {"symbolic link", false, [&](const QByteArray& path) { return QFile::link(elsewhere, QFile::decodeName(path)); }},
        {"FIFO", false, [](const QByteArray& path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"folder", false, [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; }},
        {"file every user may write", false,
         [](const QByteArray& path) { return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly) && ::chmod(path.constData(), 0666) == 0; }},
        {"file of another user", true,
         [](const QByteArray& path) {
             // The mode is the private 0600, which leaves the owner as the only thing wrong with
             // this file.
             return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly) && ::chmod(path.constData(), 0600) == 0
                 && ::chown(path.constData(), kOther, kOther) == 0;
         }},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // Removes the obstacle of the previous case together with the folder, which must then be
        // made again before anything can be planted in it.
        QDir(runtime.path()).removeRecursively();
        QDir().mkpath(runtime.path());
        QFile victim(elsewhere);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly) && victim.write("kept") == 4);
        victim.close();
        const QByteArray path = QFile::encodeName(LockPath());
        ASSERT_TRUE(c.plant(path)) << c.name;
        // The time limit matters most for the FIFO, where an ordinary open for reading or writing
        // alone waits until the other end is opened.
        const auto start = std::chrono::steady_clock::now();
        InstanceLock lock;
        EXPECT_EQ(lock.Take(), Result::Failed) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        EXPECT_TRUE(lock.ErrorText().contains(LockPath())) << c.name << ": " << lock.ErrorText().toStdString();
        QFile check(elsewhere);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        // Opening the link's target for writing with truncation would have emptied the file even
        // if the lock was refused afterwards.
        EXPECT_EQ(check.readAll(), "kept") << c.name;
    }
}

// Without $XDG_RUNTIME_DIR the guard lives in <temporary folder>/lumivo-<uid>, mode 0700; a folder
// of that name that another user made first (played by chown to 65534), or a runtime folder that
// is not the user's, is never used: the user's own <cache folder>/lumivo-runtime is.
TEST(PerUserRuntimeFolder, FallsBackToAPrivateFolderAndTrustsNoFolderOfAnotherUser)
{
    QTemporaryDir shared;
    QTemporaryDir cache;
    // Mode 01777 is that of a usual shared temporary folder: everyone may create entries, and the
    // sticky bit limits who may remove or rename them.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const ScopedEnv tmp("TMPDIR", shared.path().toLocal8Bit());
    const ScopedEnv unset("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString fallback = shared.path() + QStringLiteral("/lumivo-") + QString::number(::geteuid());
    const std::string own = (cache.path() + QStringLiteral("/lumivo-runtime")).toStdString();

    // This call also creates the folder, which the lstat below relies on.
    EXPECT_EQ(QString::fromStdString(platform::PerUserRuntimeFolder()), fallback);
    EXPECT_TRUE(SingleInstanceUtil::RuntimeFolderWarning().isEmpty());
    struct stat st {};
    // lstat does not follow links, so the mode checked is that of the entry itself.
    ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    InstanceLock lock;
    EXPECT_EQ(lock.Take(), Result::Taken);
    EXPECT_TRUE(QFile::exists(fallback + u'/' + SingleInstanceUtil::LockFileName()));

    ::chmod(QFile::encodeName(fallback).constData(), 0777);
    // The folder is judged again on each call: the same path that was accepted above is refused
    // once its mode is 0777.
    EXPECT_EQ(platform::PerUserRuntimeFolder(), own) << "a fallback folder others may write";
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(fallback).constData(), 0700);
        // The mode was set back to 0700 just before, so the refusal that follows can only come
        // from the owner.
        ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), kOther, kOther), 0);
        EXPECT_EQ(platform::PerUserRuntimeFolder(), own) << "a fallback folder another user made";
        InstanceLock refused;
        // The first lock is still held at this point, but on the file in the fallback folder. This
        // one uses a different file in the user's own folder, so the two do not collide.
        EXPECT_EQ(refused.Take(), Result::Taken) << "the guard in the user's own folder";

        QTemporaryDir otherRuntime;
        ASSERT_EQ(::chown(QFile::encodeName(otherRuntime.path()).constData(), kOther, kOther), 0);
        // Overrides the unset variable for this block only. The fallback still belongs to the
        // other user, so both earlier choices are refused and the cache folder is left.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
        EXPECT_EQ(platform::PerUserRuntimeFolder(), own) << "$XDG_RUNTIME_DIR of another user, fallback taken";
    }
}

// Another user's folder, link or file at <temporary folder>/lumivo-<uid> before the first start:
// the guard still keeps a second copy out (it lives in the user's own folder), and the box says
// which folder was refused and which one is used.
TEST(PerUserRuntimeFolder, APlantedNameLeavesTheGuardOnAndIsNamedInTheBox)
{
    ASSERT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English)));
    struct Plant {
        const char* name;
        // The second argument is an empty folder that only the link case uses, as the link's
        // target.
        std::function<bool(const QByteArray& path, const QString& elsewhere)> make;
        bool needsRoot;
    };
    const Plant plants[] = {
        {"a file", [](const QByteArray& path, const QString&) {
             QFile file(QFile::decodeName(path));
             return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
         }, false},
        {"a link to a folder of its maker", [](const QByteArray& path, const QString& elsewhere) {
             return ::symlink(QFile::encodeName(elsewhere).constData(), path.constData()) == 0;
         }, false},
        {"a folder of another user", [](const QByteArray& path, const QString&) {
             // mkdir applies the umask, so 0777 may become 0755. The chmod afterwards makes the
             // folder writable for everyone whatever the umask is.
             return ::mkdir(path.constData(), 0777) == 0 && ::chmod(path.constData(), 0777) == 0
                    && ::chown(path.constData(), kOther, kOther) == 0;
         }, true},
    };
    for (const Plant& plant : plants) {
        if (plant.needsRoot && ::geteuid() != 0)
            continue;
        // New folders for each obstacle, so a runtime folder made in one round cannot serve the
        // next. They are declared before the variables that name them and so outlive them.
        QTemporaryDir shared;
        QTemporaryDir cache;
        QTemporaryDir elsewhere;
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        const ScopedEnv tmp("TMPDIR", shared.path().toLocal8Bit());
        const ScopedEnv unset("XDG_RUNTIME_DIR", QByteArray());
        const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        const QString planted = shared.path() + QStringLiteral("/lumivo-") + QString::number(::geteuid());
        ASSERT_TRUE(plant.make(QFile::encodeName(planted), elsewhere.path())) << plant.name;
        const QString own = cache.path() + QStringLiteral("/lumivo-runtime");

        EXPECT_EQ(QString::fromStdString(platform::PerUserRuntimeFolder()), own) << plant.name;
        struct stat st {};
        // Nothing in the test makes this folder, so its presence, mode and owner are the work of
        // the call above.
        ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0) << plant.name;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << plant.name;
        EXPECT_EQ(st.st_uid, ::geteuid()) << plant.name;
        InstanceLock first;
        EXPECT_EQ(first.Take(), Result::Taken) << plant.name << ": " << first.ErrorText().toStdString();
        InstanceLock second;
        // HeldElsewhere shows that both locks chose the same folder. Had each ended up in a
        // different one, the second would have been taken as well.
        EXPECT_EQ(second.Take(), Result::HeldElsewhere) << plant.name << ": a second copy must be kept out";
        // A runtime folder reached through the link would have left the lock file in here.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << plant.name << ": nothing goes through the link";
        const QString box = SingleInstanceUtil::RuntimeFolderWarning();
        EXPECT_TRUE(box.contains(planted)) << plant.name << ": " << box.toStdString();
        EXPECT_TRUE(box.contains(own)) << plant.name << ": " << box.toStdString();
    }
}

// No folder of the user's can be made either: the box says the guard is off.
TEST(PerUserRuntimeFolder, NoOwnFolderEitherIsSaidInTheBox)
{
    // English is loaded because the last check looks for English words in the box.
    ASSERT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English)));
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const ScopedEnv tmp("TMPDIR", shared.path().toLocal8Bit());
    const ScopedEnv unset("XDG_RUNTIME_DIR", QByteArray());
    const QString planted = shared.path() + QStringLiteral("/lumivo-") + QString::number(::geteuid());
    // One plain file blocks both routes: it occupies the name of the fallback folder, and it is
    // also given as the cache folder. A path below a plain file cannot be created, not even by
    // root.
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The cache folder is a file: nothing can be made in it.
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(planted));
    EXPECT_EQ(platform::PerUserRuntimeFolder(), "");
    InstanceLock lock; // the guard's own look for the folder, as at the start
    // Failed and not HeldElsewhere, so a caller can tell a guard that could not be set up from a
    // second running copy.
    EXPECT_EQ(lock.Take(), Result::Failed);
    const QString box = SingleInstanceUtil::RuntimeFolderWarning();
    EXPECT_TRUE(box.contains(planted)) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("not detected"))) << box.toStdString();
}

} // namespace
