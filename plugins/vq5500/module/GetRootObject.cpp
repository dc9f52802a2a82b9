// The entry point of the loadable model-B plug-in, the only function it exports.

#include "plugins/vq5500/plugin/VQ5500EntryPoint.h"

PLUGIN_DEFINE_GET_ROOT_OBJECT(VQ5500EntryPoint)
