// Test tool: loads a plug-in module, runs one device search and prints "<port> <serial number>"
// per instrument found. Exit code 0 after a search, 2 when the module gives no search.

#include "plugins/vqx/VQX.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <plug-in module>\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto entry = reinterpret_cast<int (*)(void**)>(dlsym(library, "GetRootObject"));
    void* object = nullptr;
    if (entry) entry(&object);
    auto* sensor = static_cast<VQX::ISensor*>(object);
    auto* discovery = dynamic_cast<VQX::IDiscovery*>(sensor);
    if (!discovery) {
        std::fprintf(stderr, "no device search\n");
        return 2;
    }
    std::vector<VQX::DeviceInfo> devices;
    const VQX::RetCode result = discovery->SearchAllDevices(devices);
    for (const auto& device : devices) std::printf("%s %s\n", device.portName.c_str(), device.serialNumber.c_str());
    delete sensor;
    return result.code == 0 ? 0 : 2;
}
