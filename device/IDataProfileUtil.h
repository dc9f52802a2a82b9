#pragma once

#include "app/records/DeviceRecords.h"

#include <QString>

// Reads a plug-in's data-profile JSON text into the program's record. Owned through a shared
// pointer to the implementing class, never deleted through the interface.
class IDataProfileUtil {
public:
    virtual bool ParseDataProfile(const QString& profileText, App::DataProfile& profile) = 0;

protected:
    IDataProfileUtil() = default;
    IDataProfileUtil(const IDataProfileUtil&) = default;
    IDataProfileUtil& operator=(const IDataProfileUtil&) = default;
    ~IDataProfileUtil() = default;
};
