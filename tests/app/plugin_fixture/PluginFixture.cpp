// A plug-in library for the loader tests. Compile definitions choose what it does wrong:
//   FIXTURE_ID "text"          the type name it reports (identifies the accepted objects)
//   FIXTURE_MAJOR / _MINOR     the interface version it reports
//   FIXTURE_VERSION_ERROR      GetSupportedInterfaceVersion fails while reporting 1.0
//   FIXTURE_NO_INFO            the object lacks VQX::IPluginInfo
//   FIXTURE_NULL_OBJECT        GetRootObject hands out no object
//   FIXTURE_NO_ENTRY           no GetRootObject at all
#include "plugins/vqx/VQX.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

std::atomic<int> liveObjects{0};

#ifdef FIXTURE_NO_INFO
class FixtureSensor final : public VQX::ISensor
{
public:
    FixtureSensor() { ++liveObjects; }
    ~FixtureSensor() override { --liveObjects; }
};
#else
class FixtureSensor final : public VQX::ISensor, public VQX::IPluginInfo
{
public:
    FixtureSensor() { ++liveObjects; }
    ~FixtureSensor() override { --liveObjects; }

    VQX::RetCode GetPluginTypeName(std::string& typeName) override
    {
        typeName = FIXTURE_ID;
        return {0, 0};
    }

    VQX::RetCode GetSupportedInterfaceVersion(VQX::VersionNumber& version) override
    {
        version = {FIXTURE_MAJOR, FIXTURE_MINOR, 0, 0};
#ifdef FIXTURE_VERSION_ERROR
        return {2017, 0};
#else
        return {0, 0};
#endif
    }

    VQX::RetCode GetPluginVersion(VQX::VersionNumber& version) override
    {
        version = {1, 0, 0, 0};
        return {0, 0};
    }
};
#endif

} // namespace

extern "C" __attribute__((visibility("default"))) int FixtureLiveObjects()
{
    return liveObjects.load();
}

#ifndef FIXTURE_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int GetRootObject(void** object)
{
#ifdef FIXTURE_NULL_OBJECT
    *object = nullptr;
#else
    static std::mutex mutex;
    static FixtureSensor* instance = nullptr;
    const std::lock_guard lock(mutex);
    if (instance == nullptr)
        instance = new (std::nothrow) FixtureSensor;
    *object = static_cast<VQX::ISensor*>(instance);
#endif
    return 0;
}
#endif
