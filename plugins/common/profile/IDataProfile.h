#pragma once

// Optional instrument features a device asks its data profile about before using them.
enum ProfileFeature : int {
    kFeatureVerticalSyncSignalDetection = 1,
    kFeatureSyncFrequencyScan = 2,
    kFeatureFinderShutter = 3,
    kFeatureMeasurementAngleControl = 4,
    kFeaturePreMeasurementMode3 = 5,
    kFeatureMeasureButtonDetection = 6,
    kFeatureBacklightMode = 7,
    kFeatureBacklightBrightnessMode = 8,
};

// The per-connection description of the connected instrument. Immutable once built.
class IDataProfile {
public:
    virtual ~IDataProfile() = default;
    virtual bool IsSupported(int feature) const = 0;
};
