/*
 * Creates the plug-in object on the first request and hands out that same object until its
 * destructor calls Forget. One mutex guards the stored pointer, so concurrent first calls build
 * one object; a failed allocation puts null in the caller's pointer, while the return value stays
 * 0.
 */
#include "plugins/vq7700/plugin/VQ7700EntryPoint.h"

#include "plugins/vq7700/plugin/VQ7700Plugin.h"

#include <mutex>
#include <new>

namespace {

std::mutex entryPointLock;
VQ7700Plugin* storedObject = nullptr;

} // namespace

namespace VQ7700EntryPoint {

int GetRootObject(void** object)
{
    if (object == nullptr) return 0;
    std::lock_guard<std::mutex> lock(entryPointLock);
    if (storedObject == nullptr) {
        try {
            storedObject = new (std::nothrow) VQ7700Plugin();
        } catch (...) {
            storedObject = nullptr;  // building the core failed: nothing is stored, the next call tries again
        }
    }
    *object = static_cast<VQX::ISensor*>(storedObject);
    return 0;
}

void Forget(const VQ7700Plugin* plugin)
{
    std::lock_guard<std::mutex> lock(entryPointLock);
    if (storedObject == plugin) storedObject = nullptr;
}

} // namespace VQ7700EntryPoint
