// The entry point that both plug-in modules export, over small plug-in types: one object per
// plug-in type, and nothing thrown out of it whatever fails (the model-A plug-in's tests check
// one object until it is destroyed, also under concurrent requests).

#include "plugins/common/plugin/PluginEntryPoint.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

namespace {

template <int Tag>
struct SmallPlugin : VQX::ISensor {
    using EntryPoint = PluginEntryPoint<SmallPlugin>;
    ~SmallPlugin() override { EntryPoint::Forget(this); }
};

// A plug-in whose construction throws the first `failures` times.
struct FragilePlugin : VQX::ISensor {
    using EntryPoint = PluginEntryPoint<FragilePlugin>;
    static inline int failures = 0;
    FragilePlugin()
    {
        if (failures > 0) {
            --failures;
            throw std::runtime_error("no core");
        }
    }
    ~FragilePlugin() override { EntryPoint::Forget(this); }
};

// A lock that fails as a broken mutex does.
struct BrokenLock {
    void lock() { throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur)); }
    void unlock() {}
};

struct LocklessPlugin : VQX::ISensor {
    using EntryPoint = PluginEntryPoint<LocklessPlugin, BrokenLock>;
    ~LocklessPlugin() override { EntryPoint::Forget(this); }
};

TEST(PluginEntryPoint, EachPluginTypeHasItsOwnObject)
{
    void* one = nullptr;
    void* two = nullptr;
    SmallPlugin<2>::EntryPoint::GetRootObject(&one);
    SmallPlugin<3>::EntryPoint::GetRootObject(&two);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    delete static_cast<VQX::ISensor*>(one);
    delete static_cast<VQX::ISensor*>(two);
}

TEST(PluginEntryPoint, AFailedConstructionGivesNullAndTheNextRequestTriesAgain)
{
    FragilePlugin::failures = 1;
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(FragilePlugin::EntryPoint::GetRootObject(&object), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(FragilePlugin::EntryPoint::GetRootObject(&object), 0);
    ASSERT_NE(object, nullptr);
    delete static_cast<VQX::ISensor*>(object);
}

TEST(PluginEntryPoint, ALockFailureLeavesTheEntryPointAsAResult)
{
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_NE(LocklessPlugin::EntryPoint::GetRootObject(&object), 0);
    EXPECT_EQ(object, nullptr);
    // An object destroyed without the lock is forgotten all the same.
    LocklessPlugin* plugin = new LocklessPlugin();
    EXPECT_NO_THROW(delete plugin);
}

} // namespace
