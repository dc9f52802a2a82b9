#pragma once

#include "plugins/common/plugin/PluginEntryPoint.h"
#include "plugins/vq7700/plugin/VQ7700Plugin.h"

// The library's single model-A plug-in object.
using VQ7700EntryPoint = PluginEntryPoint<VQ7700Plugin>;
