// Every library and program of the build finds the build's libraries through $ORIGIN, never
// through an absolute path into the build tree, and only in its own folder: a copied or moved bin
// folder uses its own copies and nothing that lies around the folder it was copied into.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

bool IsElf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// The entries of the file's RUNPATH and RPATH.
std::vector<std::string> RunPaths(const fs::path& file)
{
    std::vector<std::string> entries;
    const std::string dynamic = Shell("readelf -d '" + file.string() + "' 2>/dev/null");
    for (const char* tag : {"Library runpath: [", "Library rpath: ["}) {
        for (std::size_t at = dynamic.find(tag); at != std::string::npos; at = dynamic.find(tag, at + 1)) {
            const std::size_t begin = at + std::string(tag).size();
            const std::string list = dynamic.substr(begin, dynamic.find(']', begin) - begin);
            std::size_t from = 0;
            for (std::size_t colon; (colon = list.find(':', from)) != std::string::npos; from = colon + 1)
                entries.push_back(list.substr(from, colon - from));
            entries.push_back(list.substr(from));
        }
    }
    return entries;
}

// "$ORIGIN", "$ORIGIN/", "$ORIGIN/./." and the like: the file's own folder and no other. An empty
// entry is the working folder; "$ORIGIN/.." or "$ORIGIN/../lib/lumivo" lead out of it.
bool NamesOwnFolder(const std::string& path)
{
    if (!path.starts_with("$ORIGIN"))
        return false;
    for (std::size_t at = std::string("$ORIGIN").size(); at < path.size(); ++at) {
        if (path[at] != '/' && path[at] != '.')
            return false;
        if (path[at] == '.' && at + 1 < path.size() && path[at + 1] == '.')
            return false;
    }
    return true;
}

TEST(RunPaths, EveryLibraryAndProgramLooksOnlyBesideItself)
{
    if (Shell("command -v readelf").empty())
        GTEST_SKIP() << "readelf is not installed";
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(LUMIVO_BIN_DIR)) {
        if (!entry.is_regular_file() || !IsElf(entry.path()))
            continue;
        ++checked;
        for (const std::string& path : RunPaths(entry.path()))
            EXPECT_TRUE(NamesOwnFolder(path)) << entry.path().filename() << ": \"" << path << '"';
    }
    EXPECT_GT(checked, 5);
    // The two that link the build's libraries find them beside themselves; the others link none
    // and carry no run path.
    for (const char* name : {"Lumivo", "libLumivoCore.so"}) {
        const std::vector<std::string> paths = RunPaths(fs::path(LUMIVO_BIN_DIR) / name);
        EXPECT_NE(std::find(paths.begin(), paths.end(), "$ORIGIN"), paths.end()) << name;
    }
    for (const char* name : {"libVQ7700Plugin.so", "libVQ5500Plugin.so", "libvrlink440.so", "libChromalyx.so", "vqsim"})
        EXPECT_EQ(RunPaths(fs::path(LUMIVO_BIN_DIR) / name), std::vector<std::string>{}) << name;
}

TEST(RunPaths, ACopiedProgramFolderUsesItsOwnLibraries)
{
    if (Shell("command -v ldd").empty())
        GTEST_SKIP() << "ldd is not installed";
    const fs::path copy = fs::temp_directory_path() / ("lumivo-runpath-" + std::to_string(::getpid()));
    fs::create_directories(copy);
    for (const fs::directory_entry& entry : fs::directory_iterator(LUMIVO_BIN_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (name == "Lumivo" || name.ends_with(".so")))
            fs::copy_file(entry.path(), copy / name, fs::copy_options::overwrite_existing);
    }
    const std::string resolved = Shell("env -u LD_LIBRARY_PATH ldd '" + (copy / "Lumivo").string() + "'");
    fs::remove_all(copy);
    EXPECT_NE(resolved.find("libLumivoCore.so => " + (copy / "libLumivoCore.so").string()), std::string::npos)
        << resolved;
    EXPECT_EQ(resolved.find(std::string(LUMIVO_BIN_DIR) + "/"), std::string::npos) << resolved;
    EXPECT_EQ(resolved.find("not found"), std::string::npos) << resolved;
}

// The program and the simulator copied into a folder whose parent another user may write, who put
// a library the programs need (libgcc_s.so.1, through the C++ runtime) into ../lib/lumivo: it is
// never the one loaded.
TEST(RunPaths, ACopiedProgramLoadsNothingFromTheFolderAboveIt)
{
    if (Shell("command -v ldd").empty())
        GTEST_SKIP() << "ldd is not installed";
    const fs::path parent = fs::temp_directory_path() / ("lumivo-runpath-above-" + std::to_string(::getpid()));
    const fs::path copy = parent / "bin";
    const fs::path planted = parent / "lib" / "lumivo";
    fs::create_directories(copy);
    fs::create_directories(planted);
    for (const fs::directory_entry& entry : fs::directory_iterator(LUMIVO_BIN_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (name == "Lumivo" || name == "vqsim" || name.ends_with(".so")))
            fs::copy_file(entry.path(), copy / name, fs::copy_options::overwrite_existing);
    }
    // Real libraries of the system, so that the loader would take them if it looked there.
    std::vector<std::string> plantedNames;
    const std::string system = Shell("env -u LD_LIBRARY_PATH ldd '" + (copy / "Lumivo").string() + "'");
    for (const char* name : {"libgcc_s.so.1", "libstdc++.so.6", "libQt6Core.so.6"}) {
        const std::size_t at = system.find(std::string(name) + " => /");
        if (at == std::string::npos)
            continue;
        const std::size_t begin = system.find("/", at);
        const std::string source = system.substr(begin, system.find(' ', begin) - begin);
        fs::copy_file(source, planted / name, fs::copy_options::overwrite_existing);
        plantedNames.push_back(name);
    }
    EXPECT_FALSE(plantedNames.empty()) << system;
    for (const char* program : {"Lumivo", "vqsim"}) {
        const std::string resolved = Shell("env -u LD_LIBRARY_PATH ldd '" + (copy / program).string() + "'");
        EXPECT_EQ(resolved.find(planted.string()), std::string::npos) << program << ":\n" << resolved;
        EXPECT_EQ(resolved.find("not found"), std::string::npos) << program << ":\n" << resolved;
    }
    fs::remove_all(parent);
}

} // namespace
