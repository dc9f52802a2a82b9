#include "app/PluginLoader.h"

#include "app/DebugLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The entry point every plug-in exports; it stores its object's VQX::ISensor address.
using GetRootObjectFunction = int (*)(void**);

constexpr int NoPluginCode = 9000;

struct Candidate {
    std::shared_ptr<VQX::ISensor> object;
    QString baseName;
};

bool HasBaseName(const std::vector<Candidate>& candidates, const QString& baseName)
{
    for (const Candidate& candidate : candidates) {
        if (candidate.baseName == baseName)
            return true;
    }
    return false;
}

// Loads one file and appends its object to the candidates; a library that yields none is unloaded.
void LoadCandidate(const QFileInfo& entry, std::vector<Candidate>& candidates)
{
    // Destroying a QLibrary does not unload it: a library that yields a candidate stays mapped.
    QLibrary library(entry.absoluteFilePath());
    if (!library.load())
        return;
    const QString baseName = entry.baseName();
    if (HasBaseName(candidates, baseName)) {
        library.unload();
        return;
    }
    const auto getRootObject =
        reinterpret_cast<GetRootObjectFunction>(library.resolve("GetRootObject"));
    if (getRootObject == nullptr) {
        library.unload();
        return;
    }
    void* object = nullptr;
    getRootObject(&object);
    if (object == nullptr) {
        library.unload();
        return;
    }
    candidates.push_back({std::shared_ptr<VQX::ISensor>(static_cast<VQX::ISensor*>(object)), baseName});
}

bool IsCompatible(VQX::ISensor& object, const VQX::VersionNumber& required)
{
    auto* info = dynamic_cast<VQX::IPluginInfo*>(&object);
    if (info == nullptr)
        return false;
    VQX::VersionNumber version;
    const VQX::RetCode result = info->GetSupportedInterfaceVersion(version);
    return result.code == 0 && result.category == 0 && version.major == required.major
        && version.minor >= required.minor;
}

} // namespace

QStringList PluginLoader::SearchFolders(const QString& programFolder)
{
    QStringList folders{programFolder};
    QDir dir(programFolder);
    const QString last = dir.dirName().toLower();
    if (last == QLatin1StringView("debug") || last == QLatin1StringView("release"))
        dir.cdUp();
    for (int level = 0; level < 4; ++level)
        dir.cdUp();  // stays at the root
    if (dir.cd(QStringLiteral("plugins")) && dir.cd(QStringLiteral("lib"))
        && dir.cd(QStringLiteral("release")))
        folders << dir.path();
    return folders;
}

VQX::RetCode PluginLoader::LoadPlugins(const QString& programFolder,
                                       const VQX::VersionNumber& required, PluginList& plugins)
{
    plugins.clear();
    std::vector<Candidate> candidates;
    for (const QString& folder : SearchFolders(programFolder)) {
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            if (entry.completeSuffix().isEmpty())
                continue;
            LoadCandidate(entry, candidates);
        }
    }
    if (candidates.empty()) {
        DebugLogger::Log("No valid plugins were found.", LogCategory::ErrorLog);
        return {NoPluginCode, 0};
    }
    for (const Candidate& candidate : candidates) {
        if (IsCompatible(*candidate.object, required))
            plugins.push_back(candidate.object);
    }
    if (plugins.empty()) {
        DebugLogger::Log("None of the candidate plugins is compatible with this Application.",
                         LogCategory::ErrorLog);
        return {NoPluginCode, 0};
    }
    return {0, 0};
}
