/*
 * Works out the folders the program uses. GetAppDataPath feeds the system's locations to
 * BuildAppDataPath, creates the result and keeps it, while GetAppDirPath keeps its answer only
 * once it has one. Paths from these two end in a slash, so a file name can be appended directly;
 * the result of InstalledFolder does not.
 */
#include "common/CommonUtilPaths.h"

#include "app/Constants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace CommonUtil {

QString BuildAppDataPath(const QString& firstAppDataLocation, const QString& genericDataLocation)
{
    static constexpr QLatin1StringView roaming("Roaming");
    const QString subFolder = QLatin1StringView(AppDataSubFolderText);
    const qsizetype at = firstAppDataLocation.indexOf(roaming);
    // Cuts off what Qt appends after "Roaming": "C:/U/Roaming/A" has it at 5, so the first 12
    // characters, "C:/U/Roaming", are kept.
    if (at >= 0)
        return firstAppDataLocation.left(at + roaming.size()) + u'/' + subFolder;
    QString base = genericDataLocation;
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + subFolder;
}

QString GetAppDataPath()
{
    // Function-local: constants of other files may ask for it while they are being built.
    static const QString path = [] {
        // value(0) gives an empty string for an empty list, which leads to the generic location.
        const QString result = BuildAppDataPath(
            QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        QDir().mkpath(result);
        return result;
    }();
    return path;
}

QString GetAppDirPath()
{
    static std::mutex mutex;
    static QString path;
    std::lock_guard lock(mutex);
    // An empty path means not known yet, so nothing is stored before the application object
    // exists.
    if (path.isEmpty() && QCoreApplication::instance() != nullptr)
        path = QCoreApplication::applicationDirPath() + u'/';
    return path;
}

QString InstalledFolder(const QString& programFolder, const QString& relative)
{
    if (programFolder.isEmpty() || relative.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(programFolder + u'/' + relative);
    return QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace CommonUtil
