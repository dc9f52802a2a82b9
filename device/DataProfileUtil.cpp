#include "device/DataProfileUtil.h"

DataProfileUtil::DataProfileUtil() = default;

DataProfileUtil::~DataProfileUtil() = default;

bool DataProfileUtil::ParseDataProfile(const QString&, App::DataProfile&)
{
    return false;
}
