/*
 * Fills the table of member names that DataProfileKeys looks up by DataProfileKey, one string per
 * enumerator.
 */
#include "plugins/common/profile/DataProfileKeys.h"

// Stops the build when the enum changes size, as a reminder to change the list below with it.
static_assert(DataProfileKeys::kCount == 67);

// Position alone ties a name to its key: "ndFilter" stands at 23 for NdFilterChannel and at 30 for
// NdFilter. A surplus string fails to compile, but a missing one shifts the later names and leaves
// the last empty.
DataProfileKeys::DataProfileKeys()
    : names{"type", "model", "variationCode", "firmwareVersion", "customNumber", "channelInfo",
            "speedMode", "syncMode", "name", "min", "max", "range", "size", "unit", "id",
            "capability", "integrationTime", "builtinNDMode", "darklessMode", "channel",
            "memoryChannel", "userCalibrationChannel", "closeUp", "ndFilter",
            "targetColorChannel", "coefficient", "level", "wave", "measurementAngle",
            "closeupLens", "ndFilter", "preMeasurement", "syncFrequency", "pitch",
            "verticalSyncSignal", "emissionFrequency", "externalVoltage", "frameMode",
            "wavelength", "optionalAccessories", "displayBacklightMode", "displayBacklight",
            "displayBacklightAtMeas", "displayBrightnessMode", "colorSpaceMode",
            "colorimetricValueMode", "displayNumberFormat", "observer", "cmf", "minusValue",
            "calibrationReminding", "finderShutter", "dateValue", "dateFormat", "year", "init",
            "brightnessUnit", "rs232cBaudrate", "rsPowerSupply", "displayDataInRemoteMode",
            "MULTI", "MANUAL", "supportedFeatures", "volatileMemory",
            "measurementAngleControlling", "keyMeasurementPressedDetection",
            "extSyncFrequencyScan"}
{
}
