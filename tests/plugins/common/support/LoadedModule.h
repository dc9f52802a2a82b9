#pragma once

// A plug-in module as the program meets it, and the pieces its tests share: a scratch folder,
// a started process with its output in a file, and the module loaded with its object.

#include "plugins/vqx/VQX.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "plugin-module")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

// A started process with its standard output in a file.
struct Process {
    pid_t pid = -1;
    std::filesystem::path output;

    static Process Spawn(std::vector<std::string> args, const std::filesystem::path& output)
    {
        Process process;
        process.output = output;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) process.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return process;
    }

    Process() = default;
    Process(Process&& other) noexcept : pid(other.pid), output(std::move(other.output)) { other.pid = -1; }
    Process& operator=(Process&& other) noexcept
    {
        std::swap(pid, other.pid);
        std::swap(output, other.output);
        return *this;
    }
    ~Process() { Kill(SIGKILL); }

    // Exit code, or -1 when the process did not end within the limit (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid > 0) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Kill(SIGKILL);
        return -1;
    }

    // True when the process has not ended (it is not waited for).
    bool Running()
    {
        if (pid <= 0) return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return true;
        pid = -1;
        return false;
    }

    void Kill(int signal)
    {
        if (pid <= 0) return;
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // Sends the signal and waits for the exit code (-1 when the process did not end in time).
    int Stop(int signal = SIGTERM)
    {
        if (pid <= 0) return -1;
        ::kill(pid, signal);
        return Wait();
    }

    std::string Output() const
    {
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Waits (bounded) until the path exists, as ./run.sh waits for vqsim's tree.
inline bool WaitForPath(const std::filesystem::path& path, Process* process = nullptr)
{
    for (int i = 0; i < 1000; ++i) {
        std::error_code ec;
        if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) return true;
        if (process && !process->Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The module loaded as the program loads it; the object is destroyed before the library's user
// ends, the library stays loaded.
struct LoadedModule {
    explicit LoadedModule(const char* path)
    {
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        entry = reinterpret_cast<int (*)(void**)>(dlsym(library, "GetRootObject"));
        if (!entry) return;
        void* object = nullptr;
        entry(&object);
        sensor = static_cast<VQX::ISensor*>(object);
    }
    ~LoadedModule() { delete sensor; }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    template <class I>
    I* As() const
    {
        return dynamic_cast<I*>(sensor);
    }

    void* library = nullptr;
    int (*entry)(void**) = nullptr;
    VQX::ISensor* sensor = nullptr;
};

} // namespace testsupport
