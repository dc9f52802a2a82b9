#pragma once

// Classes that cross the boundary between the program and a loaded plug-in keep default
// visibility, so that both sides share one typeinfo and dynamic_cast works across dlopen.
#if defined(__GNUC__)
#define VQX_EXPORT __attribute__((visibility("default")))
#else
#define VQX_EXPORT
#endif
