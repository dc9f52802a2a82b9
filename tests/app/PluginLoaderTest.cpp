// The loader against program folders laid out by each case from the fixture libraries.
#include "app/PluginLoader.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <set>
#include <string>

namespace {

enum class Where { Program, Second };
enum class How { Copy, Symlink, Text };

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
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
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
    const int live = count != nullptr ? count() : -2;
    dlclose(handle);
    return live;
}

std::string TypeName(const std::shared_ptr<VQX::ISensor>& plugin)
{
    std::string name;
    if (auto* info = dynamic_cast<VQX::IPluginInfo*>(plugin.get()))
        info->GetPluginTypeName(name);
    return name;
}

// A tree root/a/b/c/<program> with the second folder root/plugins/lib/release (four levels up, or
// five when the program folder is called debug or release).
class PluginFolders {
public:
    explicit PluginFolders(const QString& programName = QStringLiteral("bin"))
    {
        const QString parent = programName.toLower() == u"debug" || programName.toLower() == u"release"
            ? QStringLiteral("/a/b/c/d/")
            : QStringLiteral("/a/b/c/");
        program = root.path() + parent + programName;
        second = root.path() + QStringLiteral("/plugins/lib/release");
        QDir().mkpath(program);
    }

    bool Place(const Placement& placement)
    {
        const QString folder = placement.where == Where::Program ? program : second;
        QDir().mkpath(folder);
        const QString target = folder + u'/' + QLatin1StringView(placement.fileName);
        switch (placement.how) {
        case How::Copy:
            return QFile::copy(FixturePath(placement.fixture), target);
        case How::Symlink:
            return QFile::link(FixturePath(placement.fixture), target);
        case How::Text: {
            QFile file(target);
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

    QTemporaryDir root;
    QString program;
    QString second;
};

const QString NoValid = QStringLiteral("ErrorLog: No valid plugins were found.");
const QString NoneCompatible =
    QStringLiteral("ErrorLog: None of the candidate plugins is compatible with this Application.");

struct LoadCase {
    const char* name;
    std::vector<Placement> placements;
    std::set<std::string> accepted;  // type names of the accepted objects
    int code;
    QStringList log;
    const char* programName = "bin";
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PluginLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PluginLoading, AcceptsExactlyTheCompatiblePlugins)
{
    const LoadCase& c = GetParam();
    PluginFolders folders{QLatin1StringView(c.programName)};
    for (const Placement& placement : c.placements)
        ASSERT_TRUE(folders.Place(placement)) << placement.fileName;
    const LogCapture log;

    PluginLoader::PluginList plugins{nullptr};  // replaced, not appended to
    const VQX::RetCode result = PluginLoader::LoadPlugins(folders.program, {1, 0, 0, 0}, plugins);

    std::set<std::string> accepted;
    for (const auto& plugin : plugins) {
        ASSERT_NE(plugin, nullptr);
        accepted.insert(TypeName(plugin));
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(plugins.size(), c.accepted.size());
    EXPECT_EQ(result, (VQX::RetCode{c.code, 0}));
    EXPECT_EQ(log.Texts(), c.log);
}

const LoadCase LoadCases[] = {
    {"OneValidPluginInTheProgramFolder", {{"fixture_v1_0", "libVQ7700Plugin.so"}},
     {"fixture_v1_0"}, 0, {}},
    {"HigherMinorIsAccepted", {{"fixture_v1_3", "libVQ7700Plugin.so"}}, {"fixture_v1_3"}, 0, {}},
    {"MajorTwoIsRejected", {{"fixture_v2_0", "libVQ7700Plugin.so"}}, {}, 9000, {NoneCompatible}},
    {"MajorZeroIsRejected", {{"fixture_v0_9", "libVQ7700Plugin.so"}}, {}, 9000, {NoneCompatible}},
    {"FailedVersionQueryIsRejected", {{"fixture_version_error", "libA.so"}}, {}, 9000,
     {NoneCompatible}},
    {"ObjectWithoutPluginInfoIsRejected", {{"fixture_no_info", "libA.so"}}, {}, 9000,
     {NoneCompatible}},
    {"OnlyTheCompatibleOfSeveral",
     {{"fixture_v2_0", "libA.so"}, {"fixture_v1_0", "libB.so"}, {"fixture_v0_9", "libC.so"},
      {"fixture_v1_3", "libD.so.1"}},
     {"fixture_v1_0", "fixture_v1_3"}, 0, {}},
    {"EmptyFolders", {}, {}, 9000, {NoValid}},
    {"NoEntryPoint", {{"fixture_no_entry", "libA.so"}}, {}, 9000, {NoValid}},
    {"NullObject", {{"fixture_null_object", "libA.so"}}, {}, 9000, {NoValid}},
    {"SymlinkIsNotFollowed", {{"fixture_v1_0", "libA.so", Where::Program, How::Symlink}}, {},
     9000, {NoValid}},
    {"FileWithoutDotIsNeverLoaded", {{"fixture_v1_0", "libA"}}, {}, 9000, {NoValid}},
    {"DataFileIsPassedOver", {{"not a library", "notes.txt", Where::Program, How::Text}}, {}, 9000,
     {NoValid}},
    {"SecondFolderAddsItsPlugins",
     {{"fixture_v1_0", "libA.so"}, {"fixture_v1_3", "libB.so", Where::Second}},
     {"fixture_v1_0", "fixture_v1_3"}, 0, {}},
    {"ProgramFolderWinsABaseName",
     {{"fixture_v1_0", "libA.so"}, {"fixture_v1_3", "libA.so.2", Where::Second}},
     {"fixture_v1_0"}, 0, {}},
    {"ReleaseFolderLooksFiveLevelsUp", {{"fixture_v1_3", "libB.so", Where::Second}},
     {"fixture_v1_3"}, 0, {}, "Release"},
    {"DebugFolderLooksFiveLevelsUp", {{"fixture_v1_3", "libB.so", Where::Second}},
     {"fixture_v1_3"}, 0, {}, "DEBUG"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PluginLoading, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PluginSearchFolders, SecondFolderNeedsTheWholePluginsLibReleaseChain)
{
    const struct {
        const char* name;
        const char* programName;
        const char* made;  // folder made below the root
        bool searched;
    } cases[] = {
        {"whole chain", "bin", "plugins/lib/release", true},
        {"no release", "bin", "plugins/lib", false},
        {"no lib", "bin", "plugins/release", false},
        {"release program folder, chain four up", "release", "a/plugins/lib/release", false},
        {"release program folder, chain five up", "release", "plugins/lib/release", true},
    };
    for (const auto& c : cases) {
        PluginFolders folders{QLatin1StringView(c.programName)};
        QDir().mkpath(folders.root.path() + u'/' + QLatin1StringView(c.made));
        const QStringList searched = PluginLoader::SearchFolders(folders.program);
        QStringList expected{folders.program};
        if (c.searched)
            expected << folders.second;
        EXPECT_EQ(searched, expected) << c.name;
    }
}

TEST(PluginSearchFolders, GoingUpFromTheRootStaysThere)
{
    EXPECT_EQ(PluginLoader::SearchFolders(QStringLiteral("/")).value(0), QStringLiteral("/"));
    EXPECT_LE(PluginLoader::SearchFolders(QStringLiteral("/")).size(), 2);
}

TEST(PluginLifetime, RejectedObjectsAreDestroyedAndOnlyLibrariesWithoutObjectAreUnloaded)
{
    PluginFolders folders;
    const Placement accepted{"fixture_v1_0", "libA.so"};
    const Placement rejected{"fixture_v2_0", "libB.so"};
    const Placement noEntry{"fixture_no_entry", "libC.so"};
    const Placement shadowed{"fixture_v1_3", "libA.so", Where::Second};
    for (const Placement& placement : {accepted, rejected, noEntry, shadowed})
        ASSERT_TRUE(folders.Place(placement));

    PluginLoader::PluginList plugins;
    ASSERT_EQ(PluginLoader::LoadPlugins(folders.program, {1, 0, 0, 0}, plugins),
              (VQX::RetCode{0, 0}));
    ASSERT_EQ(plugins.size(), 1u);

    EXPECT_EQ(LiveObjects(folders.PathOf(accepted)), 1);
    EXPECT_EQ(LiveObjects(folders.PathOf(rejected)), 0) << "rejected object destroyed, library kept";
    EXPECT_FALSE(IsMapped(folders.PathOf(noEntry)));
    EXPECT_FALSE(IsMapped(folders.PathOf(shadowed)));

    plugins.clear();  // destroys the object through its virtual destructor; the library stays
    EXPECT_EQ(LiveObjects(folders.PathOf(accepted)), 0);
}

} // namespace
