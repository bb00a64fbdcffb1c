#include "platform/pulse/pulse_library.h"

#include <dlfcn.h>

PulseLibrary pa;

bool loadPulseLibrary() {
    if (pa.tried) return pa.handle != nullptr;
    pa.tried = true;
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    bool ok = true;
#define TOVRIN_RESOLVE(f)                                       \
    pa.f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f)); \
    ok = ok && pa.f != nullptr;
    TOVRIN_PULSE_FUNCTIONS(TOVRIN_RESOLVE)
#undef TOVRIN_RESOLVE
    if (!ok) {
        dlclose(handle);
        return false;
    }
    pa.handle = handle;
    return true;
}
