#pragma once

#include "plugins/vqx/VQX.h"

#include <atomic>
#include <mutex>
#include <new>

// The single plug-in object of a library, made on the first request. Requests are serialised by
// the entry point's lock. The object clears itself from here when it is destroyed (Forget), so a
// request after that makes a new one instead of handing out a dangling pointer.
//
// Each plug-in type has its own object and lock; `Lock` is replaceable for tests.
template <class Plugin, class Lock = std::mutex>
class PluginEntryPoint {
public:
    // Result when the entry point could not run (its lock failed); `*object` is then null.
    static constexpr int kEntryPointFailed = 1;

    // Writes the object's VQX::ISensor address to `*object` and returns 0; the address is null
    // when the object could not be made, and the next request tries again. A null `object` makes
    // nothing. Nothing is thrown: the caller is a C function.
    static int GetRootObject(void** object) noexcept
    {
        if (object == nullptr) return 0;
        *object = nullptr;
        try {
            std::lock_guard<Lock> guard(lock);
            Plugin* current = stored.load();
            if (current == nullptr) {
                try {
                    current = new (std::nothrow) Plugin();
                } catch (...) {
                    current = nullptr;  // building the object failed: nothing is stored
                }
                stored.store(current);
            }
            *object = static_cast<VQX::ISensor*>(current);
            return 0;
        } catch (...) {
            *object = nullptr;
            return kEntryPointFailed;
        }
    }

    // Called by the object's destructor: the stored pointer is cleared when it is this object.
    // Without the lock the pointer is still cleared, as one atomic step.
    static void Forget(const Plugin* plugin) noexcept
    {
        try {
            std::lock_guard<Lock> guard(lock);
            Clear(plugin);
        } catch (...) {
            Clear(plugin);
        }
    }

private:
    static void Clear(const Plugin* plugin) noexcept
    {
        Plugin* expected = const_cast<Plugin*>(plugin);
        stored.compare_exchange_strong(expected, nullptr);
    }

    static inline Lock lock;
    static inline std::atomic<Plugin*> stored{nullptr};
};

// Defines the C entry point of a loadable plug-in over its entry point class; the module's only
// exported function.
#define PLUGIN_DEFINE_GET_ROOT_OBJECT(EntryPoint)                                      \
    extern "C" __attribute__((visibility("default"))) int GetRootObject(void** object) \
    {                                                                                  \
        return EntryPoint::GetRootObject(object);                                      \
    }
