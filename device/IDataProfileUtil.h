#pragma once

#include "app/records/DeviceRecords.h"

#include <QString>

// Turns a plug-in's data-profile text into the program's DataProfile record.
class IDataProfileUtil {
public:
    // False only when the text is not a JSON object with at least one member; the profile is then
    // untouched. Otherwise true: each item's own flag tells whether it was read.
    virtual bool ParseDataProfile(const QString& text, App::DataProfile& profile) = 0;

protected:
    IDataProfileUtil() = default;
    IDataProfileUtil(const IDataProfileUtil&) = default;
    IDataProfileUtil& operator=(const IDataProfileUtil&) = default;
    ~IDataProfileUtil() = default;
};
