#pragma once

#include "plugins/vqx/VQX.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Finds the device plug-ins and keeps those whose interface version the program accepts.
//
// A plug-in is a library with a C entry point "GetRootObject" that hands out the library's single
// VQX::ISensor object. Only files named "lib<name>Plugin.so" are loaded, and only from a folder
// and as a file that this user or root owns and that neither group nor others may write: nothing
// another user could have put there runs in this process. A library that yields an object stays
// loaded for the rest of the run, every other library is unloaded at once.
class PluginLoader {
public:
    using PluginList = std::vector<std::shared_ptr<VQX::ISensor>>;

    // The folders searched, in order: the program folder, then, in a build made with
    // LUMIVO_PRIVATE_LIBDIR (a path relative to the program folder), that folder.
    static QStringList SearchFolders(const QString& programFolder);

    // Whether a file name is a plug-in's: "lib" + a name ending in "Plugin" + ".so".
    static bool IsPluginFileName(const QString& fileName);

    // Replaces the list with the accepted plug-in objects, in the order their libraries were
    // found. {0, 0} when at least one was accepted, {9000, 0} when none was. An accepted plug-in
    // answers GetSupportedInterfaceVersion with {0, 0} and the required major number and at least
    // the required minor number.
    static VQX::RetCode LoadPlugins(const QString& programFolder, const VQX::VersionNumber& required,
                                    PluginList& plugins);
    // What the last search refused, one line for each folder or file: "plug-in folder PATH is not
    // loaded: REASON". Empty when nothing was refused.
    static QStringList LastRefusals();
    // The same over a given list of folders.
    static VQX::RetCode LoadPluginsFrom(const QStringList& folders, const VQX::VersionNumber& required,
                                        PluginList& plugins);
};
