#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Whether a thread of Qt's pool is still there. The pool's threads are detached: the application's
// end waits for their work, not for their exit, and one still exiting holds the last reference to
// its thread data, which the leak check at the process's end would report.
bool PoolThreadLeft()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)") {
            found = true;
            break;
        }
    }
    closedir(tasks);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the binary without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // Bounded: a thread that does not end within it is left to the process's end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PoolThreadLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return result;
}
