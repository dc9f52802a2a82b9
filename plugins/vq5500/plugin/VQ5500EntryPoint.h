#pragma once

#include "plugins/common/plugin/PluginEntryPoint.h"
#include "plugins/vq5500/plugin/VQ5500Plugin.h"

// The library's single model-B plug-in object.
using VQ5500EntryPoint = PluginEntryPoint<VQ5500Plugin>;
