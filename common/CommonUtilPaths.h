#pragma once

#include <QString>

namespace CommonUtil {

// The per-user folder, ending in "/": the first application-data location cut after "Roaming",
// else the generic data location, followed by "VARENTO/Lumivo/". Created when missing. Worked out
// on the first call (safe during static initialisation and from several threads) and kept.
QString GetAppDataPath();

// The folder of the running program followed by "/". Kept once the application object exists;
// before that it is empty and is asked again on the next call.
QString GetAppDirPath();

// The folder "relative" names from programFolder, cleaned, when it exists; else empty. An installed
// program finds its private folders this way (relative to bin/); in the build tree they are absent.
QString InstalledFolder(const QString& programFolder, const QString& relative);

// The rule behind GetAppDataPath, without caching or creating anything.
QString BuildAppDataPath(const QString& firstAppDataLocation, const QString& genericDataLocation);

} // namespace CommonUtil
