#pragma once

// The plug-in interface: records, command-log entries and interfaces.

#include "plugins/vqx/VQXComCommand.h"
#include "plugins/vqx/VQXExport.h"
#include "plugins/vqx/VQXInterfaces.h"
#include "plugins/vqx/VQXRecords.h"
