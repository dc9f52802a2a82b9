#include "app/PluginLoader.h"

#include "app/DebugLogger.h"
#include "app/StartupReport.h"
#include "platform/sysroot/FileTrust.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>

namespace {

// The entry point every plug-in exports; it stores its object's VQX::ISensor address.
using GetRootObjectFunction = int (*)(void**);

constexpr int NoPluginCode = 9000;

// The folders and files the last search left out, with the reason of each.
QStringList refusals;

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

// A folder (not a link to one) or regular file that platform::IsTrusted; a refused one that
// exists is reported.
bool IsTrustedPath(const QString& path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return false;
    std::string reason = folder ? platform::UntrustedFolderReason(name.toStdString())
                                : (S_ISREG(st.st_mode) ? platform::UntrustedReason(st) : "not a regular file");
    if (reason.empty())
        return true;
    // Said on standard error: a plug-in left out this way is never a silent "no instrument".
    const QString refusal = QStringLiteral("plug-in %1 %2 is not loaded: %3")
                                .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"), path,
                                     QString::fromStdString(reason));
    StartupReport::ToStandardError(refusal);
    refusals << refusal;
    return false;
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
#ifdef LUMIVO_PRIVATE_LIBDIR
    folders << QDir::cleanPath(programFolder + u'/' + QStringLiteral(LUMIVO_PRIVATE_LIBDIR));
#endif
    return folders;
}

bool PluginLoader::IsPluginFileName(const QString& fileName)
{
    static const QLatin1StringView prefix("lib");
    static const QLatin1StringView suffix("Plugin.so");
    return fileName.size() > prefix.size() + suffix.size() && fileName.startsWith(prefix)
        && fileName.endsWith(suffix);
}

QStringList PluginLoader::LastRefusals()
{
    return refusals;
}

VQX::RetCode PluginLoader::LoadPlugins(const QString& programFolder, const VQX::VersionNumber& required,
                                       PluginList& plugins)
{
    return LoadPluginsFrom(SearchFolders(programFolder), required, plugins);
}

VQX::RetCode PluginLoader::LoadPluginsFrom(const QStringList& folders, const VQX::VersionNumber& required,
                                           PluginList& plugins)
{
    plugins.clear();
    refusals.clear();
    std::vector<Candidate> candidates;
    for (const QString& folder : folders) {
        if (!IsTrustedPath(folder, true))
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            // The name and the owner are checked before the dynamic loader runs any of its code.
            if (IsPluginFileName(entry.fileName()) && IsTrustedPath(entry.absoluteFilePath(), false))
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
