#pragma once

// The pieces of a plug-in object ("facade"): it derives from VQX::ISensor and then from each
// interface of the model's list, and each of those interfaces' operations forwards its arguments
// to the object's core, answering {2017, 0} when there is none. A model's list is an X-macro of
// interface names:
//
//     #define MODEL_INTERFACES(X) X(IPluginInfo) X(IDiscovery) ...
//     class ModelPlugin : public VQX::ISensor MODEL_INTERFACES(PLUGIN_FACADE_BASE) {
//     public:
//         MODEL_INTERFACES(PLUGIN_FACADE_OPERATIONS)
//     private:
//         std::unique_ptr<ModelCore> core;
//     };

#include "plugins/common/plugin/DeviceOperations.h"
#include "plugins/common/status/StatusMapping.h"

#define PLUGIN_FACADE_BASE(Interface) , public VQX::Interface

#define PLUGIN_FACADE_FORWARD(Name, Parameters, Arguments)                       \
    VQX::RetCode Name Parameters override                                        \
    {                                                                            \
        return core ? core->Name Arguments : PluginRetCode::kPluginCoreMissing;  \
    }

#define PLUGIN_FACADE_OPERATIONS(Interface) VQX_INTERFACE_OPERATIONS(Interface, PLUGIN_FACADE_FORWARD)
