#pragma once

// Helpers shared by the whole program, one topic per header.
#include "common/CommonUtilPaths.h"
