/*
 * Builds a data profile in memory, without parsing profile text, so that a test can change single
 * fields before it hands the profile on. Simple settings go through one helper, while modes with
 * extra limits are filled in field by field.
 */
#include "operations/support/ConnectFakes.h"

namespace {

App::ProfileOptionList Options(std::initializer_list<int> ids)
{
    // The setting counts as supported even for an empty id list, which gives one that exists but
    // offers no choice.
    App::ProfileOptionList list;
    list.supported = true;
    for (const int id : ids)
        list.options.push_back({QStringLiteral("OPTION %1").arg(id), id});
    return list;
}

} // namespace

App::ProfileOptionList ProfileOptions(std::initializer_list<int> ids)
{
    return Options(ids);
}

App::DataProfile FullProfile()
{
    App::DataProfile p;
    p.type = {true, QStringLiteral("VQ-7700")};
    p.model = {true, QStringLiteral("VQ-7700")};
    p.channelInfo.userCalibrationChannel.supported = true;
    p.channelInfo.userCalibrationChannel.channelMin = 0;
    p.channelInfo.userCalibrationChannel.channelMax = 2;
    p.syncMode.supported = true;
    for (const int id : {0, 1, 2})
        p.syncMode.options.push_back({QStringLiteral("SYNC %1").arg(id), id, {}});
    p.speedMode.supported = true;
    // Every speed mode permits every built-in ND and darkless mode (named as Options names them).
    const std::vector<QString> modeNames{QStringLiteral("OPTION 0"), QStringLiteral("OPTION 1"),
                                         QStringLiteral("OPTION 2")};
    for (const int id : {0, 1, 2, 3, 4})
        p.speedMode.options.push_back({QStringLiteral("SPEED %1").arg(id), id, {}, modeNames, modeNames});
    p.integrationTime.supported = true;
    // Manual time counts in microseconds and multi time in seconds; both end at the same limit, as
    // 120000000 us are 120 s.
    p.integrationTime.manual = {1000, 120000000, QStringLiteral("us")};
    p.integrationTime.multi = {1, 120, QStringLiteral("s")};
    p.syncFrequency.supported = true;
    p.syncFrequency.internal = {20.0, 200.0, 0.01, true, true};
    p.builtinNDMode = Options({0, 1, 2});
    p.frameMode = Options({0, 1});
    p.darklessMode = Options({0, 1, 2});
    p.measurementAngle = Options({0, 1, 2});
    p.brightnessUnit = Options({0, 1});
    p.minusValue = Options({0, 1});
    p.cmf = Options({0, 1});
    p.observer = Options({0, 1});
    p.ndFilter = Options({0, 1, 2});
    p.closeupLens = Options({0, 1});
    // The ids have a gap, so id and position differ: id 3 stands at index 2.
    p.optionalAccessories = Options({0, 1, 3});
    p.supportedFeatures.measurementAngleControlling = true;
    return p;
}
