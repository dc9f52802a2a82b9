#pragma once

#include "app/records/DeviceRecords.h"

// A profile that supports every item the measurement-conditions files know (the observer aside,
// which decides how the colour-matching functions are read).
inline App::DataProfile FullConditionsProfile()
{
    App::DataProfile p;
    p.channelInfo.userCalibrationChannel.supported = true;
    p.syncMode.supported = true;
    p.measurementAngle.supported = true;
    p.speedMode.supported = true;
    p.integrationTime.supported = true;
    p.brightnessUnit.supported = true;
    p.syncFrequency.supported = true;
    p.frameMode.supported = true;
    p.builtinNDMode.supported = true;
    p.darklessMode.supported = true;
    p.minusValue.supported = true;
    p.cmf.supported = true;
    p.ndFilter.supported = true;
    p.closeupLens.supported = true;
    p.optionalAccessories.supported = true;
    p.displayDataInRemoteMode.supported = true;
    return p;
}
