// The entry point of the loadable model-A plug-in, the only function it exports.

#include "plugins/vq7700/plugin/VQ7700EntryPoint.h"

extern "C" __attribute__((visibility("default"))) int GetRootObject(void** object)
{
    return VQ7700EntryPoint::GetRootObject(object);
}
