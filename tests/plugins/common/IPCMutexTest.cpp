/*
 * Forks child processes and starts threads that contend for one lock file in a scratch folder,
 * then checks who gets the mutex, when, and under which ownership and permissions. A LockHolder
 * child answers each step with one byte on a pipe, so a test reads 'L' before it starts a Waiter,
 * whose thread then blocks in Lock until the holder lets go. The lock folder comes from
 * VQX_LOCKDIR, which is process-wide and inherited across fork, so it has to be set before a
 * holder or mutex is made. Cases about a second user need root, which drops its identity in a
 * child.
 */
#include "plugins/common/ipc/IPCMutex.h"

#include "support/BoundedWait.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// LockHolder, Waiter and the permission helpers all use this pair, so they meet on the same lock
// file whenever the folder is the same.
constexpr const char* kNamespace = "VQ7700";
constexpr const char* kName = "globalIPCMutex";

// Sets VQX_LOCKDIR for the scope of a test and restores it after.
class ScopedLockDir {
public:
    explicit ScopedLockDir(const std::string& folder)
    {
        // The value is copied at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("VQX_LOCKDIR"))
            previous_ = old;
        ::setenv("VQX_LOCKDIR", folder.c_str(), 1);
    }
    ~ScopedLockDir()
    {
        // An empty previous_ stands for "was not set", so a variable that was set to an empty
        // string comes back as unset.
        if (previous_.empty())
            ::unsetenv("VQX_LOCKDIR");
        else
            ::setenv("VQX_LOCKDIR", previous_.c_str(), 1);
    }

private:
    std::string previous_;
};

// A child process that takes the mutex, says so on a pipe, and on request destroys it.
class LockHolder {
public:
    // If a pipe or the fork fails, pid_ stays at or below 0 and Next() returns 0, so tests see the
    // failure through Pid() or the missing 'L'.
    LockHolder()
    {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid_ = ::fork();
        // The child has to close its copy of the parent's write end: while it held one itself, its
        // read below would never see end of file and the process would never exit.
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // Kept on the heap so that 'R' can run the destructor while the process lives on,
            // which separates a release by the destructor from one by process exit.
            auto* mutex = new IPCMutex(kNamespace, kName);
            const char locked = mutex->Lock() ? 'L' : 'F';
            Send(fromChild[1], locked);
            char command = 0;
            // Blocks between commands and ends when read returns 0, that is, when the parent has
            // closed its end.
            while (::read(toChild[0], &command, 1) == 1) {
                if (command == 'R') {
                    delete mutex;
                    mutex = nullptr;
                    Send(fromChild[1], 'R');
                }
            }
            ::_exit(0); // the parent closed the pipe
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
    }
    ~LockHolder()
    {
        // The pipe must be closed before waitpid: end of file is what makes the child leave its
        // loop, and waiting first would hang both processes.
        if (toChild_ >= 0)
            ::close(toChild_);
        if (fromChild_ >= 0)
            ::close(fromChild_);
        // Kill() has already reaped the child and set pid_ to -1, so it is not waited for twice.
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    pid_t Pid() const { return pid_; }
    // Blocks until the child sends a byte; 0 means the pipe ended or failed, so a dead child fails
    // the comparison with 'L' or 'R' instead of hanging the test.
    char Next() const
    {
        char c = 0;
        return ::read(fromChild_, &c, 1) == 1 ? c : 0;
    }
    // Only sends the request. The mutex is known to be free once Next() has returned 'R', which
    // the child sends after the delete.
    void Release() const { Send(toChild_, 'R'); }
    // Call this once, and only with Pid() above 0, since kill() takes -1 as every process the
    // caller may signal. No destructor runs in the child, and waitpid ensures it is gone on
    // return.
    void Kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static void Send(int fd, char c) { [[maybe_unused]] auto n = ::write(fd, &c, 1); }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

// Locks on a thread of its own, so the test can see whether the lock waits.
class Waiter {
public:
    // The mutex is local to the lambda, so it is released as soon as the thread function returns,
    // shortly after done_ turns true. result_ is stored before done_, so whoever sees done_ as
    // true also reads the final result.
    Waiter()
        : thread_([this] {
              IPCMutex mutex(kNamespace, kName);
              result_ = mutex.Lock();
              done_ = true;
          })
    {
    }
    // Joins before the members go, since the thread writes to them. After this the waiter's
    // IPCMutex is destroyed too, which tests rely on when they close a scope.
    ~Waiter() { thread_.Join("the waiting thread's Lock to return"); }
    bool Done() const { return done_; }
    // Polls every 5 ms and returns as soon as the lock returns, so a long limit costs time only on
    // failure. Done says nothing of success; Result() does.
    bool WaitDone(std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return done_;
    }
    bool Result() const { return result_; }

private:
    // Both flags must be declared before thread_: members are initialised in order, and the thread
    // may write to them as soon as it starts.
    std::atomic<bool> done_ {false};
    std::atomic<bool> result_ {false};
    BoundedWait::Thread thread_;
};

// Each test has a lock folder of its own, so tests running side by side do not contend.
class IPCMutexTest : public ::testing::Test {
protected:
    // scratch has to come before lockDir, which uses its root. Destruction runs in reverse, so the
    // variable is restored before the folder's object goes.
    testsupport::SysrootTree scratch;
    ScopedLockDir lockDir {scratch.Root()};
};

TEST_F(IPCMutexTest, SecondProcessWaitsUntilTheFirstDestroysItsObject)
{
    LockHolder holder;
    ASSERT_GT(holder.Pid(), 0);
    ASSERT_EQ(holder.Next(), 'L');
    // Started only after 'L' was read, so the child surely holds the mutex first and the outcome
    // does not depend on scheduling.
    Waiter waiter;
    EXPECT_FALSE(waiter.WaitDone(300ms)) << "locked while another process held the mutex";
    holder.Release();
    ASSERT_EQ(holder.Next(), 'R'); // the holder is still alive: its destructor released it
    EXPECT_TRUE(waiter.WaitDone(5s));
    EXPECT_TRUE(waiter.Result());
}

TEST_F(IPCMutexTest, HolderKilledLetsTheWaiterProceed)
{
    LockHolder holder;
    ASSERT_GT(holder.Pid(), 0);
    ASSERT_EQ(holder.Next(), 'L');
    Waiter waiter;
    EXPECT_FALSE(waiter.WaitDone(200ms));
    // SIGKILL leaves no chance for the destructor, so the waiter can proceed only if the lock
    // falls with the process itself.
    holder.Kill();
    EXPECT_TRUE(waiter.WaitDone(5s));
    EXPECT_TRUE(waiter.Result());
}

TEST_F(IPCMutexTest, WaiterOutlivingTheCreatorReleasesNormally)
{
    auto creator = std::make_unique<LockHolder>();
    ASSERT_EQ(creator->Next(), 'L');
    {
        Waiter waiter;
        creator->Release();
        ASSERT_EQ(creator->Next(), 'R');
        creator.reset(); // the process that created the lock file ends
        EXPECT_TRUE(waiter.WaitDone(5s));
        EXPECT_TRUE(waiter.Result());
    } // the waiter's object is destroyed: released
    // A lock left behind by the waiter would keep this new child from reporting 'L'.
    LockHolder next;
    EXPECT_EQ(next.Next(), 'L');
}

TEST_F(IPCMutexTest, ObjectsOfOneProcessExcludeEachOtherAndNamespacesAreApart)
{
    // Held by pointer so that reset() can destroy it in the middle of the test, while the waiter
    // is blocked.
    auto mine = std::make_unique<IPCMutex>(kNamespace, kName);
    ASSERT_TRUE(mine->Lock());
    IPCMutex otherNamespace("VQ5500", kName);
    EXPECT_TRUE(otherNamespace.Lock()); // does not wait
    // This thread belongs to the same process as the owner. Locks owned per process, such as those
    // of fcntl, would let it straight in, so the exclusion has to be per object.
    Waiter waiter;
    EXPECT_FALSE(waiter.WaitDone(200ms));
    mine.reset();
    EXPECT_TRUE(waiter.WaitDone(5s));
}

TEST_F(IPCMutexTest, FailuresMakeLockReturnFalseAtOnce)
{
    ASSERT_TRUE(scratch.Ok());
    ASSERT_TRUE(scratch.AddFile("plain-file"));
    fs::create_directories(scratch.Path("locks"));
    // The link dangles, as "elsewhere" is never created; an open that followed it could create the
    // file there.
    fs::create_symlink(scratch.Path("elsewhere"),
                       IPCMutex::LockFilePath(scratch.Path("locks"), kNamespace, kName));

    struct Case {
        const char* what;
        std::string folder;
        const char* ns;
        const char* name;
    };
    // Each row has one thing wrong, so a Lock that succeeds points to the single check that did
    // not hold.
    const Case cases[] = {
        {"missing folder", scratch.Path("missing"), kNamespace, kName},
        {"folder is a file", scratch.Path("plain-file"), kNamespace, kName},
        {"lock file is a symbolic link", scratch.Path("locks"), kNamespace, kName},
        {"no namespace name", scratch.Path("locks"), nullptr, kName},
        {"empty mutex name", scratch.Path("locks"), kNamespace, ""},
    };
    for (const Case& c : cases) {
        ScopedLockDir dir(c.folder);
        // Taken before the constructor, so the one-second limit covers both construction and Lock.
        const auto start = std::chrono::steady_clock::now();
        IPCMutex mutex(c.ns, c.name);
        EXPECT_FALSE(mutex.Lock()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.what;
    }
}

// Whether a process of the user `uid` gets the mutex in `folder`; nothing when the child is still
// in the constructor or in Lock after `bound`. Root drops to that user in a child first, as
// permissions do not bind root.
std::optional<bool> LocksAsWithin(uid_t uid, const std::string& folder, std::chrono::milliseconds bound)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Exit code 2 keeps a failed switch apart from 0 (locked) and 1 (not locked).
        if (::geteuid() != uid && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        ::setenv("VQX_LOCKDIR", folder.c_str(), 1);
        IPCMutex mutex(kNamespace, kName);
        ::_exit(mutex.Lock(100ms) ? 0 : 1);
    }
    if (pid < 0) {
        ADD_FAILURE() << "no child process";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, so the loop ends once it is reaped; a
    // plain waitpid would hang along with a stuck child.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child is killed and reaped first, so none is left behind. The empty result means
            // "hung", which callers must tell apart from false, "refused".
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become user " << uid;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// For cases where a hang is not expected: it is recorded as a test failure and then reads as
// false.
bool LocksAs(uid_t uid, const std::string& folder)
{
    const std::optional<bool> locked = LocksAsWithin(uid, folder, 30s);
    EXPECT_TRUE(locked.has_value()) << "no answer from the child within 30 s";
    return locked.value_or(false);
}

constexpr uid_t kNobody = 65534;

// Under root (as in CI) a case of "this user" runs as the unprivileged user "nobody", so that
// root's own files play those of another user.
uid_t Victim()
{
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

TEST_F(IPCMutexTest, OnlyAFolderOfTheUserNobodyElseMayWriteHoldsTheMutex)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    fs::create_directories(scratch.Path("own"));
    fs::create_directories(scratch.Path("shared"));
    fs::create_directories(scratch.Path("ro"));
    ::chmod(scratch.Root().c_str(), 0711);
    // Only "own" changes hands; "shared" and "ro" stay root's. The 0711 on the scratch root lets
    // the other user pass through to the subfolders.
    ASSERT_EQ(::chown(scratch.Path("own").c_str(), kNobody, kNobody), 0);
    ::chmod(scratch.Path("own").c_str(), 0700);
    ::chmod(scratch.Path("shared").c_str(), 01777); // like /tmp: anyone can plant a file
    ::chmod(scratch.Path("ro").c_str(), 0555);
    EXPECT_TRUE(LocksAs(Victim(), scratch.Path("own")));
    EXPECT_FALSE(LocksAs(Victim(), scratch.Path("shared")));
    EXPECT_FALSE(LocksAs(Victim(), scratch.Path("ro")));
    ::chmod(scratch.Path("ro").c_str(), 0755);
}

TEST_F(IPCMutexTest, ALockFileAnotherUserPlantedGivesNoMutexAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    // The victim's own lock folder; root, the other user, plants the lock file in it.
    const std::string folder = scratch.Path("victim");
    fs::create_directories(folder);
    ::chmod(scratch.Root().c_str(), 0711);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    const std::string lockFile = IPCMutex::LockFilePath(folder, kNamespace, kName);
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a FIFO (its read-only open would block)", [&] { return ::mkfifo(lockFile.c_str(), 0644) == 0; }},
        {"another user's readable file (enough for flock)",
         [&] { return std::ofstream(lockFile).good() && ::chmod(lockFile.c_str(), 0644) == 0; }},
        {"another user's file every user may write",
         [&] { return std::ofstream(lockFile).good() && ::chmod(lockFile.c_str(), 0666) == 0; }},
    };
    for (const auto& c : cases) {
        // A leftover from the previous round must go first: mkfifo fails on an existing path, and
        // opening the old FIFO for writing would block the test itself.
        fs::remove(lockFile);
        ASSERT_TRUE(c.plant()) << c.what;
        // Five seconds is far beyond the 100 ms the child allows Lock, so an empty result points
        // to a blocked open rather than a slow wait.
        const std::optional<bool> locked = LocksAsWithin(kNobody, folder, 5s);
        ASSERT_TRUE(locked.has_value()) << c.what << ": the open hung";
        EXPECT_FALSE(*locked) << c.what << ": the planted file was used";
    }
}

TEST_F(IPCMutexTest, TheLockFileIsTheUsersAloneAndAFileOthersMayWriteIsRefused)
{
    const std::string lockFile = IPCMutex::LockFilePath(scratch.Root(), kNamespace, kName);
    {
        IPCMutex mutex(kNamespace, kName);
        EXPECT_TRUE(mutex.Lock());
    }
    // Read after the mutex above was destroyed, so this also shows that release leaves the file in
    // place.
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // The file stays for the next holder, who opens it again.
    IPCMutex again(kNamespace, kName);
    EXPECT_TRUE(again.Lock());

    ::chmod(lockFile.c_str(), 0666);
    IPCMutex writableByAll(kNamespace, kName);
    // The object "again" still holds the lock here, so a Lock that merely waited would also end in
    // false, after 30 s. TimedOut() being false shows that the file was refused, not waited for.
    EXPECT_FALSE(writableByAll.Lock(30s));
    EXPECT_FALSE(writableByAll.TimedOut());
    if (::geteuid() == 0) {
        ::chmod(lockFile.c_str(), 0600);
        // The mode goes back to 0600 first, so the owner is the only thing wrong with the file.
        ASSERT_EQ(::chown(lockFile.c_str(), kNobody, kNobody), 0);
        IPCMutex anotherUsers(kNamespace, kName);
        EXPECT_FALSE(anotherUsers.Lock(30s)) << "root may open it, but it is not root's";
    }
}

TEST(IPCMutexFolder, IsTheUsersRuntimeFolderUnlessATrustedLockFolderIsNamed)
{
    const char* oldLock = std::getenv("VQX_LOCKDIR");
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copies are taken before the first setenv; later the old pointers are only tested for null,
    // to tell unset from empty.
    const std::string keepLock = oldLock ? oldLock : "", keepRuntime = oldRuntime ? oldRuntime : "";
    testsupport::SysrootTree scratch;
    const std::string runtime = scratch.Path("run");
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::unsetenv("VQX_LOCKDIR");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(IPCMutex::LockFolder(), runtime);

    const std::string shared = scratch.Path("shared");
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 0777);
    ::setenv("VQX_LOCKDIR", shared.c_str(), 1);
    testing::internal::CaptureStderr();
    // XDG_RUNTIME_DIR still names a usable folder at this point, so the empty result shows that a
    // refused VQX_LOCKDIR does not fall back to it.
    EXPECT_EQ(IPCMutex::LockFolder(), "") << "a lock folder anyone may write is not used";
    IPCMutex refused(kNamespace, kName);
    EXPECT_FALSE(refused.Lock());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("VQX_LOCKDIR=" + shared + " is ignored: writable by others"), std::string::npos) << said;
    // Searches from the end of the first line: the mutex made after LockFolder() must not add a
    // second message.
    EXPECT_EQ(said.find("VQX_LOCKDIR", said.find('\n')), std::string::npos) << "said once: " << said;

    ::setenv("VQX_LOCKDIR", runtime.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(IPCMutex::LockFolder(), runtime);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("VQX_LOCKDIR=" + runtime + " is in effect"),
              std::string::npos);

    oldLock ? ::setenv("VQX_LOCKDIR", keepLock.c_str(), 1) : ::unsetenv("VQX_LOCKDIR");
    oldRuntime ? ::setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(IPCMutexTest, AWaitEndsAtItsLimitWhileAnotherProcessHoldsTheMutex)
{
    LockHolder holder;
    ASSERT_GT(holder.Pid(), 0);
    ASSERT_EQ(holder.Next(), 'L');
    IPCMutex mutex(kNamespace, kName);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mutex.Lock(200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_TRUE(mutex.TimedOut());
    holder.Release();
    ASSERT_EQ(holder.Next(), 'R');
    // The same object may try again after a timeout, and the success clears TimedOut().
    EXPECT_TRUE(mutex.Lock(30s));
    EXPECT_FALSE(mutex.TimedOut());

    IPCMutex none(kNamespace, "");
    EXPECT_FALSE(none.Lock(30s));
    EXPECT_FALSE(none.TimedOut());  // no mutex: nothing was waited for
}

TEST(IPCMutexName, StaysInsideTheFolderAndApart)
{
    // Namespace and name are joined by a backslash, which is written as %5C, its ASCII code in
    // hex.
    EXPECT_EQ(IPCMutex::LockFilePath("/locks", "VQ7700", "globalIPCMutex"),
              "/locks/VQ7700%5CglobalIPCMutex.lock");
    const std::string tricky = IPCMutex::LockFilePath("/locks", "../..", "etc/passwd");
    // Starting at index 1 skips the leading slash; the next one must be at index 6, right after
    // "/locks", so none comes from the namespace.
    EXPECT_EQ(tricky.find('/', 1), std::string("/locks").size());
    EXPECT_EQ(tricky.find(".."), std::string::npos);
    // Joined by a plain underscore, both pairs would become a_b_c and share one lock.
    EXPECT_NE(IPCMutex::LockFilePath("/l", "a_b", "c"), IPCMutex::LockFilePath("/l", "a", "b_c"));
    // If a percent sign were left as it is, both pairs would give a%5Cb%5Cc, so it has to be
    // escaped too.
    EXPECT_NE(IPCMutex::LockFilePath("/l", "a%5Cb", "c"), IPCMutex::LockFilePath("/l", "a", "b%5Cc"));
}

} // namespace
