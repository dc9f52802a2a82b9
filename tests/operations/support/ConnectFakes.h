#pragma once

// What the connection operation needs besides the harness: a data-profile reader that hands
// over a profile the test builds, a measurement service that records the instrument it gets, a
// fake instrument offering every measurement setting, and a profile of such an instrument.

#include "device/IDataProfileUtil.h"
#include "operations/support/FakeMeasurementService.h"
#include "device/IMeasurementService.h"
#include "support/FakeSettingParts.h"

#include <initializer_list>
#include <memory>
#include <vector>

class FakeProfileReader final : public IDataProfileUtil {
public:
    bool ParseDataProfile(const QString& text, App::DataProfile& profile) override
    {
        texts.push_back(text);
        if (!accept)
            return false;
        profile = this->profile;
        return true;
    }

    App::DataProfile profile;
    bool accept = true;
    std::vector<QString> texts;
};

// An instrument with every interface the connection uses.
using ConnectableSensor =
    FakeVqx::FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeInstrumentInfoPart, FakeVqx::FakeRemoteModePart,
                        FakeVqx::FakeComCommandPart, FakeVqx::FakeAnglePart, FakeVqx::FakeSyncModePart,
                        FakeVqx::FakeSpeedPart, FakeVqx::FakeFrameModePart, FakeVqx::FakeDarklessPart,
                        FakeVqx::FakeUserCalChannelPart, FakeVqx::FakeBrightnessUnitPart,
                        FakeVqx::FakeDisplayOnRemotePart, FakeVqx::FakeNdFilterPart, FakeVqx::FakeCloseupLensPart,
                        FakeVqx::FakeOptionalAccessoryPart, FakeVqx::FakeNegativeValuePart,
                        FakeVqx::FakeIsoColorPart, FakeVqx::FakeObserverPart>;

// A supported profile list with the ids given, named "OPTION <id>".
App::ProfileOptionList ProfileOptions(std::initializer_list<int> ids);

// The profile of such an instrument: every setting supported, user-calibration channels 1 and 2,
// angle control, no display of data in remote mode (set displayDataInRemoteMode to have it).
App::DataProfile FullProfile();
