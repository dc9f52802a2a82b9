#pragma once

#include "plugins/vqx/VQX.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Finds the device plug-ins and keeps those whose interface version the program accepts.
//
// A plug-in is a library with a C entry point "GetRootObject" that hands out the library's single
// VQX::ISensor object. Libraries are looked for in the program's folder and then in
// "plugins/lib/release" below an ancestor of it; a library that yields an object stays loaded
// for the rest of the run, every other library is unloaded at once.
class PluginLoader {
public:
    using PluginList = std::vector<std::shared_ptr<VQX::ISensor>>;

    // The folders searched, in order: the program folder, then the folder four levels up (five
    // when the program folder is called "debug" or "release" in any case) + "plugins/lib/release",
    // left out when one of those three folders does not exist.
    static QStringList SearchFolders(const QString& programFolder);

    // Replaces the list with the accepted plug-in objects, in the order their libraries were
    // found. {0, 0} when at least one was accepted, {9000, 0} when none was. An accepted plug-in
    // answers GetSupportedInterfaceVersion with {0, 0} and the required major number and at least
    // the required minor number.
    static VQX::RetCode LoadPlugins(const QString& programFolder, const VQX::VersionNumber& required,
                                    PluginList& plugins);
};
