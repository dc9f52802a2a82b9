#pragma once

#include "app/records/MeasRecords.h"

// Measurement conditions of the measure-setting tests: every item of the dialog valid, the sync
// and speed modes given, 100 ms integration time and 60 Hz.
inline App::MeasConditions SampleMeasConditions(int syncMode = 0, int speedMode = 0)
{
    App::MeasConditions c;
    c.userCalCh = {true, 0};
    c.syncMode = {true, syncMode};
    c.angle = {true, 0};
    c.speedMode = {true, speedMode};
    c.integrationTimeUsec = {true, 100000};
    c.frequency = {true, 60.0};
    c.intgMode = {true, 0};
    c.inNdFilter = {true, 0};
    c.darklessMode = {true, 0};
    return c;
}
