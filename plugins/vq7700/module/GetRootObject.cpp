// The entry point of the loadable model-A plug-in, the only function it exports.

#include "plugins/vq7700/plugin/VQ7700EntryPoint.h"

PLUGIN_DEFINE_GET_ROOT_OBJECT(VQ7700EntryPoint)
