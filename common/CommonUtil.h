#pragma once

// Helpers shared by the whole program, one topic per header.
#include "common/CommonUtilLabels.h"
#include "common/CommonUtilLanguage.h"
#include "common/CommonUtilLook.h"
#include "common/CommonUtilPaths.h"
#include "common/CommonUtilRetCode.h"
