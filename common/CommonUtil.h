#pragma once

// Helpers shared by the whole program, one topic per header.
#include "common/CommonUtilLanguage.h"
#include "common/CommonUtilPaths.h"
