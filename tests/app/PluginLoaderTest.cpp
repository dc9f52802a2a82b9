// The loader against program folders laid out by each case from the fixture libraries.
#include "app/PluginLoader.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <set>
#include <string>

namespace {

enum class Where { Program, Second };
enum class How { Copy, Symlink, Text };

// The defaults let a table row name only a fixture and a file name, which means a real copy in the
// program folder. With How::Text the first field is written out as the file's content and no
// library is looked up.
struct Placement {
    const char* fixture;   // fixture target name, or the text of a data file
    const char* fileName;  // name in the folder
    Where where = Where::Program;
    How how = How::Copy;
};

QString FixturePath(const char* fixture)
{
    return QStringLiteral(PLUGIN_FIXTURE_DIR "/lib%1.so").arg(QLatin1StringView(fixture));
}

// Whether the library file is mapped into this process now.
bool IsMapped(const QString& path)
{
    // RTLD_NOLOAD makes dlopen return a handle only if the library is already resident, so asking
    // the question does not itself load the file and run its constructors.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without giving it back, the
    // probe would keep the library mapped and falsify later checks.
    dlclose(handle);
    return true;
}

// The live plug-in objects of a mapped library; -1 when it is not mapped.
int LiveObjects(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "FixtureLiveObjects"));
    // -2 stands for a mapped library that does not export the counter, so it cannot be mistaken
    // for 0 (mapped, no objects left) or -1 (not mapped).
    const int live = count != nullptr ? count() : -2;
    dlclose(handle);
    return live;
}

// Asks the object itself for its name through a cross-cast to IPluginInfo. An object without that
// interface yields an empty string, which would then show up in the accepted set and fail the
// comparison there.
std::string TypeName(const std::shared_ptr<VQX::ISensor>& plugin)
{
    std::string name;
    if (auto* info = dynamic_cast<VQX::IPluginInfo*>(plugin.get()))
        info->GetPluginTypeName(name);
    return name;
}

// A program folder and a second (private) folder of plug-ins.
class PluginFolders {
public:
    PluginFolders()
    {
        program = root.path() + QStringLiteral("/bin");
        // Only the path is set here; Place makes this folder when a placement needs it. Cases that
        // use the program folder alone therefore also run the loader with a second folder that
        // does not exist.
        second = root.path() + QStringLiteral("/lib/lumivo");
        QDir().mkpath(program);
    }

    bool Place(const Placement& placement)
    {
        const QString folder = placement.where == Where::Program ? program : second;
        QDir().mkpath(folder);
        const QString target = folder + u'/' + QLatin1StringView(placement.fileName);
        switch (placement.how) {
        case How::Copy:
            // QFile::copy does not overwrite, so two placements with the same folder and file name
            // make the second call return false and stop the test at its ASSERT.
            return QFile::copy(FixturePath(placement.fixture), target);
        case How::Symlink:
            return QFile::link(FixturePath(placement.fixture), target);
        case How::Text: {
            QFile file(target);
            // Requires at least one byte written, so a Text placement with an empty string counts
            // as failed.
            return file.open(QIODevice::WriteOnly) && file.write(placement.fixture) > 0;
        }
        }
        return false;
    }

    QString PathOf(const Placement& placement) const
    {
        return (placement.where == Where::Program ? program : second) + u'/'
            + QLatin1StringView(placement.fileName);
    }

    PluginLoader::PluginList Load(VQX::RetCode& result) const
    {
        // The list starts with one null entry. If the loader appended to it, the null check and
        // the size comparison in the tests would notice the leftover.
        PluginLoader::PluginList plugins{nullptr};  // replaced, not appended to
        result = PluginLoader::LoadPluginsFrom({program, second}, {1, 0, 0, 0}, plugins);
        return plugins;
    }

    // Owns the folder tree on disk and removes it on destruction, so the two paths below are
    // usable only while this object lives.
    QTemporaryDir root;
    QString program;
    QString second;
};

// Expected when no candidate yields an object: empty folders, wrong file names, a symlink, a data
// file, no entry point or a null object. NoneCompatible is for objects that were created but then
// turned down. Both come with code 9000, so only the log text tells them apart.
const QString NoValid = QStringLiteral("ErrorLog: No valid plugins were found.");
const QString NoneCompatible =
    QStringLiteral("ErrorLog: None of the candidate plugins is compatible with this Application.");

struct LoadCase {
    const char* name;
    std::vector<Placement> placements;
    std::set<std::string> accepted;  // type names of the accepted objects
    int code;
    QStringList log;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures where it
// would otherwise dump the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PluginLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PluginLoading, AcceptsExactlyTheCompatiblePlugins)
{
    const LoadCase& c = GetParam();
    PluginFolders folders;
    for (const Placement& placement : c.placements)
        ASSERT_TRUE(folders.Place(placement)) << placement.fileName;
    // Must exist before Load, since the log lines to compare are the ones written during that
    // call.
    const LogCapture log;

    VQX::RetCode result;
    const PluginLoader::PluginList plugins = folders.Load(result);

    std::set<std::string> accepted;
    for (const auto& plugin : plugins) {
        ASSERT_NE(plugin, nullptr);
        accepted.insert(TypeName(plugin));
    }
    EXPECT_EQ(accepted, c.accepted);
    // The set merges equal names, so it alone would miss a plug-in returned twice: two
    // fixture_v1_0 objects still give a set of one, but a list of two.
    EXPECT_EQ(plugins.size(), c.accepted.size());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(result, (VQX::RetCode{c.code, 0}));
    EXPECT_EQ(log.Texts(), c.log);
}

// The rows copy NoValid and NoneCompatible during static initialization, so those strings must
// stay defined above this table. A mixed folder counts as success: of versions 2.0, 1.0, 0.9 and
// 1.3, the two 1.x plug-ins are accepted, the code is 0 and nothing is logged about the others.
const LoadCase LoadCases[] = {
    {"OneValidPluginInTheProgramFolder", {{"fixture_v1_0", "libVQ7700Plugin.so"}},
     {"fixture_v1_0"}, 0, {}},
    {"HigherMinorIsAccepted", {{"fixture_v1_3", "libVQ7700Plugin.so"}}, {"fixture_v1_3"}, 0, {}},
    {"MajorTwoIsRejected", {{"fixture_v2_0", "libVQ7700Plugin.so"}}, {}, 9000, {NoneCompatible}},
    {"MajorZeroIsRejected", {{"fixture_v0_9", "libVQ7700Plugin.so"}}, {}, 9000, {NoneCompatible}},
    {"FailedVersionQueryIsRejected", {{"fixture_version_error", "libAPlugin.so"}}, {}, 9000,
     {NoneCompatible}},
    {"ObjectWithoutPluginInfoIsRejected", {{"fixture_no_info", "libAPlugin.so"}}, {}, 9000,
     {NoneCompatible}},
    {"OnlyTheCompatibleOfSeveral",
     {{"fixture_v2_0", "libAPlugin.so"}, {"fixture_v1_0", "libBPlugin.so"}, {"fixture_v0_9", "libCPlugin.so"},
      {"fixture_v1_3", "libDPlugin.so"}},
     {"fixture_v1_0", "fixture_v1_3"}, 0, {}},
    {"EmptyFolders", {}, {}, 9000, {NoValid}},
    {"NoEntryPoint", {{"fixture_no_entry", "libAPlugin.so"}}, {}, 9000, {NoValid}},
    {"NullObject", {{"fixture_null_object", "libAPlugin.so"}}, {}, 9000, {NoValid}},
    {"SymlinkIsNotFollowed", {{"fixture_v1_0", "libAPlugin.so", Where::Program, How::Symlink}}, {},
     9000, {NoValid}},
    {"OnlyPluginFileNamesAreLoaded",
     {{"fixture_v1_0", "libChromalyx.so"}, {"fixture_v1_0", "libAPlugin.so.1"}, {"fixture_v1_0", "libAPlugin"},
      {"fixture_v1_0", "Plugin.so"}, {"fixture_v1_0", "libPlugin.so"}, {"fixture_v1_0", "APlugin.so"}},
     {}, 9000, {NoValid}},
    {"DataFileIsPassedOver", {{"not a library", "libNotesPlugin.so", Where::Program, How::Text}}, {}, 9000,
     {NoValid}},
    {"SecondFolderAddsItsPlugins",
     {{"fixture_v1_0", "libAPlugin.so"}, {"fixture_v1_3", "libBPlugin.so", Where::Second}},
     {"fixture_v1_0", "fixture_v1_3"}, 0, {}},
    {"ProgramFolderWinsABaseName",
     {{"fixture_v1_0", "libAPlugin.so"}, {"fixture_v1_3", "libAPlugin.so", Where::Second}},
     {"fixture_v1_0"}, 0, {}},
};

// The case name becomes part of the test name, so it has to be unique and limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PluginLoading, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PluginSearchFolders, StartWithTheProgramFolderAndNeverReachAboveTheInstallation)
{
    // The old search also looked in plugins/lib/release four or five levels above the program.
    QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/a/b/c/d/release");
    QDir().mkpath(program);
    // These folders really exist, so a search that lists only existing folders would still reveal
    // them. Counting up from release, a is four levels above and the root five.
    QDir().mkpath(root.path() + QStringLiteral("/plugins/lib/release"));
    QDir().mkpath(root.path() + QStringLiteral("/a/plugins/lib/release"));
    const QStringList searched = PluginLoader::SearchFolders(program);
    // Stops here on an empty list, because front() below needs an element.
    ASSERT_FALSE(searched.isEmpty());
    EXPECT_EQ(searched.front(), program);
    for (const QString& folder : searched)
        EXPECT_FALSE(folder.contains(QStringLiteral("plugins/lib/release"))) << folder.toStdString();
    EXPECT_LE(searched.size(), 2);
}

// A plug-in, or its folder, that another user owns or may change is never handed to the dynamic
// loader (its constructors would run as this user). Under root the other user is uid 65534
// (chown); group- and other-writable modes are played with chmod.
TEST(PluginTrust, AFileOrFolderAnotherUserCouldHaveWrittenIsNotLoaded)
{
    constexpr uid_t kOther = 65534;
    // Giving a file to another uid needs privilege, so the two chown cases are passed over for an
    // ordinary user while the chmod and link cases still run.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        bool needsRoot;
        // Spoils one property of an otherwise loadable plug-in and returns whether that worked, so
        // a setup failure is not taken for a rejection. Mode 0775 gives write permission to the
        // group but not to others, 0757 the reverse.
        std::function<bool(const QString& file, const QString& folder)> fault;
        const char* logged;
    } cases[] = {
        {"file of another user", true,
         [](const QString& file, const QString&) { return ::chown(QFile::encodeName(file), kOther, kOther) == 0; },
         "owned by uid 65534"},
        {"file writable by its group", false,
         [](const QString& file, const QString&) { return ::chmod(QFile::encodeName(file), 0775) == 0; },
         "writable by its group"},
        {"file writable by others", false,
         [](const QString& file, const QString&) { return ::chmod(QFile::encodeName(file), 0757) == 0; },
         "writable by others"},
        {"folder of another user", true,
         [](const QString&, const QString& folder) { return ::chown(QFile::encodeName(folder), kOther, kOther) == 0; },
         "owned by uid 65534"},
        {"folder writable by others, sticky", false,
         [](const QString&, const QString& folder) { return ::chmod(QFile::encodeName(folder), 01777) == 0; },
         "writable by others"},
        {"folder is a link to a folder", false,
         [](const QString&, const QString& folder) {
             // The real folder moves aside and a link takes its old name, so the plug-in's path
             // still resolves and only the link itself can be the reason for refusal.
             const QString real = folder + QStringLiteral(".real");
             return QDir().rename(folder, real) && QFile::link(real, folder);
         },
         "a symbolic link"},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root)
            continue;
        // A fresh tree for each case keeps a changed owner or mode from leaking into the next one.
        PluginFolders folders;
        // The program folder stays empty, so the spoiled plug-in is the sole candidate and its
        // refusal must give an empty list and code 9000.
        const Placement plugin{"fixture_v1_0", "libVQ7700Plugin.so", Where::Second};
        ASSERT_TRUE(folders.Place(plugin)) << c.name;
        const QString file = folders.PathOf(plugin);
        ASSERT_TRUE(c.fault(file, folders.second)) << c.name;
        const LogCapture log;
        VQX::RetCode result;
        const PluginLoader::PluginList plugins = folders.Load(result);
        EXPECT_TRUE(plugins.empty()) << c.name;
        EXPECT_EQ(result, (VQX::RetCode{9000, 0})) << c.name;
        // An empty list is not enough, as a library could be loaded first and its object rejected
        // later. Rejected libraries stay mapped, so this check would expose that.
        EXPECT_FALSE(IsMapped(file)) << c.name << ": the library was loaded";
        EXPECT_TRUE(log.Texts().join(u'\n').contains(QLatin1StringView(c.logged)))
            << c.name << ": " << log.Texts().join(u'\n').toStdString();
    }
}

TEST(PluginLifetime, RejectedObjectsAreDestroyedAndOnlyLibrariesWithoutObjectAreUnloaded)
{
    PluginFolders folders;
    const Placement accepted{"fixture_v1_0", "libAPlugin.so"};
    const Placement rejected{"fixture_v2_0", "libBPlugin.so"};
    const Placement noEntry{"fixture_no_entry", "libCPlugin.so"};
    // Shares its base name with the accepted plug-in but lies in the second folder, so it loses to
    // it despite its compatible version 1.3.
    const Placement shadowed{"fixture_v1_3", "libAPlugin.so", Where::Second};
    for (const Placement& placement : {accepted, rejected, noEntry, shadowed})
        ASSERT_TRUE(folders.Place(placement));

    VQX::RetCode result;
    PluginLoader::PluginList plugins = folders.Load(result);
    ASSERT_EQ(result, (VQX::RetCode{0, 0}));
    ASSERT_EQ(plugins.size(), 1u);

    EXPECT_EQ(LiveObjects(folders.PathOf(accepted)), 1);
    // 0 rather than -1 is the point: the object is gone, yet the library is still mapped.
    EXPECT_EQ(LiveObjects(folders.PathOf(rejected)), 0) << "rejected object destroyed, library kept";
    EXPECT_FALSE(IsMapped(folders.PathOf(noEntry)));
    EXPECT_FALSE(IsMapped(folders.PathOf(shadowed)));

    plugins.clear();  // destroys the object through its virtual destructor; the library stays
    // The count can still be read after the last object is gone, which shows that dropping the
    // list does not unload the library.
    EXPECT_EQ(LiveObjects(folders.PathOf(accepted)), 0);
}

} // namespace
