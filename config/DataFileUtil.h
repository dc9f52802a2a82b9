#pragma once

// The readers and the writer of the user's data files, grouped under DataFileUtil: accessory
// calibrations, colour-matching functions and user calibrations, with their shared layout.

#include "config/DataFileUtilAccessory.h"
#include "config/DataFileUtilCmf.h"
#include "config/DataFileUtilLayout.h"
#include "config/DataFileUtilUserCal.h"
